// input: keyboard, mouse and joysticks of the runtime. Reads devices only
// through platform/input.h; logs through the files subsystem's error log.
#include "runtime/input/input_devices.h"

#include <algorithm>  // Required for: std::clamp
#include <cstring>    // Required for: std::memset, std::memcpy
#include <utility>    // Required for: std::exchange, std::move

#include "runtime/core/utf8.h"
#include "runtime/files/error_log.h"
#include "runtime/platform/window.h"

namespace {

int16_t sign(int32_t v) { return static_cast<int16_t>(v > 0 ? 1 : (v < 0 ? -1 : 0)); }

// Clamped to -1..1; NaN counts as 0 so that no conversion below overflows.
float unit(float v) { return v != v ? 0.0f : std::clamp(v, -1.0f, 1.0f); }

constexpr float kLongestForceMs = 3600000.0f;

constexpr int32_t kWheelStepsKept = 1000;

constexpr char kBackspace = 8;
constexpr char kEnter = 10;

// The character of a key with Shift up or down; 0 when it has none.
char keyCharacter(int code, bool shift) {
    switch (code) {
        case 14: return kBackspace;
        case 28:
        case 156: return kEnter;
        case 29:
        case 42:
        case 54:
        case 56:
        case 58:
        case 69:
        case 221: return 0;
        default: break;
    }
    char c = platform::input().keyCharacter(code, shift);
    auto u = static_cast<unsigned char>(c);
    if (u >= 1 && u <= 31 && u != 8 && u != 10) return 0;
    return c;
}

}  // namespace

InputDevices::~InputDevices() {
    setPointerShown(true);
    // Keys no one took are not the next run's (after a reset).
    discardTypedText();
    platform::input().close();
}

void InputDevices::init(uint32_t newWindow, void* /*instance*/, bool hidePointer) {
    platform::InputBackend& in = platform::input();
    selectedMouse = 0;
    discardTypedText();
    opened = in.open();
    if (!opened) appendErrorLog("No DX_Input");
    window = newWindow;

    platform::MouseSnapshot mouse;
    in.mouseSnapshot(mouse);
    mouseX = mouse.x;
    mouseY = mouse.y;

    pointerShown = 0;
    if (hidePointer) {
        mouseCooperation = kCooperationHidden;
        in.setRelativeMouse(true);
        in.showCursor(false);
    } else {
        setPointerShown(true);
    }
}

void InputDevices::pollKeyboard() {
    platform::InputBackend& in = platform::input();
    in.keyboardSnapshot(keyState.data());
    // Keys are the program's only while its window has the focus: one held
    // when the focus left may be let go elsewhere, unseen.
    if (!in.hasKeyboardFocus(window)) keyState.fill(0);
}

bool InputDevices::keyIsDown(int code) const {
    return code >= 0 && code < 256 && (keyState[static_cast<size_t>(code)] & 0x80) != 0;
}

char InputDevices::keyChar(int code) {
    return keyCharacter(code, keyIsDown(kKeyLeftShift) || keyIsDown(kKeyRightShift));
}

