// files: the files library's tables in the runtime's record.
#include "runtime/files/files_tables.h"

#include "runtime/core/runtime_state.h"

FilesTables& filesTables() { return runtimeState().tables.obtain<FilesTables>(TableSlot::Files); }
