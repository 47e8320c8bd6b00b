// system: every way out of the program. terminateProgram never returns.
#pragma once

// Writes the end report (debug flag), runs KRV_ON_QUIT once, shuts the
// runtime down and exits with status 0.
[[noreturn]] void terminateProgram();

// The fatal handler of the error slot: as terminateProgram, but the status is
// 1 and lastErrorText goes to standard error.
[[noreturn]] void terminateOnFatalError();

// The display connection broke: the shut-down steps that need no window (the
// log line, the INI and text file saves), then exit status 1.
[[noreturn]] void endAfterDisplayLost();

// A termination signal came and the program did not end by itself in time
// (its thread stuck): a line in the log, then exit status 128 + the signal.
// Runs on the termination watch's thread: touches nothing of the program's.
[[noreturn]] void endAfterTerminationOverdue(int signal);

// END: error code 0, error line = current line, then terminateProgram.
[[noreturn]] void endProgram();

// Releases what the start-up created; does nothing once the render object is gone.
void shutDownRuntime();

// Closes the eight file channels, then runs the program's end hook.
void closeAllChannels();
