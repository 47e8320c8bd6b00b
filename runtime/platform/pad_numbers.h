// platform: the numbers 0..9 that game pads keep as they come and go, the
// one rule that the SDL backend and the test fake both follow. A pad is known
// by its GUID, which pads of one kind share. No SDL here.
#pragma once

#include <array>    // Required for: std::array
#include <cstdint>  // Required for: uint8_t

#include "runtime/platform/input.h"  // Required for: kMaxJoysticks

namespace platform {

using PadGuid = std::array<uint8_t, 16>;

// What a number holds: no pad ever, the pad that is there, or nothing now
// while it is kept for the pad that left it.
enum class PadState { NeverSeen, Present, Away };

class PadNumbers {
public:
    // The number that a pad of `guid` plugged in now takes: the lowest one
    // that a pad of its GUID left (pads of one kind come back in the order of
    // their numbers), else the lowest never held, else the lowest whose pad
    // is away; -1 while ten pads are there, so that it waits for one to leave.
    int numberFor(const PadGuid& guid) const;
    // A pad of `guid` takes the number that numberFor gave it.
    void take(int number, const PadGuid& guid);
    // The pad at `number` is pulled out; the number stays its own until
    // another pad takes it.
    void leave(int number);

    // NeverSeen outside 0..9.
    PadState state(int number) const;
    int presentCount() const;

private:
    struct Number {
        PadState state = PadState::NeverSeen;
        PadGuid guid{};  // of the pad that holds it or held it last
    };
    std::array<Number, kMaxJoysticks> numbers{};
};

}  // namespace platform
