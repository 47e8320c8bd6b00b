// render2d: the frame limiter. It keeps the period between frames and the
// time the next one is due, and reads and sleeps on the platform's clock
// (platform/clock.h), so a test drives it with a fake clock.
#pragma once

class FrameLimiter {
public:
    // What a scope that holds the limiter still puts back when it ends.
    struct Schedule {
        double period = 0.0;
        double due = 0.0;
    };

    FrameLimiter();

    // The period is 1000 / fps milliseconds; a rate below one gives 2 ms.
    void setFrameRate(int fps);
    double period() const { return framePeriod; }
    double due() const { return nextDue; }

    // The next frame is due now: the schedule starts again from this moment.
    void restart();
    // Sleeps once, to at most 1 ms before the due time; returns the clock's
    // reading after the wait.
    double waitForDue() const;
    // Moves the due time on after a frame shown at `shownAt`: one period, or
    // two for a frame more than one late; more than two late starts the
    // schedule again from `shownAt`.
    void scheduleNext(double shownAt);

    // Frames go out at once, and the due time stands still, until resume;
    // returns the schedule resume puts back.
    Schedule suspend();
    void resume(const Schedule& schedule);

private:
    // Milliseconds of the platform's monotonic clock.
    static double nowMillis();

    double framePeriod = 0.0;
    double nextDue = 0.0;
};
