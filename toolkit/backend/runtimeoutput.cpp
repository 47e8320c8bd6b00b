// toolkit/backend: the toolkit's debugger output over the runtime's.
#include "toolkit/backend/runtimeoutput.h"

#include "runtime/core/runtime_state.h"
#include "runtime/system/debug_output.h"

namespace lmt {

void useRuntimeOutput() { runtimeServices().toolkitDebugOutput = &::debugPrint; }

}  // namespace lmt
