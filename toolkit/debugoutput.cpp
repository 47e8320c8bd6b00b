// toolkit: the debugger output, through the runtime's services.
#include "toolkit/debugoutput.h"

#include "runtime/core/runtime_state.h"

namespace lmt {

void debugPrint(const RtString& text) {
    if (const auto output = runtimeServices().toolkitDebugOutput) {
        output(text);
    }
}

}  // namespace lmt
