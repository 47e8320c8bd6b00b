// platform: the pad numbers' rule; plain data, no SDL, no operating system.
#include "runtime/platform/pad_numbers.h"

#include <algorithm>  // Required for: std::count_if
#include <cassert>    // Required for: assert

namespace platform {

// Tries three passes over 0..9 in turn, each taking the lowest match: a number kept Away for this
// GUID, then one NeverSeen, then any Away. For example, 0 Present, 1 Away with another GUID and 2
// NeverSeen give 2. With all ten Present every pass fails and -1 comes back.
int PadNumbers::numberFor(const PadGuid& guid) const {
    const auto first = [this](auto accepts) {
        for (int n = 0; n < kMaxJoysticks; ++n) {
            if (accepts(numbers[static_cast<size_t>(n)])) return n;
        }
        return -1;
    };
    int number = first([&guid](const Number& n) { return n.state == PadState::Away && n.guid == guid; });
    if (number < 0) number = first([](const Number& n) { return n.state == PadState::NeverSeen; });
    if (number < 0) number = first([](const Number& n) { return n.state == PadState::Away; });
    return number;
}

void PadNumbers::take(int number, const PadGuid& guid) {
    // Overwrites the GUID kept there, so the pad that left this number loses its claim to it.
    assert(number >= 0 && number < kMaxJoysticks && state(number) != PadState::Present);
    numbers[static_cast<size_t>(number)] = {PadState::Present, guid};
}

void PadNumbers::leave(int number) {
    assert(state(number) == PadState::Present);
    // The GUID stays, so numberFor's first pass can hand this number back to a returning pad of
    // that kind.
    numbers[static_cast<size_t>(number)].state = PadState::Away;
}

PadState PadNumbers::state(int number) const {
    // Numbers outside the array read as NeverSeen instead of indexing past it.
    if (number < 0 || number >= kMaxJoysticks) return PadState::NeverSeen;
    return numbers[static_cast<size_t>(number)].state;
}

int PadNumbers::presentCount() const {
    return static_cast<int>(
        std::count_if(numbers.begin(), numbers.end(), [](const Number& n) { return n.state == PadState::Present; }));
}

}  // namespace platform
