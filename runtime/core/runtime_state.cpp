/*
 * Keeps the one RuntimeState in a function-local static; a reset ends engines, worker threads,
 * tables, then fields.
 */
#include "runtime/core/runtime_state.h"

#include "runtime/platform/worker_thread.h"

RuntimeState& runtimeState() {
    static RuntimeState state;
    return state;
}

void resetRuntime() {
    RuntimeState& state = runtimeState();
    state.engines.destroyAll();
    platform::endWorkerThreads();
    state.tables.destroyAll();
    state = RuntimeState{};
}
