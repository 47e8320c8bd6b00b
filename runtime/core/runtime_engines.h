// core: the owners of the runtime's engines and of each library's tables.
// Each library above creates its engine (or its tables) and hands it over
// here; core keeps it by slot and pointer, never by type, so it includes
// nothing of the layers above. What came in last is destroyed first.
#pragma once

#include <algorithm>    // Required for: std::find, std::copy
#include <array>        // Required for: std::array
#include <cstddef>      // Required for: std::size_t
#include <cstdint>      // Required for: uint8_t
#include <memory>       // Required for: std::unique_ptr
#include <type_traits>  // Required for: std::remove_extent_t
#include <utility>      // Required for: std::exchange

// One slot per engine, named after the library that fills it.
enum class EngineSlot : uint8_t {
    MainArchive,   // files
    MediaArchive,  // files
    Renderer,      // render2d
    Engine3D,      // render3d: points at the renderer, so it comes after it
    Input,         // input
    SoundDevice,   // sound
    SoundSlots,    // sound: uses the device
    Music,         // sound: plays on the device
    NetSession,    // net
    Count
};

// One slot per library that keeps tables for the running program (open
// channels, bound libraries, caches). Unlike the engines they outlive the
// program's shut-down; only a reset of the runtime or the process's end
// frees them.
enum class TableSlot : uint8_t {
    Files,     // files: channels, the INI table, the line cache
    Render2D,  // render2d: the GL feature groups a test switched off
    Render3D,  // render3d: the last collision hit, the 3D commands' settings, the shader notice
    Sound,     // sound: the music's loop and volume
    Net,       // net: the socket table
    System,    // system: bound libraries, program functions, timers, the frame's flags
    Toolkit,   // the toolkit wrapper library: the program's widgets, fonts and models
    Count
};

// Owns one object per slot of `Slot`, each destroyed by the deleter of the
// type it came in as.
template <class Slot>
class SlotOwner {
public:
    SlotOwner() = default;
    ~SlotOwner() { destroyAll(); }
    SlotOwner(const SlotOwner&) = delete;
    SlotOwner& operator=(const SlotOwner&) = delete;
    SlotOwner(SlotOwner&& other) noexcept
        : entries(std::exchange(other.entries, {})), order(other.order), count(std::exchange(other.count, 0)) {}
    SlotOwner& operator=(SlotOwner&& other) noexcept {
        if (this != &other) {
            destroyAll();
            entries = std::exchange(other.entries, {});
            order = other.order;
            count = std::exchange(other.count, 0);
        }
        return *this;
    }

    // Takes `object` into `slot` as the newest; what the slot held is
    // destroyed first (a null object only empties the slot). Returns the
    // object (its first element for an array).
    template <class T>
    std::remove_extent_t<T>* adopt(Slot slot, std::unique_ptr<T> object) {
        using Element = std::remove_extent_t<T>;
        Element* raw = object.release();
        place(slot, raw, [](void* p) { std::default_delete<T>()(static_cast<Element*>(p)); });
        return raw;
    }

    // The object in `slot`, made with its default constructor when there is none.
    template <class T>
    T& obtain(Slot slot) {
        if (void* held = engine(slot)) return *static_cast<T*>(held);
        return *adopt(slot, std::make_unique<T>());
    }

    // The object in `slot`; null when there is none.
    void* engine(Slot slot) const { return entries[index(slot)].engine; }

    // Destroys the object in `slot`, if any; the slot reads null while it goes.
    void destroy(Slot slot) {
        const Entry taken = take(slot);
        if (taken.engine != nullptr) taken.destroy(taken.engine);
    }
    // Destroys every object, the newest first.
    void destroyAll() {
        // A destructor may hand over or destroy another: take the newest anew each time.
        while (count > 0) destroy(order[count - 1]);
    }
    // Gives up the object in `slot` without destroying it, for one that
    // something else (a thread that would not stop) still uses.
    void* release(Slot slot) { return take(slot).engine; }

private:
    using Destroy = void (*)(void*);
    struct Entry {
        void* engine = nullptr;
        Destroy destroy = nullptr;
    };
    static constexpr std::size_t kSlots = static_cast<std::size_t>(Slot::Count);
    static constexpr std::size_t index(Slot slot) { return static_cast<std::size_t>(slot); }

    void place(Slot slot, void* object, Destroy destroyObject) {
        destroy(slot);
        if (object == nullptr) return;
        entries[index(slot)] = Entry{object, destroyObject};
        order[count++] = slot;
    }
    Entry take(Slot slot) {
        const Entry taken = std::exchange(entries[index(slot)], Entry{});
        if (taken.engine != nullptr) {
            auto* end = order.begin() + count;
            auto* at = std::find(order.begin(), end, slot);
            std::copy(at + 1, end, at);
            --count;
        }
        return taken;
    }

    std::array<Entry, kSlots> entries{};
    std::array<Slot, kSlots> order{};  // slots in the order their objects came in
    std::size_t count = 0;
};

using RuntimeEngines = SlotOwner<EngineSlot>;
using LibraryTables = SlotOwner<TableSlot>;
