// platform/sdl: keyboard, mouse and joystick snapshots and force feedback.
#include <SDL.h>  // Required for: SDL joystick, haptic, mouse and keyboard functions

#include <algorithm>  // Required for: std::any_of, std::clamp
#include <cstdint>    // Required for: UINT32_MAX
#include <cstring>    // Required for: std::memcpy

#include "runtime/platform/sdl/sdl_platform.h"

namespace platform::sdl {
namespace {

// Gives the hat's position in hundredths of a degree, clockwise from up (SDL_HAT_RIGHTDOWN gives
// 13500, 135 degrees); centred or any other value gives 0xFFFFFFFFu.
uint32_t hatHundredths(uint8_t hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
    }
}

// Shifted characters of the keys of a US layout that are not letters.
char shifted(char c) {
    // The two tables pair by position, so they must stay the same length and order: '9' sits at
    // index 8 in kPlain, and kShift[8] is '('.
    static constexpr char kPlain[] = "1234567890-=[];'`\\,./";
    static constexpr char kShift[] = "!@#$%^&*()_+{}:\"~|<>?";
    for (size_t i = 0; kPlain[i] != '\0'; ++i) {
        if (kPlain[i] == c) return kShift[i];
    }
    // Letters are handled after the table; every other character, space included, comes back
    // unchanged.
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c;
}

// The SDL GUID's raw bytes are copied as they are; the static_assert stops the build if the two
// sizes ever differ.
PadGuid guidOf(const SDL_JoystickGUID& guid) {
    PadGuid bytes;
    static_assert(sizeof guid.data == sizeof bytes);
    std::memcpy(bytes.data(), guid.data, bytes.size());
    return bytes;
}

// A pad's own rumble has motors but no direction: both run at the force's
// strength, for every iteration's length; a force of nothing stops them.
void rumbleMotors(SDL_Joystick* joystick, int magnitude, uint32_t durationMs, int iterations) {
    // The magnitude arrives clamped to 0..10000 and is scaled to the motors' 0..65535, so 5000
    // gives 32767; the product stays within int.
    const auto strength = static_cast<Uint16>(magnitude * 65535 / 10000);
    // Duration times iterations is taken in 64 bits so it cannot overflow; negative iterations
    // count as zero. For example, 200 ms run 3 times gives 600 ms.
    const uint64_t length = uint64_t{durationMs} * static_cast<uint64_t>(std::max(iterations, 0));
    if (strength == 0 || length == 0) {
        SDL_JoystickRumble(joystick, 0, 0, 0);
        return;
    }
    // Lengths past what SDL's Uint32 holds are cut to UINT32_MAX.
    SDL_JoystickRumble(joystick, strength, strength, static_cast<Uint32>(std::min<uint64_t>(length, UINT32_MAX)));
}

}  // namespace

Input::~Input() { close(); }

bool Input::open() {
    if (opened) return true;
    // On failure nothing is set, so a later open() tries again from the start.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    // Force feedback is optional: joysticks work without it.
    haptics = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    // Set before followDevices, which returns at once while opened is false.
    opened = true;
    SDL_AddEventWatch(watchDevices, this);
    // Forces the first scan, so pads attached before the watch was added are opened too.
    devicesChanged = true;
    followDevices();
    return true;
}

void Input::close() {
    if (!opened) return;
    // The watch is removed first, so SDL's callback no longer writes to this object while it is
    // torn down.
    SDL_DelEventWatch(watchDevices, this);
    for (Stick& stick : sticks) release(stick);
    // Every number is forgotten, so a later open() hands numbers out afresh.
    numbers = PadNumbers{};
    if (haptics) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    opened = false;
}

// Runs where SDL queues the event, possibly on another thread: it only
// leaves word for the program's thread.
int Input::watchDevices(void* input, SDL_Event* event) {
    if (event->type == SDL_JOYDEVICEADDED || event->type == SDL_JOYDEVICEREMOVED) {
        static_cast<Input*>(input)->devicesChanged = true;
    }
    return 0;
}

void Input::followDevices() {
    // exchange clears the flag in one step: a change queued during this scan sets it again and is
    // taken in on the next call. While the flag is clear, the scan is skipped.
    if (!opened || !devicesChanged.exchange(false)) return;
    for (int number = 0; number < kMaxJoysticks; ++number) {
        Stick& stick = sticks[static_cast<size_t>(number)];
        // Detached pads are released first, so their numbers are free before new pads are given
        // one.
        if (stick.joystick != nullptr && SDL_JoystickGetAttached(stick.joystick) == SDL_FALSE) {
            release(stick);
            numbers.leave(number);
        }
    }
    const int attached = SDL_NumJoysticks();
    for (int device = 0; device < attached; ++device) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        // SDL gives each connection its own instance ID, so a pad already open here is skipped,
        // while the same pad plugged in again counts as new.
        const bool known = std::any_of(sticks.begin(), sticks.end(), [id](const Stick& stick) {
            return stick.joystick != nullptr && SDL_JoystickInstanceID(stick.joystick) == id;
        });
        if (known) continue;
        const PadGuid guid = guidOf(SDL_JoystickGetDeviceGUID(device));
        const int number = numbers.numberFor(guid);
        if (number < 0) continue;  // ten pads are there: the rest wait for a number
        SDL_Joystick* joystick = SDL_JoystickOpen(device);
        // The flag is already cleared, so a pad that fails to open is tried again only after the
        // next add or remove event.
        if (joystick == nullptr) continue;
        // A number is taken only once the open has worked, so a failed open holds none.
        numbers.take(number, guid);
        Stick& stick = sticks[static_cast<size_t>(number)];
        stick.joystick = joystick;
        // May still be null for a pad with no force feedback; hasForceFeedback checks it.
        stick.haptic = haptics ? SDL_HapticOpenFromJoystick(joystick) : nullptr;
    }
}

