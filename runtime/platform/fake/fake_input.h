// platform/fake: scripted keyboard, mouse and joysticks for tests.
#pragma once

#include <array>   // Required for: std::array
#include <deque>   // Required for: std::deque
#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

#include "runtime/platform/input.h"

namespace platform::fake {

class FakeInput final : public InputBackend {
public:
    struct Joystick {
        std::string name;
        JoystickSnapshot state;
        bool forceFeedback = false;
        bool away = false;  // pulled out: its number stays, and reads nothing
    };
    struct Force {
        int index, magnitude, dirX, dirY;
        uint32_t durationMs;
        int iterations;
    };

    // Test controls.
    bool openFails = false;
    bool focused = true;
    std::array<uint8_t, 256> keys{};  // bit 7 = down
    MouseSnapshot mouse;
    std::vector<Joystick> joysticks;
    std::vector<Force> forces;
    bool relative = false;
    bool cursorShown = true;
    int keyboardReads = 0;
    int mouseReads = 0;
    std::vector<std::array<int, 2>> warps;
    std::deque<KeyStroke> strokes;  // queued by press() and release(), oldest first
    bool textInput = false;        // presses carry the text given them (typesText)

    // A key going down queues a press with the modifiers held and the text
    // it types, as the event pump does; one already down queues an
    // auto-repeat. Letting go of a key that is down queues its release.
    void press(int code, const std::string& text = {});
    void release(int code);
    // Down and up again before anyone reads the keyboard.
    void tap(int code, const std::string& text = {}) {
        press(code, text);
        release(code);
    }

    bool open() override { return !openFails; }
    void close() override {}
    void keyboardSnapshot(uint8_t out[256]) override;
    bool hasKeyboardFocus(uint32_t) override { return focused; }
    bool takeKeyStroke(KeyStroke& out) override;
    bool typesText() override { return textInput; }
    char keyCharacter(int scanCode, bool shift) override;
    void mouseSnapshot(MouseSnapshot& out) override;
    void setRelativeMouse(bool on) override { relative = on; }
    void showCursor(bool shown) override { cursorShown = shown; }
    void warpMouse(uint32_t, int x, int y) override { warps.push_back({x, y}); }
    int joystickCount() override;
    std::string joystickName(int index) override;
    bool readJoystick(int index, JoystickSnapshot& out) override;
    bool hasForceFeedback(int index) override;
    void playForce(int index, int magnitude, int dirX, int dirY, uint32_t durationMs,
                   int iterations) override;

private:
    Joystick* present(int index);
};

}  // namespace platform::fake
