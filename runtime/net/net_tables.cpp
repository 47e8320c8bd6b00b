// net: the net library's tables in the runtime's record.
#include "runtime/net/net_tables.h"

#include "runtime/core/runtime_state.h"

NetTables& netTables() { return runtimeState().tables.obtain<NetTables>(TableSlot::Net); }
