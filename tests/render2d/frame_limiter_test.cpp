// The frame limiter, the present's wait for it and the window events, over
// the scripted window backend and a fake clock.
#include <gtest/gtest.h>

#include <cmath>  // Required for: std::ceil

#include "runtime/core/runtime_state.h"
#include "runtime/platform/fake/fake_video.h"
#include "runtime/render2d/frame_limiter.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "tests/render2d/fake_frame_clock.h"

namespace {

// The limiter alone, over the fake clock.
class FrameSchedule : public ::testing::Test {
protected:
    void SetUp() override { clock.install(); }
    void TearDown() override { FakeFrameClock::uninstall(); }

    FakeFrameClock clock;
};

struct LimiterCase {
    const char* name;
    int fps;
    double remaining;    // due time minus the clock when the wait starts
    double stepPerRead;  // cost of one clock reading (pumping)
    bool sleeps;         // one sleep is expected
    double nextDueFromOldDue;  // expected due offset from the old due; NaN = from now
};

TEST_F(FrameSchedule, WaitsAndAdvancesTheDueTimeByTheTable) {
    const double fromNow = -1.0;
    const LimiterCase cases[] = {
        {"frame took 5 ms of 16.67", 60, 1000.0 / 60 - 5.0, 0.25, true, 1000.0 / 60},
        {"half a period late keeps the schedule", 50, -10.0, 0.25, false, 20.0},
        {"1.5 periods late skips to the second slot", 50, -30.0, 0.25, false, 40.0},
        {"2.5 periods late restarts from now", 50, -50.0, 0.25, false, fromNow},
        {"7 ms left sleeps to 1 ms before the due time", 50, 7.0, 0.25, true, 20.0},
        {"1.5 ms left sleeps too", 50, 1.5, 0.25, true, 20.0},
        {"exactly 1.0 ms left ends the wait", 50, 1.0, 0.25, false, 20.0},
    };
    for (const LimiterCase& c : cases) {
        SCOPED_TRACE(c.name);
        clock.stepPerReadMs = 0.0;
        FrameLimiter limiter;
        limiter.setFrameRate(c.fps);
        const double period = limiter.period();
        limiter.scheduleNext(limiter.waitForDue());  // a first frame at once
        const double oldDue = limiter.due();
        clock.nowMs = oldDue - c.remaining;  // what the next frame's drawing took
        clock.sleeps.clear();
        clock.stepPerReadMs = c.stepPerRead;

        limiter.scheduleNext(limiter.waitForDue());

        EXPECT_EQ(clock.sleeps.size(), c.sleeps ? 1u : 0u);
        if (c.sleeps) {
            EXPECT_EQ(clock.sleeps[0], static_cast<int64_t>(std::ceil(c.remaining - 1.0)));
        }
        if (c.nextDueFromOldDue == fromNow) {
            // Restarted from the moment of the present: one period after the last reading.
            EXPECT_GT(limiter.due(), oldDue + 2 * period);
            EXPECT_NEAR(limiter.due(), clock.nowMs - c.stepPerRead + period, 1e-9);
        } else {
            EXPECT_DOUBLE_EQ(limiter.due(), oldDue + c.nextDueFromOldDue);
        }
        // The wait never ends more than 1 ms before the due time.
        if (c.remaining > 1.0) {
            EXPECT_GT(clock.nowMs, oldDue - 1.0 - c.stepPerRead);
        }
    }
}

TEST_F(FrameSchedule, FrameRateBelowOneGivesTwoMilliseconds) {
    FrameLimiter limiter;
    for (int fps : {0, -5}) {
        limiter.setFrameRate(fps);
        EXPECT_DOUBLE_EQ(limiter.period(), 2.0);
    }
    limiter.setFrameRate(50);
    EXPECT_DOUBLE_EQ(limiter.period(), 20.0);
}

// Held still, frames go out at once and leave the due time alone; resumed,
// the schedule goes on from where it was.
TEST_F(FrameSchedule, SuspendedFramesGoOutAtOnceAndResumeKeepsTheSchedule) {
    clock.stepPerReadMs = 0.0;
    FrameLimiter limiter;
    limiter.setFrameRate(50);
    limiter.scheduleNext(limiter.waitForDue());
    const double due = limiter.due();
    clock.nowMs = due - 15.0;

    const FrameLimiter::Schedule held = limiter.suspend();
    for (int i = 0; i < 3; ++i) limiter.scheduleNext(limiter.waitForDue());
    EXPECT_TRUE(clock.sleeps.empty());
    limiter.resume(held);

    EXPECT_DOUBLE_EQ(limiter.period(), 20.0);
    EXPECT_DOUBLE_EQ(limiter.due(), due);
    limiter.scheduleNext(limiter.waitForDue());
    EXPECT_EQ(clock.sleeps, (std::vector<int64_t>{14}));
    EXPECT_DOUBLE_EQ(limiter.due(), due + 20.0);
}

// The present and the window events, over the scripted window backend.
class Present : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setVideoBackend(&video);
        clock.install();
        renderer = std::make_unique<OpenGLRainbows>();
        ASSERT_TRUE(renderer->createWindow(nullptr, 640, 480, 0, 60, 0, 0));
    }
    void TearDown() override {
        renderer.reset();
        FakeFrameClock::uninstall();
        platform::setVideoBackend(nullptr);
    }

    platform::fake::FakeVideo video;
    FakeFrameClock clock;
    std::unique_ptr<OpenGLRainbows> renderer;
};

