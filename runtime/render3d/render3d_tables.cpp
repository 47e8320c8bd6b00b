// render3d: the 3D library's tables in the runtime's record.
#include "runtime/render3d/render3d_tables.h"

#include "runtime/core/runtime_state.h"

Render3DTables& render3DTables() { return runtimeState().tables.obtain<Render3DTables>(TableSlot::Render3D); }
