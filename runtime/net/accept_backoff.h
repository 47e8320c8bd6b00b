// net: a listener whose accept fails for want of descriptors (or memory)
// still has its connection waiting, so asking again at once only spins.
// It is left alone for a while instead, and asked again then: the waiting
// connection is taken once the system has room. A run of failures is told
// once, when it ends: out of descriptors, the log cannot be opened before.
// No sockets; the caller gives the time.
#pragma once

#include <cstdint>  // Required for: int32_t, int64_t

class AcceptBackoff {
public:
    static constexpr int64_t kPauseMs = 100;

    // An accept failed for want of room, with `error`.
    void failed(int64_t nowMs, int32_t error) {
        if (sinceMs_ < 0) sinceMs_ = nowMs;
        error_ = error;
        retryAtMs_ = nowMs + kPauseMs;
    }
    // An accept took a connection or found none waiting, or the listener
    // goes: how long the run of failures that ends lasted, -1 when none did.
    int64_t ended(int64_t nowMs) {
        const int64_t lasted = sinceMs_ < 0 ? -1 : nowMs - sinceMs_;
        sinceMs_ = -1;
        retryAtMs_ = -1;
        return lasted;
    }
    int32_t error() const { return error_; }
    bool mayAccept(int64_t nowMs) const { return retryAtMs_ < 0 || nowMs >= retryAtMs_; }
    // When to ask again while left alone; -1 while not.
    int64_t retryAtMs() const { return retryAtMs_; }

private:
    int64_t sinceMs_ = -1;
    int64_t retryAtMs_ = -1;
    int32_t error_ = 0;
};
