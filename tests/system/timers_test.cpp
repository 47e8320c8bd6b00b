/*
 * Checks the timer functions against a clock the fixture moves by hand: each clock reading returns
 * `nanos`, and each requested sleep is recorded in `sleeps` instead of being slept. Every test
 * starts from zeroed timer state, so the first call to elapsedMillis sets the base and reads zero.
 * Calling timerFrequencyInit switches readings from whole milliseconds to fractional ones.
 */
#include "runtime/system/system_tables.h"
#include "runtime/system/timers.h"

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/core/runtime_state.h"
#include "runtime/platform/clock.h"
#include "system_test_support.h"

namespace {

// A clock that the test moves by hand, and a record of requested sleeps.
class Timers : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        SystemTables& state = systemTables();
        state.timerBase = 0.0;
        state.counterPresent = 0;
        state.counterFrequency = 0.0;
        state.programStartTime = 0.0;
        // Both hooks capture `this`, so TearDown clears them before the base fixture tears down.
        platform::setClockHooks({[this] { return nanos; }, [this](int64_t ms) { sleeps.push_back(ms); }});
    }
    void TearDown() override {
        platform::setClockHooks({});
        SystemTest::TearDown();
    }

    // A start at five seconds rather than zero shows that readings count from the first reading,
    // not from the clock's zero.
    uint64_t nanos = 5'000'000'000ull;
    std::vector<int64_t> sleeps;
};

TEST_F(Timers, FrequencyInitFindsTheCounter) {
    timerFrequencyInit();
    EXPECT_EQ(systemTables().counterPresent, 1);
    EXPECT_GT(systemTables().counterFrequency, 0.0);
}

TEST_F(Timers, ZeroAtFirstReadingThenFollowsTheClock) {
    timerFrequencyInit();
    EXPECT_EQ(elapsedMillis(), 0.0);
    nanos += 1'500'000;  // 1.5 ms
    EXPECT_DOUBLE_EQ(elapsedMillis(), 1.5);
    nanos += 998'500'000;
    EXPECT_DOUBLE_EQ(elapsedMillis(), 1000.0);
    EXPECT_DOUBLE_EQ(elapsedMillis(), 1000.0);
}

TEST_F(Timers, LongUptimeDoesNotWrap) {
    // 200 days is 17,280,000,000 ms, past the 4,294,967,296 that a 32-bit millisecond count can
    // hold, yet readings stay exact.
    nanos = 200ull * 24 * 3600 * 1'000'000'000ull;  // 200 days of uptime
    timerFrequencyInit();
    EXPECT_EQ(elapsedMillis(), 0.0);
    nanos += 16'000'000;
    EXPECT_DOUBLE_EQ(elapsedMillis(), 16.0);
}

TEST_F(Timers, BeforeFrequencyInitCountsWholeMilliseconds) {
    EXPECT_EQ(elapsedMillis(), 0.0);
    nanos += 2'700'000;
    // Without the counter, the 2.7 ms step reads as 2 because readings are in whole milliseconds.
    EXPECT_EQ(elapsedMillis(), 2.0);
    // The base taken in whole milliseconds stays valid with the counter.
    timerFrequencyInit();
    // After init, the same base is kept and the reading becomes the full 2.7.
    EXPECT_NEAR(elapsedMillis(), 2.7, 1e-9);
}

TEST_F(Timers, MillisSinceStartCountsFromStartUp) {
    timerFrequencyInit();
    nanos += 40'000'000;
    systemTables().programStartTime = elapsedMillis();
    EXPECT_EQ(millisSinceStart(), 0.0);
    nanos += 25'000'000;
    EXPECT_DOUBLE_EQ(millisSinceStart(), 25.0);
}

TEST_F(Timers, SleepTruncatesAndSkipsNonPositive) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 2.9 truncates to 2 and 1.0 to 1. 0.99 truncates to 0 and is skipped, as are zero and the
    // negatives. 1e12 and NaN also request no sleep.
    for (double ms : {2.9, 1.0, 0.99, 0.0, -0.5, -5.0, 1e12, nan}) sleepMillis(ms);
    EXPECT_EQ(sleeps, (std::vector<int64_t>{2, 1}));
}

}  // namespace
