// The watch over termination signals: sleeps end on them, and a program that
// does not end by itself in time is ended by the watch's thread.
#include "runtime/platform/termination.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <future>
#include <mutex>

#include "runtime/platform/clock.h"

namespace {

constexpr int64_t kAnHour = 3600000;
constexpr auto kGenerous = std::chrono::seconds(60);

class TerminationWatch : public ::testing::Test {
protected:
    void TearDown() override { platform::endTerminationWatch(); }

    // The overdue end as the watch's thread calls it.
    void overdue(int signal) {
        std::lock_guard<std::mutex> guard(lock);
        overdueSignal = signal;
        changed.notify_all();
    }
    bool overdueCame() {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, kGenerous, [this] { return overdueSignal != 0; });
    }

    std::mutex lock;
    std::condition_variable changed;
    int overdueSignal = 0;
};

TEST_F(TerminationWatch, AProgramThatDoesNotEndInTimeIsEnded) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        overdueSignal = 0;
        platform::watchTerminationSignals([this](int s) { overdue(s); }, 0);
        EXPECT_FALSE(platform::terminationRequested());
        std::raise(signal);
        EXPECT_TRUE(platform::terminationRequested());
        ASSERT_TRUE(overdueCame());
        EXPECT_EQ(overdueSignal, signal);
        platform::endTerminationWatch();
        EXPECT_FALSE(platform::terminationRequested()) << "the request is forgotten with the watch";
    }
}

// The program's own end (the process's exit) ends the watch before its time.
TEST_F(TerminationWatch, AProgramThatEndsInTimeEndsTheWatch) {
    platform::watchTerminationSignals([this](int s) { overdue(s); }, kAnHour);
    std::raise(SIGTERM);
    platform::endTerminationWatch();
    EXPECT_EQ(overdueSignal, 0);
}

// The program's sleep ends on the signal, whichever thread it reaches; later
// ones return at once.
TEST_F(TerminationWatch, SleepsEndOnTheSignal) {
    platform::watchTerminationSignals([this](int s) { overdue(s); }, kAnHour);
    auto sleeper = std::async(std::launch::async, [] { platform::sleepUnlessTerminated(kAnHour); });
    std::raise(SIGTERM);
    EXPECT_EQ(sleeper.wait_for(kGenerous), std::future_status::ready);
    platform::sleepUnlessTerminated(kAnHour);
    EXPECT_TRUE(platform::waitUnlessTerminated(kAnHour));
}

// Without a signal, a wait lasts its time: other signals do not cut it short.
TEST_F(TerminationWatch, OtherSignalsDoNotEndAWait) {
    platform::watchTerminationSignals([this](int s) { overdue(s); }, kAnHour);
    struct sigaction quiet {};
    quiet.sa_handler = [](int) {};
    struct sigaction old {};
    sigaction(SIGUSR1, &quiet, &old);
    std::raise(SIGUSR1);
    EXPECT_FALSE(platform::waitUnlessTerminated(1));
    sigaction(SIGUSR1, &old, nullptr);
}

}  // namespace