bool InputDevices::takeKeyStroke(platform::KeyStroke& out) {
    platform::InputBackend& in = platform::input();
    if (!in.takeKeyStroke(out)) return false;
    if (out.pressed && out.code != 0 && !in.typesText()) {
        char c = keyCharacter(out.code, out.shift);
        if (out.shift && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        const auto u = static_cast<unsigned char>(c);
        // Backspace and Enter type no text; nor does a character beyond ASCII
        // from a key table that cannot say which one it is.
        out.text = u >= 32 && u < 127 ? std::string(1, c) : std::string();
    }
    return true;
}

std::string InputDevices::readTypedChar() {
    // Refreshes the key snapshot too, as every keyboard read does.
    pollKeyboard();
    platform::KeyStroke stroke;
    while (typedAhead.empty() && takeKeyStroke(stroke)) {
        if (!stroke.pressed || stroke.repeat) continue;
        if (stroke.code == 14) return std::string(1, kBackspace);
        if (stroke.code == 28 || stroke.code == 156) return std::string(1, kEnter);
        typedAhead = std::move(stroke.text);
    }
    if (typedAhead.empty()) return {};
    uint32_t codePoint = 0;
    const size_t bytes = utf8Character(typedAhead.data(), typedAhead.size(), codePoint);
    std::string character = typedAhead.substr(0, bytes);
    typedAhead.erase(0, bytes);
    return character;
}

bool InputDevices::anyKey() { return !readTypedChar().empty(); }

char InputDevices::readTyping(std::string& typed) {
    pollKeyboard();
    typed = std::move(typedAhead);
    typedAhead.clear();
    platform::KeyStroke stroke;
    while (takeKeyStroke(stroke)) {
        if (!stroke.pressed) continue;
        // A held key types again as the keyboard repeats it; Backspace and
        // Enter act once a press.
        if (stroke.code == 14 && !stroke.repeat) return kBackspace;
        if ((stroke.code == 28 || stroke.code == 156) && !stroke.repeat) return kEnter;
        typed += stroke.text;
    }
    return 0;
}

void InputDevices::discardTypedText() {
    typedAhead.clear();
    platform::KeyStroke stroke;
    while (platform::input().takeKeyStroke(stroke)) {
    }
}

int32_t InputDevices::takeWheelSteps() {
    MouseSample sample;
    pollMouse(sample);
    return std::exchange(wheelSteps, 0);
}

int InputDevices::pollMouse(MouseSample& out) {
    platform::MouseSnapshot snap;
    platform::input().mouseSnapshot(snap);
    if (newFrame == 0) {
        out.dx = lastDx;
        out.dy = lastDy;
        out.wheel = lastWheel;
    } else {
        newFrame = 0;
        if (pointerShown != 0) {
            out.dx = static_cast<int16_t>(snap.x - mouseX);
            out.dy = static_cast<int16_t>(snap.y - mouseY);
            mouseX = snap.x;
            mouseY = snap.y;
        } else {
            out.dx = static_cast<int16_t>(snap.dx);
            out.dy = static_cast<int16_t>(snap.dy);
            mouseX += out.dx;
            mouseY += out.dy;
        }
        out.wheel = sign(snap.wheel);
        // Bounded: a program that never takes them does not gather them without end.
        wheelSteps = std::clamp(wheelSteps + snap.wheel, -kWheelStepsKept, kWheelStepsKept);
        lastDx = out.dx;
        lastDy = out.dy;
        lastWheel = out.wheel;
    }
    out.button1 = snap.left ? 1 : 0;
    out.button2 = snap.right ? 1 : 0;
    out.button3 = snap.middle ? 1 : 0;
    buttonsSeen = static_cast<uint8_t>((snap.left ? 1 : 0) | (snap.right ? 2 : 0) | (snap.middle ? 4 : 0));
    focusLosses = snap.focusLosses;
    return 1;
}

bool InputDevices::anyMouseButton() {
    // The callers poll this in a loop until the buttons change, so it reads
    // the newest events itself; window events wait for the next message pump.
    platform::video().pumpEvents();
    newFrame = 1;
    MouseSample sample;
    pollMouse(sample);
    return sample.button1 != 0 || sample.button2 != 0 || sample.button3 != 0;
}

void InputDevices::setPointerShown(bool show) {
    platform::InputBackend& in = platform::input();
    mouseCooperation = show ? kCooperationShown : kCooperationHidden;
    in.setRelativeMouse(!show);
    if (!show) {
        in.showCursor(false);
        pointerShown = 0;
        return;
    }
    if (pointerShown == 0) in.warpMouse(window, mouseX, mouseY);
    in.showCursor(true);
    pointerShown = 1;
}

int InputDevices::pollJoystick(JoystickState& out, int index) {
    platform::JoystickSnapshot snap;
    const bool inRange = opened && index >= 0 && index < platform::kMaxJoysticks;
    if (!inRange || !platform::input().readJoystick(index, snap)) {
        // The first two joysticks read as all zero when none is there.
        if (index != 0 && index != 1) return 0;
        out = JoystickState{};
        return 1;
    }
    out.lX = snap.axes[0];
    out.lY = snap.axes[1];
    out.lZ = snap.axes[2];
    out.lRx = snap.axes[3];
    out.lRy = snap.axes[4];
    out.lRz = snap.axes[5];
    std::memcpy(out.rglSlider, snap.sliders, sizeof out.rglSlider);
    std::memcpy(out.rgdwPOV, snap.hats, sizeof out.rgdwPOV);
    std::memcpy(out.rgbButtons, snap.buttons, sizeof out.rgbButtons);
    return 1;
}

int InputDevices::joystickCount() const {
    return opened ? std::min(platform::input().joystickCount(), platform::kMaxJoysticks) : 0;
}

bool InputDevices::joystickPresent(int index) const {
    platform::JoystickSnapshot unused;
    return opened && index >= 0 && index < platform::kMaxJoysticks && platform::input().readJoystick(index, unused);
}

void InputDevices::joystickName(char* dst, int index) const {
    std::string name;
    if (opened && index >= 0 && index < platform::kMaxJoysticks) name = platform::input().joystickName(index);
    if (name.size() >= kJoystickNameSize) name.resize(kJoystickNameSize - 1);
    std::memcpy(dst, name.c_str(), name.size() + 1);
}

void InputDevices::rumble(int index, int iterations, float durationMs, float x, float y) {
    platform::InputBackend& in = platform::input();
    if (!opened || index < 0 || index >= platform::kMaxJoysticks || !in.hasForceFeedback(index)) return;
    x = unit(x);
    y = unit(y);
    auto magnitude = static_cast<int>((x * x + y * y) * 10000.0f * 0.5f);
    auto dirX = static_cast<int>(x * 32767.0f);
    auto dirY = static_cast<int>(y * 32767.0f);
    auto duration = durationMs > 0.0f ? static_cast<uint32_t>(std::min(durationMs, kLongestForceMs)) : 0u;
    in.playForce(index, magnitude, dirX, dirY, duration, iterations);
}
