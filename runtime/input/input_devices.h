// input: the runtime's one input object over keyboard, mouse and joysticks.
// Devices come from platform/input.h; nothing here talks to SDL.
#pragma once

#include <array>   // Required for: std::array
#include <cstdint>  // Required for: fixed-width fields
#include <string>  // Required for: std::string

#include "runtime/platform/input.h"
#include "runtime/input/key_codes.h"  // Required for: the Shift keys

// What one mouse poll reports.
struct MouseSample {
    int16_t button1 = 0;  // left
    int16_t button2 = 0;  // right
    int16_t button3 = 0;  // middle
    int16_t dx = 0;
    int16_t dy = 0;
    int16_t wheel = 0;
};

// One joystick read: axes -32768..32767, hats in hundredths of a degree
// (0xFFFFFFFF centred), buttons non-zero while down.
struct JoystickState {
    int32_t lX = 0, lY = 0, lZ = 0;
    int32_t lRx = 0, lRy = 0, lRz = 0;
    int32_t rglSlider[2] = {};
    uint32_t rgdwPOV[4] = {};
    uint8_t rgbButtons[32] = {};
};

constexpr int kJoystickNameSize = 522;
constexpr uint32_t kCooperationHidden = 5;  // pointer hidden: relative movement
constexpr uint32_t kCooperationShown = 6;   // pointer shown: absolute position

class InputDevices {
public:
    InputDevices() = default;
    ~InputDevices();
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    // Opens the devices for `window`, the key strokes queued before
    // forgotten; failures are logged, never reported.
    void init(uint32_t window, void* instance, bool hidePointer);

    // Keyboard: the snapshot of the last event pump; every key up while the
    // window lacks the focus.
    void pollKeyboard();
    bool keyIsDown(int code) const;
    char keyChar(int code);  // with the Shift keys as they are now
    // The oldest key stroke not yet taken, false when none: every press and
    // release once, in order. A press's text is what it typed (UTF-8); where
    // the platform types no text, the key's character in the current layout.
    bool takeKeyStroke(platform::KeyStroke& out);
    // The character of the oldest key press that typed one, as its UTF-8
    // bytes; Backspace gives "\b" and Enter "\n"; empty when none is queued.
    // Every press yields its character once, in order; auto-repeats none.
    std::string readTypedChar();
    bool anyKey();
    // The text-line input's typing since the last call: `typed` gets the
    // UTF-8 text typed, up to the first Backspace (8) or Enter (10), which is
    // the result; 0 when all was taken.
    char readTyping(std::string& typed);
    // Forgets the text and key strokes so far: before a line input starts,
    // and when the devices open or go.
    void discardTypedText();

    // Mouse: the frame's first poll reads the movement, later polls repeat it.
    int pollMouse(MouseSample& out);
    bool anyMouseButton();
    void setPointerShown(bool show);
    int mouseCount() const { return 1; }
    void selectMouse(int n) { selectedMouse = n > 0 ? 1 : n; }

    // Joysticks, by the numbers the platform gives pads as they come and go.
    int pollJoystick(JoystickState& out, int index);
    int joystickCount() const;
    bool joystickPresent(int index) const;  // a pad is there at the number
    void joystickName(char* dst, int index) const;  // dst holds kJoystickNameSize bytes
    void rumble(int index, int iterations, float durationMs, float x, float y);

    // Fields.
    int32_t mouseX = 100;
    int32_t mouseY = 100;
    int32_t selectedMouse = 0;
    bool opened = false;  // the joystick layer started
    std::array<uint8_t, 256> keyState{};
    uint32_t window = 0;
    uint8_t pointerShown = 0;
    uint32_t mouseCooperation = kCooperationHidden;
    uint8_t newFrame = 1;
    int16_t lastDx = 0;
    int16_t lastDy = 0;
    int16_t lastWheel = 0;
    uint8_t buttonsSeen = 0;  // the buttons down at the last poll: bit 0 left, 1 right, 2 middle
    int32_t wheelSteps = 0;  // notches turned and not yet taken (takeWheelSteps)
    uint32_t focusLosses = 0;  // the window's focus losses as of the last mouse poll
    std::string typedAhead;  // characters of a press's text that readTypedChar has still to give

    // The wheel's notches since the last call, signed; reading the mouse
    // gathers them.
    int32_t takeWheelSteps();
};
