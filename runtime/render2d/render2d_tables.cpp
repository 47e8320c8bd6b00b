// render2d: the 2D library's tables in the runtime's record.
#include "runtime/render2d/render2d_tables.h"

#include "runtime/core/runtime_state.h"

Render2DTables& render2DTables() { return runtimeState().tables.obtain<Render2DTables>(TableSlot::Render2D); }

Render2DTables* existingRender2DTables() {
    return static_cast<Render2DTables*>(runtimeState().tables.engine(TableSlot::Render2D));
}
