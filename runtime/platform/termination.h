// platform: requests from outside the program to end it: SIGINT, SIGTERM and
// SIGHUP, and the loss of the display connection.
#pragma once

#include <cstdint>     // Required for: int64_t
#include <functional>  // Required for: std::function

namespace platform {

// How long a program has to end by itself after a termination signal: its
// shut-down's own bounded waits (a network thread's end, 3 s) fit in it.
constexpr int64_t kTerminationGraceMs = 4000;

// Runs when a program has not ended `graceMs` after a termination signal
// (its thread stuck on a hung server, say); gets the signal's number and
// must end the process. It runs on the watch's own thread.
using TerminationOverdue = std::function<void(int signal)>;

// From now on SIGINT, SIGTERM and SIGHUP no longer end the process at once:
// they are remembered, from then on every window event pump (window.h)
// hands the window a close request, however often it asks, and the
// program's sleeps (sleepUnlessTerminated, clock.h) end at once. Should the process still run `graceMs` after the
// first of them, `overdue` runs. The watch's thread is joined when the
// process exits or endTerminationWatch is called; a second call while the
// watch stands changes nothing.
void watchTerminationSignals(TerminationOverdue overdue, int64_t graceMs = kTerminationGraceMs);
// Ends the watch: its thread is joined, the signals end the process again
// and a request is forgotten.
void endTerminationWatch();
// True once one of those signals arrived.
bool terminationRequested();
// Waits `ms` at most, less when a termination signal comes (or came); true
// for the signal. Without a watch, the plain wait.
bool waitUnlessTerminated(int64_t ms);

// Runs when the connection to the display is lost. It must not return and
// must not touch the window, its context or the display. Without a handler
// the process ends at once with status 1.
using DisplayLostHandler = void (*)();
void setDisplayLostHandler(DisplayLostHandler handler);
// Called by the window backend when its display connection broke; never returns.
[[noreturn]] void displayConnectionLost();

}  // namespace platform
