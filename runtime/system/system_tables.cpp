// system: the system library's tables in the runtime's record.
#include "runtime/system/system_tables.h"

#include "runtime/core/runtime_state.h"

SystemTables::~SystemTables() {
    for (BoundLibrary& entry : boundLibraries) entry.library = platform::SharedLibrary();
}

SystemTables& systemTables() { return runtimeState().tables.obtain<SystemTables>(TableSlot::System); }

SystemTables* existingSystemTables() {
    return static_cast<SystemTables*>(runtimeState().tables.engine(TableSlot::System));
}
