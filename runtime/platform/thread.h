// platform: threads. A kept thread is known by a small positive number, so
// that it fits the language's int; the platform holds the thread behind it.
#pragma once

#include <cstdint>     // Required for: int32_t, uint32_t
#include <functional>  // Required for: std::function
#include <memory>      // Required for: std::unique_ptr

namespace platform {

// Starts `body` on a new thread. With `keep` the result is the thread's
// number (1 or more) for joinThread; without, the thread runs on its own
// and the result is 0. -1 when no thread could be started.
int32_t startThread(std::function<uint32_t()> body, bool keep);

// Waits for a kept thread to end, stores its result in `exitCode` when given
// and forgets the number. False for a number that is not a kept thread.
bool joinThread(int32_t number, uint32_t* exitCode);

// Offers the rest of the time slice to other threads.
void yieldThread();

// One thread waits until another raises the wake-up or a time has passed. A
// raise that finds no one waiting is kept for the next wait. While a test
// has replaced the clock's sleep (clock.h), a wait that finds no raise is
// one such sleep, so that the test's time moves as it would by sleeping.
class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    void raise();
    // Waits at most `ms`; true when raised, which the wait takes.
    bool wait(int64_t ms);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
