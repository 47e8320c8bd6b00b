// platform/fake: scripted keyboard, mouse and joysticks for tests.
#pragma once

#include <array>     // Required for: std::array
#include <deque>     // Required for: std::deque
#include <optional>  // Required for: std::optional
#include <string>    // Required for: std::string
#include <vector>    // Required for: std::vector

#include "runtime/platform/input.h"
#include "runtime/platform/pad_numbers.h"

namespace platform::fake {

class FakeInput final : public InputBackend {
public:
    // A pad in the order it was plugged in. Its number comes by the rule of
    // PadNumbers, as the SDL backend gives it: pads of one name are of one
    // kind (the first 16 bytes of the name are its GUID). A pad pulled out
    // and plugged in again before anything reads the pads never left.
    struct Joystick {
        std::string name;
        JoystickSnapshot state;
        bool forceFeedback = false;
        bool pulledOut = false;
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
    std::vector<Joystick> joysticks;  // the pads plugged in so far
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
    void close() override;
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
    // Takes in the pads pulled out and plugged in since the last call.
    void followPads();
    Joystick* present(int index);

    PadNumbers numbers;
    std::array<std::optional<size_t>, kMaxJoysticks> padAt{};  // the pad's index in joysticks, by number
};

}  // namespace platform::fake
