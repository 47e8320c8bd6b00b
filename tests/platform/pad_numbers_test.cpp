// The numbers game pads keep as they come and go: schedules of pads plugged
// in and pulled out, written out and drawn at random.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/platform/pad_numbers.h"

namespace {

using platform::kMaxJoysticks;
using platform::PadGuid;
using platform::PadNumbers;
using platform::PadState;

PadGuid kind(int k) {
    PadGuid guid{};
    guid[0] = static_cast<uint8_t>(k);
    return guid;
}

// A pad of `kind` plugged in takes `number` (-1: it waits), or the pad at
// `number` is pulled out.
struct Step {
    enum { Plug, Pull } action;
    int kind;
    int number;
};
Step plug(int k, int number) { return {Step::Plug, k, number}; }
Step pull(int number) { return {Step::Pull, 0, number}; }

std::vector<Step> tenKinds() {
    std::vector<Step> steps;
    for (int k = 0; k < kMaxJoysticks; ++k) steps.push_back(plug(100 + k, k));
    return steps;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PadNumbers, PadsKeepTheirNumbersAsTheyComeAndGo) {
    constexpr int A = 1, B = 2, C = 3, D = 4, X = 5;
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"new pads take the numbers in turn", {plug(A, 0), plug(B, 1), plug(C, 2)}},
        {"a pad comes back at its number, a new one takes one never held",
         {plug(A, 0), plug(B, 1), plug(C, 2), pull(1), plug(D, 3), plug(B, 1)}},
        {"pads of one kind come back in the order of their numbers",
         {plug(A, 0), plug(A, 1), plug(B, 2), pull(1), pull(0), plug(A, 0), plug(A, 1)}},
        {"a pad comes back at the lowest number its kind left",
         {plug(A, 0), plug(B, 1), plug(A, 2), pull(2), pull(0), plug(A, 0), plug(A, 2)}},
        {"a new pad leaves a number kept for another kind alone while one was never held",
         {plug(A, 0), pull(0), plug(B, 1), plug(C, 2), plug(A, 0)}},
        {"once all ten were held, a new pad takes the first number whose pad is away",
         tenKinds() + std::vector<Step>{pull(7), pull(3), plug(X, 3), plug(107, 7)}},
        {"an eleventh pad waits until a number is free",
         tenKinds() + std::vector<Step>{plug(X, -1), pull(4), plug(X, 4)}},
        {"a pad whose number another took waits, then takes the first number away",
         std::vector<Step>{plug(A, 0), pull(0)} +
             std::vector<Step>{plug(101, 1), plug(102, 2), plug(103, 3), plug(104, 4), plug(105, 5),
                               plug(106, 6), plug(107, 7), plug(108, 8), plug(109, 9), plug(B, 0),
                               plug(A, -1), pull(5), plug(A, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadNumbers numbers;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            if (step.action == Step::Pull) {
                ASSERT_EQ(numbers.state(step.number), PadState::Present);
                numbers.leave(step.number);
                EXPECT_EQ(numbers.state(step.number), PadState::Away);
                continue;
            }
            const int number = numbers.numberFor(kind(step.kind));
            ASSERT_EQ(number, step.number);
            if (number >= 0) numbers.take(number, kind(step.kind));
        }
    }
}

TEST(PadNumbers, NumbersOutsideTheTenWereNeverHeld) {
    PadNumbers numbers;
    numbers.take(numbers.numberFor(kind(1)), kind(1));
    EXPECT_EQ(numbers.state(0), PadState::Present);
    EXPECT_EQ(numbers.state(-1), PadState::NeverSeen);
    EXPECT_EQ(numbers.state(kMaxJoysticks), PadState::NeverSeen);
    EXPECT_EQ(numbers.presentCount(), 1);
}

// Sixteen pads of five kinds plugged in and pulled out at random, the ones
// that wait taking a number, in the order they came, once one is free, as
// the backends do. After every step:
// - every number in use is Present and no two pads share one; a number
//   once held never reads NeverSeen again, and one not in use reads Away;
// - a pad waits only while ten pads are there;
// - an arriving pad takes the lowest number its kind left, else the lowest
//   never held, else the lowest whose pad is away; a pad that stays keeps
//   its number.
TEST(PadNumbers, RandomPlugsAndPullsKeepTheRule) {
    constexpr int kPads = 16, kKinds = 5;
    struct Pad {
        int kind;
        bool plugged = false;
        std::optional<int> number;
    };
    std::vector<Pad> pads;
    for (int p = 0; p < kPads; ++p) pads.push_back({p % kKinds, false, std::nullopt});
    std::vector<int> waiting;  // plugged pads without a number, oldest first
    std::vector<int> lastKind(kMaxJoysticks, -1);  // of the pad that held each number last
    PadNumbers numbers;

    const auto expectedFor = [&](int k) {
        std::vector<int> ownKind, neverHeld, away;
        for (int n = 0; n < kMaxJoysticks; ++n) {
            const bool inUse = std::any_of(pads.begin(), pads.end(), [n](const Pad& p) { return p.number == n; });
            if (lastKind[static_cast<size_t>(n)] < 0) {
                neverHeld.push_back(n);
            } else if (!inUse) {
                (lastKind[static_cast<size_t>(n)] == k ? ownKind : away).push_back(n);
            }
        }
        if (!ownKind.empty()) return ownKind.front();
        if (!neverHeld.empty()) return neverHeld.front();
        if (!away.empty()) return away.front();
        return -1;
    };
    int waits = 0, takenFromAnotherKind = 0;  // that the schedule reaches every branch of the rule
    const auto arrive = [&](int p) {
        Pad& pad = pads[static_cast<size_t>(p)];
        const int number = numbers.numberFor(kind(pad.kind));
        EXPECT_EQ(number, expectedFor(pad.kind));
        waits += number < 0 ? 1 : 0;
        if (number < 0) return false;
        const int before = lastKind[static_cast<size_t>(number)];
        takenFromAnotherKind += before >= 0 && before != pad.kind ? 1 : 0;
        numbers.take(number, kind(pad.kind));
        pad.number = number;
        lastKind[static_cast<size_t>(number)] = pad.kind;
        return true;
    };

    std::mt19937 random(20261213);
    for (int step = 0; step < 20000; ++step) {
        const int p = static_cast<int>(random() % kPads);
        Pad& pad = pads[static_cast<size_t>(p)];
        SCOPED_TRACE("step " + std::to_string(step) + ", pad " + std::to_string(p));
        if (!pad.plugged) {
            pad.plugged = true;
            if (!arrive(p)) waiting.push_back(p);
        } else if (pad.number) {
            numbers.leave(*pad.number);
            pad.number.reset();
            pad.plugged = false;
            std::erase_if(waiting, [&](int w) { return arrive(w); });
        } else {
            pad.plugged = false;
            std::erase(waiting, p);
        }

        int inUse = 0;
        for (int n = 0; n < kMaxJoysticks; ++n) {
            const auto holders =
                std::count_if(pads.begin(), pads.end(), [n](const Pad& q) { return q.number == n; });
            ASSERT_LE(holders, 1);
            inUse += static_cast<int>(holders);
            const PadState expected = holders == 1                                  ? PadState::Present
                                      : lastKind[static_cast<size_t>(n)] >= 0 ? PadState::Away
                                                                              : PadState::NeverSeen;
            ASSERT_EQ(numbers.state(n), expected) << "number " << n;
        }
        ASSERT_EQ(numbers.presentCount(), inUse);
        ASSERT_TRUE(waiting.empty() || inUse == kMaxJoysticks);
    }
    EXPECT_GT(waits, 0);
    EXPECT_GT(takenFromAnotherKind, 0);
}

}  // namespace
