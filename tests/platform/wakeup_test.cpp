// The wake-up one thread raises for another: a raise is kept until a wait
// takes it, and a waiting thread wakes at once, however long it meant to wait.
#include <gtest/gtest.h>

#include <thread>

#include "runtime/platform/clock.h"
#include "runtime/platform/thread.h"

namespace {

TEST(Wakeup, ARaiseIsKeptForOneWait) {
    platform::Wakeup wakeup;
    EXPECT_FALSE(wakeup.wait(0));
    wakeup.raise();
    wakeup.raise();
    EXPECT_TRUE(wakeup.wait(0));
    EXPECT_FALSE(wakeup.wait(1));
}

TEST(Wakeup, AWaitingThreadWakesOnTheRaise) {
    platform::Wakeup wakeup;
    // Should the raise not wake it, the wait lasts past any test's limit.
    std::thread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        wakeup.raise();
    });
    EXPECT_TRUE(wakeup.wait(3600 * 1000));
    raiser.join();
}

TEST(Wakeup, WithATestsSleepAnUnraisedWaitIsOneSuchSleep) {
    int64_t slept = 0;
    platform::setClockHooks({nullptr, [&](int64_t ms) { slept += ms; }});
    platform::Wakeup wakeup;
    EXPECT_FALSE(wakeup.wait(250));
    wakeup.raise();
    EXPECT_TRUE(wakeup.wait(250));
    platform::setClockHooks({});
    EXPECT_EQ(slept, 250);
}

}  // namespace
