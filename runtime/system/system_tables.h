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
    // The program's KRV_WIN32_MSG: looked up once (-1 not yet, 0 none, 1 found).
    int32_t win32MessageLookup = -1;
    const ProgramFunction* win32MessageCallback = nullptr;
};

// The system library's tables, made on first use.
SystemTables& systemTables();
// The tables when they exist; null before their first use.
SystemTables* existingSystemTables();
