// platform/fake: the scripted input backend. Characters follow a US layout
// for letters, digits and space, which is all the tests need.
#include "runtime/platform/fake/fake_input.h"

#include <algorithm>  // Required for: std::copy_n, std::find, std::min
#include <cstring>    // Required for: std::memcpy

namespace platform::fake {

namespace {

// Each modifier is held when either of its two codes is down in keys. press sets its own key
// before this call and release clears it only afterwards, so a modifier's own press and release
// both report that modifier held.
KeyStroke strokeOf(const std::array<uint8_t, 256>& keys, int code, bool pressed) {
    KeyStroke stroke;
    stroke.code = static_cast<uint8_t>(code);
    stroke.pressed = pressed;
    stroke.shift = keys[42] != 0 || keys[54] != 0;
    stroke.control = keys[29] != 0 || keys[157] != 0;
    stroke.alt = keys[56] != 0 || keys[184] != 0;
    return stroke;
}

}  // namespace

// The text is stored whatever textInput says; a second press of a key that is still down is queued
// with repeat set.
void FakeInput::press(int code, const std::string& text) {
    auto i = static_cast<size_t>(code);
    const bool repeat = keys[i] != 0;
    keys[i] = 0x80;
    KeyStroke stroke = strokeOf(keys, code, true);
    stroke.repeat = repeat;
    stroke.text = text;
    strokes.push_back(stroke);
}

// Releasing a key that is not down queues nothing.
void FakeInput::release(int code) {
    auto i = static_cast<size_t>(code);
    if (keys[i] != 0) strokes.push_back(strokeOf(keys, code, false));
    keys[i] = 0;
}

// Strokes come out oldest first; false once the queue is empty.
bool FakeInput::takeKeyStroke(KeyStroke& out) {
    if (strokes.empty()) return false;
    out = strokes.front();
    strokes.pop_front();
    return true;
}

// Each call is counted, so a test can see how often the keyboard was read.
void FakeInput::keyboardSnapshot(uint8_t out[256]) {
    ++keyboardReads;
    std::memcpy(out, keys.data(), 256);
}

// Codes are looked up row by row, each row starting at its kFirst entry. For example, 17 is index
// 1 of the second row, giving 'w', or 'W' with shift. Shift changes letters only, so digits stay
// as they are. Codes that fall in no row, such as past the nine letters of the third row, give 0.
char FakeInput::keyCharacter(int scanCode, bool shift) {
    static constexpr char kRows[][11] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr int kFirst[] = {2, 16, 30, 44};
    if (scanCode == 57) return ' ';
    for (size_t row = 0; row < 4; ++row) {
        int index = scanCode - kFirst[row];
        if (index >= 0 && index < static_cast<int>(std::strlen(kRows[row]))) {
            char c = kRows[row][index];
            return shift && c >= 'a' ? static_cast<char>(c - 32) : c;
        }
    }
    return 0;
}

// Only the motion and wheel fields are zeroed, so each read reports the movement since the last
// read while the other fields carry over.
void FakeInput::mouseSnapshot(MouseSnapshot& out) {
    ++mouseReads;
    out = mouse;
    mouse.dx = mouse.dy = mouse.wheel = 0;
}

// The joysticks vector is kept, so the next read of the pads numbers them all afresh.
void FakeInput::close() {
    numbers = PadNumbers{};
    padAt = {};
}

// The first pass frees the numbers of pads pulled out or dropped from the vector. The second pass
// numbers each plugged pad that has no number yet, in vector order. Its GUID is the name's first
// bytes, padded with zeros.
void FakeInput::followPads() {
    for (int number = 0; number < kMaxJoysticks; ++number) {
        std::optional<size_t>& pad = padAt[static_cast<size_t>(number)];
        if (pad && (*pad >= joysticks.size() || joysticks[*pad].pulledOut)) {
            numbers.leave(number);
            pad.reset();
        }
    }
    for (size_t pad = 0; pad < joysticks.size(); ++pad) {
        if (joysticks[pad].pulledOut || std::find(padAt.begin(), padAt.end(), pad) != padAt.end()) continue;
        PadGuid guid{};
        const std::string& name = joysticks[pad].name;
        std::copy_n(name.begin(), std::min(name.size(), guid.size()), guid.begin());
        const int number = numbers.numberFor(guid);
        if (number < 0) break;  // ten pads are there: the rest wait for a number
        numbers.take(number, guid);
        padAt[static_cast<size_t>(number)] = pad;
    }
}

int FakeInput::joystickCount() {
    followPads();
    return numbers.presentCount();
}

// The pointer goes into joysticks and is good only until that vector changes.
FakeInput::Joystick* FakeInput::present(int index) {
    followPads();
    if (numbers.state(index) != PadState::Present) return nullptr;
    return &joysticks[*padAt[static_cast<size_t>(index)]];
}

std::string FakeInput::joystickName(int index) {
    const Joystick* joystick = present(index);
    return joystick != nullptr ? joystick->name : std::string();
}

bool FakeInput::readJoystick(int index, JoystickSnapshot& out) {
    const Joystick* joystick = present(index);
    if (joystick == nullptr) return false;
    out = joystick->state;
    return true;
}

bool FakeInput::hasForceFeedback(int index) {
    const Joystick* joystick = present(index);
    return joystick != nullptr && joystick->forceFeedback;
}

// Forces are recorded for any index, with or without a pad.
void FakeInput::playForce(int index, int magnitude, int dirX, int dirY, uint32_t durationMs,
                          int iterations) {
    forces.push_back({index, magnitude, dirX, dirY, durationMs, iterations});
}

}  // namespace platform::fake
