// system: calls by name. Uses the program's table in RuntimeState, the
// system library's tables and the debugger output; never touches the platform directly.
#include "runtime/system/program_functions.h"

#include <cstring>  // Required for: std::strcmp

#include "runtime/core/runtime_state.h"
#include "runtime/system/debug_output.h"
#include "runtime/system/system_tables.h"

ProgramEntry findUserFunction(const RtString& name) {
    const ProgramFunction* table = systemTables().programFunctions;
    if (!table) return nullptr;
    // Scans in table order and stops at the first entry with a null function, so a name after that
    // terminator is never found; entries without a name are skipped.
    for (const ProgramFunction* pair = table; pair->entry; ++pair) {
        if (pair->name && std::strcmp(pair->name, name.data) == 0) return pair->entry;
    }
    return nullptr;
}

double callByName(const RtString& name) {
    if (ProgramEntry entry = findUserFunction(name)) {
        entry();
        return 1.0;
    }
    // These two hooks are optional, so their absence is silent; any other missing name is reported
    // through debugPrint and still returns 0.0.
    if (std::strcmp(name.data, "KRV_ON_QUIT") == 0 || std::strcmp(name.data, "KRV_WIN32_MSG") == 0) return 0.0;
    RtString failure("CALLBYNAME \"");
    failure += name;
    failure += "\" *** failed ***\n";
    debugPrint(failure);
    return 0.0;
}

const ProgramFunction* win32MessageCallback() {
    SystemTables& tables = systemTables();
    // Marking the lookup done before scanning means a program without KRV_WIN32_MSG is searched
    // only once; the cached result lasts until the tables are recreated.
    if (tables.win32MessageLookup == -1) {
        tables.win32MessageLookup = 0;
        for (const ProgramFunction* f = systemTables().programFunctions; f != nullptr && f->entry != nullptr; ++f) {
            if (f->name && std::strcmp(f->name, "KRV_WIN32_MSG") == 0) {
                tables.win32MessageCallback = f;
                tables.win32MessageLookup = 1;
                break;
            }
        }
    }
    return tables.win32MessageCallback;
}

void forwardWin32Message() {
    // Does nothing when the program defines no KRV_WIN32_MSG.
    if (const ProgramFunction* callback = win32MessageCallback()) callback->entry();
}
