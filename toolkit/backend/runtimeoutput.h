// toolkit/backend: connects the toolkit's one output that is not drawing, its
// debugger output, to the runtime.
#pragma once

namespace lmt {

// Fills the runtime services' toolkit slot: from here on the toolkit's
// debugger output goes to the runtime's.
void useRuntimeOutput();

}  // namespace lmt