void Input::release(Stick& stick) {
    if (stick.haptic != nullptr) SDL_HapticClose(stick.haptic);
    if (stick.joystick != nullptr) SDL_JoystickClose(stick.joystick);
    stick.haptic = nullptr;
    stick.joystick = nullptr;
    // The effect belongs to the closed haptic, so the next playForce has to make a new one.
    stick.effect = -1;
}

Input::Stick* Input::present(int index) {
    followDevices();
    // Whether the index is in range is left to numbers.state; sticks is indexed only for a Present
    // number.
    if (numbers.state(index) != PadState::Present) return nullptr;
    return &sticks[static_cast<size_t>(index)];
}

void Input::keyboardSnapshot(uint8_t keys[256]) { state.readKeyboard(keys); }

bool Input::hasKeyboardFocus(uint32_t window) {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus != nullptr && SDL_GetWindowID(focus) == window;
}

char Input::keyCharacter(int scanCode, bool shift) {
    SDL_Scancode scancode = scancodeForKeyCode(scanCode);
    if (scancode == SDL_SCANCODE_UNKNOWN) return 0;
    SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
    // Only key codes from 1 to 255 are returned as characters, and Delete is left out among them.
    if (key <= 0 || key > 0xFF || key == SDLK_DELETE) return 0;
    char c = static_cast<char>(key);
    return shift ? shifted(c) : c;
}

bool Input::typesText() {
    // SDL starts text input with the video on desktops; this makes sure of it.
    if (SDL_IsTextInputActive() == SDL_FALSE) SDL_StartTextInput();
    return true;
}

void Input::mouseSnapshot(MouseSnapshot& out) { state.readMouse(out); }

void Input::setRelativeMouse(bool relative) {
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

void Input::showCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void Input::warpMouse(uint32_t window, int x, int y) {
    if (SDL_Window* w = SDL_GetWindowFromID(window)) SDL_WarpMouseInWindow(w, x, y);
}

int Input::joystickCount() {
    followDevices();
    return numbers.presentCount();
}

std::string Input::joystickName(int index) {
    Stick* stick = present(index);
    if (stick == nullptr) return {};
    const char* name = SDL_JoystickName(stick->joystick);
    return name != nullptr ? name : "";
}

bool Input::readJoystick(int index, JoystickSnapshot& out) {
    Stick* stick = present(index);
    if (stick == nullptr) return false;
    SDL_Joystick* joystick = stick->joystick;
    // Reset first, so controls the pad lacks keep the snapshot's defaults.
    out = JoystickSnapshot{};
    int axes = SDL_JoystickNumAxes(joystick);
    // Axes 0 to 5 fill axes and 6 to 7 fill sliders (axis 7 goes to sliders[1]); any further axes
    // are dropped.
    for (int a = 0; a < axes && a < 8; ++a) {
        int32_t value = SDL_JoystickGetAxis(joystick, a);
        if (a < 6) {
            out.axes[a] = value;
        } else {
            out.sliders[a - 6] = value;
        }
    }
    int hats = SDL_JoystickNumHats(joystick);
    for (int h = 0; h < hats && h < 4; ++h) out.hats[h] = hatHundredths(SDL_JoystickGetHat(joystick, h));
    int buttons = SDL_JoystickNumButtons(joystick);
    for (int b = 0; b < buttons && b < 32; ++b) {
        // A pressed button reads 0x80, a released one 0.
        out.buttons[b] = SDL_JoystickGetButton(joystick, b) != 0 ? 0x80 : 0;
    }
    return true;
}

bool Input::hasForceFeedback(int index) {
    Stick* stick = present(index);
    if (stick == nullptr) return false;
    // A pad's own rumble is preferred to the haptic layer; playForce makes the same choice.
    if (SDL_JoystickHasRumble(stick->joystick) == SDL_TRUE) return true;
    return stick->haptic != nullptr && (SDL_HapticQuery(stick->haptic) & SDL_HAPTIC_CONSTANT) != 0;
}

void Input::playForce(int index, int magnitude, int dirX, int dirY, uint32_t durationMs,
                      int iterations) {
    // This also runs present(), so past this point index names a Present pad and sticks may be
    // indexed directly.
    if (!hasForceFeedback(index)) return;
    // The clamp keeps both scalings below within range.
    magnitude = std::clamp(magnitude, 0, 10000);
    Stick& stick = sticks[static_cast<size_t>(index)];
    if (SDL_JoystickHasRumble(stick.joystick) == SDL_TRUE) {
        rumbleMotors(stick.joystick, magnitude, durationMs, iterations);
        return;
    }
    SDL_HapticEffect effect{};
    effect.type = SDL_HAPTIC_CONSTANT;
    effect.constant.direction.type = SDL_HAPTIC_CARTESIAN;
    effect.constant.direction.dir[0] = dirX;
    effect.constant.direction.dir[1] = dirY;
    effect.constant.length = durationMs;
    // SDL levels run to 32767 where the runtime's run to 10000.
    effect.constant.level = static_cast<Sint16>(magnitude * 32767 / 10000);
    // Each stick keeps one effect: it is made on the first call and updated afterwards. If making
    // or updating it fails, nothing runs.
    if (stick.effect < 0) {
        stick.effect = SDL_HapticNewEffect(stick.haptic, &effect);
        if (stick.effect < 0) return;
    } else if (SDL_HapticUpdateEffect(stick.haptic, stick.effect, &effect) != 0) {
        return;
    }
    SDL_HapticRunEffect(stick.haptic, stick.effect, static_cast<Uint32>(iterations));
}

}  // namespace platform::sdl
