// platform: the keyboard and mouse state that an event pump gathers, shared
// by the backends. A key or button pressed and released between two pumps
// reads as down for every read until the next pump, so a short tap reaches
// each reader of the frame; key strokes also queue up in order, with the text
// each press typed.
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
    // `timeMs` is when the event came (the platform's milliseconds); a
    // release `letGoElsewhere` is one the platform made up as the window lost
    // the focus.
    void key(int code, bool down, uint32_t timeMs = 0, bool letGoElsewhere = false) {
        textTarget = false;
        if (code <= 0 || code > 255) return;
        auto i = static_cast<size_t>(code);
        if (!down) {
            if (keys[i] != 0) queueRelease(i, letGoElsewhere);
            keys[i] = 0;
            return;
        }
        if (keys[i] == 0) {
            pressedAt[i] = timeMs;
            keys[i] = latched[i] = 0x80;
            textTarget = queuePress(i, false);
        } else if (timeMs - pressedAt[i] < kQuickestRepeatMs) {
            // Down again too soon for an auto-repeat: the platform took a quick
            // release and press of the same key for one. Both are kept.
            queueRelease(i);
            pressedAt[i] = timeMs;
            textTarget = queuePress(i, false);
        } else {
            textTarget = queuePress(i, true);
        }
    }
    void motion(int x, int y, int dx, int dy) {
        mouse.x = x;
        mouse.y = y;
        mouse.dx += dx;
        mouse.dy += dy;
    }
    void button(int index, bool down) {
        if (index < 0 || index > 2) return;
        buttonsDown[static_cast<size_t>(index)] = down;
        if (down) buttonsLatched[static_cast<size_t>(index)] = true;
    }
    void wheel(int steps) { mouse.wheel += steps; }
    // The window lost the focus: keys and buttons let go elsewhere never come
    // back up here, so all read up now. Their releases queue after the strokes
    // already there, marked as let go elsewhere; a tap since the last read
    // still reads down once.
    void focusLost() {
        for (size_t i = 1; i < keys.size(); ++i) {
            if (keys[i] != 0) queueRelease(i, true);
            keys[i] = 0;
        }
        textTarget = false;
        buttonsDown.fill(false);
        ++focusLosses;
    }
    // Typed text: it belongs to the press just before it; text that follows
    // no press is a press of its own, of code 0.
    void text(const char* utf8) {
        const size_t count = std::strlen(utf8);
        if (!textTarget || strokes.empty()) {
            if (strokes.size() >= kStrokeLimit) return;
            strokes.emplace_back();
            textTarget = true;
        }
        std::string& typed = strokes.back().text;
        if (typed.size() + count <= kTextLimit) typed.append(utf8, count);
    }
    // One pump has ended: the next keyboard read takes a fresh snapshot.
    void pumped() { pumpedSinceRead = pumpedSinceMouseRead = true; }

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
    // Position, movement and wheel since the last read; buttons down, or
    // pressed since the snapshot before, as the keys are: reads between two
    // pumps repeat the same buttons.
    void readMouse(MouseSnapshot& out) {
        if (pumpedSinceMouseRead) {
            for (size_t i = 0; i < 3; ++i) buttonSnapshot[i] = buttonsDown[i] || buttonsLatched[i];
            buttonsLatched.fill(false);
            pumpedSinceMouseRead = false;
        }
        out = mouse;
        out.left = buttonSnapshot[0];
        out.right = buttonSnapshot[1];
        out.middle = buttonSnapshot[2];
        out.focusLosses = focusLosses;
        mouse.dx = mouse.dy = mouse.wheel = 0;
    }

    // Strokes no one takes are bounded: some 8,000 characters, minutes of
    // fast typing. The earliest are kept; a press that finds the queue full
    // is dropped with its release and its text, while the release of a press
    // in the queue always joins it, so no reader sees a key held for ever.
    static constexpr size_t kStrokeLimit = 16384;

private:
    // One press's text is bounded too.
    static constexpr size_t kTextLimit = 256;
    // Keyboards repeat a held key after 150 ms at the very soonest.
    static constexpr uint32_t kQuickestRepeatMs = 150;

    bool down(size_t code) const { return keys[code] != 0; }
    KeyStroke strokeOf(size_t code, bool pressed, bool repeat) const {
        KeyStroke stroke;
        stroke.code = static_cast<uint8_t>(code);
        stroke.pressed = pressed;
        stroke.repeat = repeat;
        // A modifier's own press counts; its release is seen as it was.
        stroke.shift = down(42) || down(54);
        stroke.control = down(29) || down(157);
        stroke.alt = down(56) || down(184);
        return stroke;
    }
    // False when the queue is full and the press was dropped.
    bool queuePress(size_t code, bool repeat) {
        const bool room = strokes.size() < kStrokeLimit;
        // An auto-repeat decides nothing about the release of its press.
        if (!repeat) pressDropped[code] = !room;
        if (room) strokes.push_back(strokeOf(code, true, repeat));
        return room;
    }
    void queueRelease(size_t code, bool letGoElsewhere = false) {
        if (pressDropped[code]) {
            pressDropped[code] = false;
            return;
        }
        strokes.push_back(strokeOf(code, false, false));
        strokes.back().letGoElsewhere = letGoElsewhere;
    }

    std::array<uint8_t, 256> keys{};
    std::array<uint8_t, 256> latched{};
    std::array<uint8_t, 256> snapshot{};
    bool pumpedSinceRead = true;
    MouseSnapshot mouse;
    bool pumpedSinceMouseRead = true;
    std::array<bool, 3> buttonsDown{};
    std::array<bool, 3> buttonsLatched{};
    std::array<bool, 3> buttonSnapshot{};
    std::array<uint32_t, 256> pressedAt{};
    std::deque<KeyStroke> strokes;
    std::array<bool, 256> pressDropped{};  // the key's press found the queue full
    bool textTarget = false;  // the last stroke is a press that text joins
    uint32_t focusLosses = 0;
};

}  // namespace platform
