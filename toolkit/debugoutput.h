// toolkit: the debugger output the toolkit writes before most of its
// exceptions. The toolkit does not know where it goes: it writes through the
// runtime services' toolkitDebugOutput, which the backend points at the
// runtime's debugger output and tests at a capture.
#pragma once

#include "runtime/core/rt_string.h"

namespace lmt {

// The text as it stands; callers carry their own "\n". Nowhere while the
// service is empty.
void debugPrint(const RtString& text);

}  // namespace lmt
