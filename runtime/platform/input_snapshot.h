// platform: the keyboard and mouse state that an event pump gathers, shared
// by the backends. A key or button pressed and released between two reads
// still reads as down once, so short taps are never lost; key strokes also
// queue up in order, with the text each press typed.
#pragma once

#include <array>    // Required for: std::array
#include <cstdint>  // Required for: uint8_t
#include <cstring>  // Required for: std::memcpy, std::strlen
#include <deque>    // Required for: std::deque
#include <string>   // Required for: std::string
#include <utility>  // Required for: std::move

#include "runtime/platform/input.h"

namespace platform {

class InputSnapshot {
public:
    // --- Events, as the pump sees them ---
    // `timeMs` is when the event came (the platform's milliseconds).
    void key(int code, bool down, uint32_t timeMs = 0) {
        textTarget = false;
        if (code <= 0 || code > 255) return;
        auto i = static_cast<size_t>(code);
        if (!down) {
            if (keys[i] != 0) queueStroke(i, false, false);
            keys[i] = 0;
            return;
        }
        if (keys[i] == 0) {
            pressedAt[i] = timeMs;
            keys[i] = latched[i] = 0x80;
            queueStroke(i, true, false);
        } else if (timeMs - pressedAt[i] < kQuickestRepeatMs) {
            // Down again too soon for an auto-repeat: the platform took a quick
            // release and press of the same key for one. Both are kept.
            queueStroke(i, false, false);
            pressedAt[i] = timeMs;
            queueStroke(i, true, false);
        } else {
            queueStroke(i, true, true);
        }
        textTarget = true;
    }
    void motion(int x, int y, int dx, int dy) {
        mouse.x = x;
        mouse.y = y;
        mouse.dx += dx;
        mouse.dy += dy;
    }
    void button(int index, bool down) {
        if (index < 0 || index > 2) return;
        buttonsDown[index] = down;
        if (down) buttonsLatched[index] = true;
    }
    void wheel(int steps) { mouse.wheel += steps; }
    // Typed text: it belongs to the press just before it; text that follows
    // no press is a press of its own, of code 0.
    void text(const char* utf8) {
        const size_t count = std::strlen(utf8);
        if (!textTarget || strokes.empty()) {
            pushStroke(KeyStroke{});
            textTarget = true;
        }
        std::string& typed = strokes.back().text;
        if (typed.size() + count <= kTextLimit) typed.append(utf8, count);
    }
    // One pump has ended: the next keyboard read takes a fresh snapshot.
    void pumped() { pumpedSinceRead = true; }

    // --- Reads ---
    // Keys down now or pressed since the last fresh snapshot. Reads between
    // two pumps repeat the same snapshot.
    void readKeyboard(uint8_t out[256]) {
        if (pumpedSinceRead) {
            for (size_t i = 0; i < 256; ++i) snapshot[i] = keys[i] | latched[i];
            latched.fill(0);
            pumpedSinceRead = false;
        }
        std::memcpy(out, snapshot.data(), 256);
    }
    // The oldest stroke not yet taken.
    bool takeStroke(KeyStroke& out) {
        if (strokes.empty()) return false;
        out = std::move(strokes.front());
        strokes.pop_front();
        if (strokes.empty()) textTarget = false;
        return true;
    }
    // Position, movement and wheel since the last read; buttons down now or
    // pressed since the last read.
    void readMouse(MouseSnapshot& out) {
        out = mouse;
        out.left = buttonsDown[0] || buttonsLatched[0];
        out.right = buttonsDown[1] || buttonsLatched[1];
        out.middle = buttonsDown[2] || buttonsLatched[2];
        for (bool& latch : buttonsLatched) latch = false;
        mouse.dx = mouse.dy = mouse.wheel = 0;
    }

private:
    // Strokes no one takes are bounded, and so is one press's text; the
    // newest strokes are the ones kept.
    static constexpr size_t kStrokeLimit = 512;
    static constexpr size_t kTextLimit = 256;
    // Keyboards repeat a held key after 150 ms at the very soonest.
    static constexpr uint32_t kQuickestRepeatMs = 150;

    bool down(size_t code) const { return keys[code] != 0; }
    void queueStroke(size_t code, bool pressed, bool repeat) {
        KeyStroke stroke;
        stroke.code = static_cast<uint8_t>(code);
        stroke.pressed = pressed;
        stroke.repeat = repeat;
        // A modifier's own press counts; its release is seen as it was.
        stroke.shift = down(42) || down(54);
        stroke.control = down(29) || down(157);
        stroke.alt = down(56) || down(184);
        pushStroke(std::move(stroke));
    }
    void pushStroke(KeyStroke stroke) {
        if (strokes.size() == kStrokeLimit) strokes.pop_front();
        strokes.push_back(std::move(stroke));
    }

    std::array<uint8_t, 256> keys{};
    std::array<uint8_t, 256> latched{};
    std::array<uint8_t, 256> snapshot{};
    bool pumpedSinceRead = true;
    MouseSnapshot mouse;
    bool buttonsDown[3] = {};
    bool buttonsLatched[3] = {};
    std::array<uint32_t, 256> pressedAt{};
    std::deque<KeyStroke> strokes;
    bool textTarget = false;  // the last stroke is a press that text joins
};

}  // namespace platform