// The rest of the period is one sleep and the events are taken by one pump
// after it, also where the backend could wait for events.
TEST_F(Present, WaitsInOneSleepAndPumpsOnceAfterIt) {
    video.waitsForEvents = true;
    FrameLimiter& limiter = renderer->frameLimiter();
    limiter.setFrameRate(50);
    clock.stepPerReadMs = 0.0;
    limiter.restart();
    limiter.scheduleNext(limiter.waitForDue());  // a frame at once: the next is due in 20 ms
    clock.nowMs += 7.5;
    const double oldDue = limiter.due();
    const int pumps = video.pumps;
    int pumpedAt = -1;
    video.onPump = [&](int) { pumpedAt = static_cast<int>(clock.sleeps.size()); };
    EXPECT_EQ(renderer->showScreen(nullptr), 1);
    EXPECT_EQ(clock.sleeps, (std::vector<int64_t>{12}));  // up to 1 ms before the due time
    EXPECT_TRUE(video.waits.empty());
    EXPECT_EQ(video.pumps, pumps + 1);
    EXPECT_EQ(pumpedAt, 1);  // after the sleep
    EXPECT_DOUBLE_EQ(clock.nowMs, oldDue - 0.5);
    EXPECT_DOUBLE_EQ(limiter.due(), oldDue + 20.0);
    video.onPump = nullptr;
}

TEST_F(Present, SwapsOnceAndPumps) {
    int swaps = video.swaps;
    int pumps = video.pumps;
    renderer->frameLimiter().restart();
    EXPECT_EQ(renderer->showScreen(nullptr), 1);
    EXPECT_EQ(video.swaps, swaps + 1);
    EXPECT_GT(video.pumps, pumps);
}

TEST_F(Present, CloseEndsThePresentAndThePump) {
    video.queue(renderer->window().handle(), platform::WindowEventType::Close);
    EXPECT_EQ(renderer->pumpMessages(nullptr), 0);
    video.queue(renderer->window().handle(), platform::WindowEventType::Close);
    renderer->frameLimiter().restart();
    EXPECT_EQ(renderer->showScreen(nullptr), 0);
}

std::vector<platform::WindowEventType> seen;
void recordMessage(const platform::WindowMessage& m) { seen.push_back(m.type); }

TEST_F(Present, CallbackRunsBeforeEachMessageOfTheWindowOnly) {
    seen.clear();
    video.queue(renderer->window().handle(), platform::WindowEventType::Exposed);
    video.queue(renderer->window().handle() + 100, platform::WindowEventType::Close);
    video.queue(renderer->window().handle(), platform::WindowEventType::Other);
    EXPECT_EQ(renderer->pumpMessages(recordMessage), 1);
    EXPECT_EQ(seen, (std::vector{platform::WindowEventType::Exposed, platform::WindowEventType::Other}));
    EXPECT_EQ(video.queued.size(), 1u);  // another window's event stays
}

struct FocusCase {
    const char* name;
    int32_t debugFlag;
    uint8_t autoPause;
    platform::WindowEventType event;
    const char* title;
    uint8_t paused;
};

TEST_F(Present, FocusChangesPauseOnlyWithAutoPauseAndWithoutDebugFlag) {
    using T = platform::WindowEventType;
    const FocusCase cases[] = {
        {"deactivation pauses", 0, 1, T::FocusLost, "Game <pause>", 1},
        {"activation resumes", 0, 1, T::FocusGained, "Game", 0},
        {"debug flag keeps running", 1, 1, T::FocusLost, "Game", 0},
        {"auto-pause off keeps running", 0, 0, T::FocusLost, "Game", 0},
    };
    RuntimeState& rs = runtimeState();
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        rs.window = renderer->window().handle();
        rs.windowTitle = "Game";
        video.setTitle(rs.window, "Game");
        rs.debugFlag = c.debugFlag;
        rs.autoPause = c.autoPause;
        rs.paused = c.event == T::FocusGained ? 1 : 0;
        video.queue(renderer->window().handle(), c.event);
        EXPECT_EQ(renderer->pumpMessages(nullptr), 1);
        EXPECT_EQ(video.find(rs.window)->title, c.title);
        EXPECT_EQ(rs.paused, c.paused);
    }
    rs.debugFlag = 0;
    rs.autoPause = 0;
    rs.paused = 0;
    rs.window = 0;
}

}  // namespace
