#include "runtime/core/runtime_state.h"

RuntimeState& runtimeState() {
    static RuntimeState state;
    return state;
}

void resetRuntime() {
    RuntimeState& state = runtimeState();
    state.engines.destroyAll();
    state.tables.destroyAll();
    state = RuntimeState{};
}
