// render2d: the frame limiter. Uses only platform/clock.h; never touches the
// window or OpenGL.
#include "runtime/render2d/frame_limiter.h"

#include <cmath>    // Required for: std::ceil
#include <cstdint>  // Required for: int64_t

#include "runtime/platform/clock.h"

namespace {

constexpr double kDefaultPeriod = 2.0;  // ms, for a frame rate below one
constexpr double kEarliestEnd = 1.0;    // ms before the due time the wait may end

}  // namespace

double FrameLimiter::nowMillis() { return static_cast<double>(platform::monotonicNanos()) / 1.0e6; }

FrameLimiter::FrameLimiter() : nextDue(nowMillis()) {}

void FrameLimiter::setFrameRate(int fps) { framePeriod = fps > 0 ? 1000.0 / fps : kDefaultPeriod; }

void FrameLimiter::restart() { nextDue = nowMillis(); }

double FrameLimiter::waitForDue() const {
    double now = nowMillis();
    while (nextDue - now > kEarliestEnd) {
        platform::sleepMillis(static_cast<int64_t>(std::ceil(nextDue - now - kEarliestEnd)));
        now = nowMillis();
    }
    return now;
}

void FrameLimiter::scheduleNext(double shownAt) {
    if (framePeriod <= 0.0) return;
    const double next = nextDue + framePeriod;
    if (shownAt <= next) {
        nextDue = next;
    } else if (shownAt <= next + framePeriod) {
        nextDue = next + framePeriod;
    } else {
        // More than two frames late: restart the schedule, make nothing up.
        nextDue = shownAt + framePeriod;
    }
}

FrameLimiter::Schedule FrameLimiter::suspend() {
    const Schedule held{framePeriod, nextDue};
    framePeriod = 0.0;  // the due time stands still, and it has passed
    nextDue = nowMillis();
    return held;
}

void FrameLimiter::resume(const Schedule& schedule) {
    framePeriod = schedule.period;
    nextDue = schedule.due;
}
