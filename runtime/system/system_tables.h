// system: what the system library keeps for the running program, held in the
// runtime's tables so that a reset of the runtime forgets it.
#pragma once

#include <cstdint>  // Required for: int32_t
#include <vector>   // Required for: std::vector

#include "runtime/core/rt_string.h"
#include "runtime/platform/library.h"

struct ProgramFunction;

struct BoundLibrary {
    RtString name;
    platform::SharedLibrary library;
};

struct SystemTables {
    SystemTables() = default;
    // Frees the bound libraries in binding order.
    ~SystemTables();
    SystemTables(const SystemTables&) = delete;
    SystemTables& operator=(const SystemTables&) = delete;

    std::vector<BoundLibrary> boundLibraries;  // DECLARE's libraries, in binding order
    // The program's functions by name, set by the program before start-up,
    // and its KRV_WIN32_MSG: looked up once (-1 not yet, 0 none, 1 found).
    const ProgramFunction* programFunctions = nullptr;
    int32_t win32MessageLookup = -1;
    const ProgramFunction* win32MessageCallback = nullptr;

    RtString commandLine;
    int32_t sourceTag = 0;  // of the source position last set, for the fatal report

    // Timers: the counter's rate, when it started, and the program's start.
    double counterFrequency = 0.0;
    int32_t counterPresent = 0;
    double timerBase = 0.0;
    double programStartTime = 0.0;

    // The frame's flags and the program's end.
    int32_t activateRequest = 0;  // the debugger's break is over: end the pause
    uint8_t escapeEndsProgram = 1;
    int32_t quitCallbackDone = 0;  // KRV_ON_QUIT has run
    uint8_t shuttingDown = 0;      // shutDownRuntime in progress
};

// The system library's tables, made on first use.
SystemTables& systemTables();
// The tables when they exist; null before their first use.
SystemTables* existingSystemTables();
