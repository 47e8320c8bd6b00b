// platform: a mutex whose rules the compiler checks (-Wthread-safety, as the net
// session's locks are): the fields it guards are marked KRV_GUARDED_BY, and a
// scope holds it through CheckedLock, which a condition variable waits on.
// Each wait is a loop over its condition written in the locked scope, so
// that the condition's reads are checked too. It lives in the lowest layer
// so that the platform's own threads (the sound device's) use it as well.
#pragma once

#include <chrono>              // Required for: std::chrono::steady_clock
#include <condition_variable>  // Required for: std::condition_variable
#include <mutex>               // Required for: std::mutex, std::unique_lock

#include "runtime/platform/lock_annotations.h"

class KRV_CAPABILITY("mutex") CheckedMutex {
public:
    void lock() KRV_ACQUIRE() { mutex.lock(); }
    void unlock() KRV_RELEASE() { mutex.unlock(); }

private:
    friend class CheckedLock;
    std::mutex mutex;
};

class KRV_SCOPED_CAPABILITY CheckedLock {
public:
    explicit CheckedLock(CheckedMutex& mutex) KRV_ACQUIRE(mutex) : held(mutex.mutex) {}
    ~CheckedLock() KRV_RELEASE() = default;
    CheckedLock(const CheckedLock&) = delete;
    CheckedLock& operator=(const CheckedLock&) = delete;

    // Releases the mutex until `condition` is notified (or wakes spuriously).
    void wait(std::condition_variable& condition) { condition.wait(held); }
    // The same until `deadline` at the latest; false once it has passed.
    bool waitUntil(std::condition_variable& condition, std::chrono::steady_clock::time_point deadline) {
        return condition.wait_until(held, deadline) == std::cv_status::no_timeout;
    }

private:
    std::unique_lock<std::mutex> held;
};
