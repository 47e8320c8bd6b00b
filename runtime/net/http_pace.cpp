// net: pause and low-speed limits of an HTTP transfer on the platform clock.
#include "runtime/net/http_pace.h"

#include <algorithm>  // Required for: std::min, std::max

#include "runtime/net/http_get.h"
#include "runtime/platform/clock.h"

namespace {

int64_t millisNow() { return static_cast<int64_t>(platform::monotonicNanos() / 1000000); }

}  // namespace

HttpTransferPace::HttpTransferPace(const HttpTimeouts& timeouts)
    : pauseMs_(timeouts.readMs),
      headerMs_(timeouts.headerMs),
      totalMs_(timeouts.totalMs),
      startedAt_(millisNow()),
      windowMs_(timeouts.lowSpeedMs),
      windowBytes_(timeouts.lowSpeedBytes),
      lastPieceAt_(startedAt_),
      windowStart_(startedAt_) {}

// The pause limit counts from this call, and count adds to the current window's tally, which
// tooSlow checks and resets.
void HttpTransferPace::received(int64_t count) {
    lastPieceAt_ = millisNow();
    windowReceived_ += count;
}

bool HttpTransferPace::tooSlow() {
    int64_t now = millisNow();
    // The pause and total limits come first and hold whatever the window's state: with pauseMs_
    // 500, a piece last seen at 1000 makes any call at 1500 or later return true.
    if (now - lastPieceAt_ >= pauseMs_ || now - startedAt_ >= totalMs_) return true;
    // The window opens at construction, or at the tooSlow call that closed the last one, not at
    // the moment that window's time ran out.
    if (now - windowStart_ < windowMs_) return false;
    // With windowMs_ 10000 and windowBytes_ 5000, a window closing on 3000 bytes returns true, and
    // one closing on 6000 opens the next.
    if (windowReceived_ < windowBytes_) return true;
    windowStart_ = now;
    windowReceived_ = 0;
    return false;
}

bool HttpTransferPace::headerOverdue() const { return millisNow() - startedAt_ >= headerMs_; }

int HttpTransferPace::waitMs(bool headerPending) const {
    int64_t now = millisNow();
    // The earliest moment any limit can trip: with lastPieceAt_ 1000 and pauseMs_ 500,
    // windowStart_ 0 and windowMs_ 2000, startedAt_ 0 and totalMs_ 10000, that is 1500.
    int64_t until = std::min({lastPieceAt_ + pauseMs_, windowStart_ + windowMs_, startedAt_ + totalMs_});
    if (headerPending) until = std::min(until, startedAt_ + headerMs_);
    // A limit already past gives 0, so the caller judges at once instead of waiting a negative
    // time.
    return static_cast<int>(std::max<int64_t>(until - now, 0));
}
