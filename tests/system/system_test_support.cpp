/*
 * Prepares each system test with a freshly reset runtime, a fake debugger read through the
 * fixture, and a fatal handler that throws.
 */
#include "system_test_support.h"

#include "runtime/core/error_slot.h"
#include "runtime/core/runtime_state.h"
#include "runtime/platform/debugger.h"

namespace {

// Ends the test by exception rather than ending the process, carrying the runtime's error code at
// the moment of failure.
void throwingFatalHandler() { throw ProgramEnded{runtimeState().errorCode}; }

}  // namespace

void SystemTest::SetUp() {
    platform::setDebuggerHooks({[this] { return debuggerAttached; },
                                [this](std::string_view text) { debugger.append(text); }});
    resetRuntime();
    runtimeServices().fatalHandler = throwingFatalHandler;
}

void SystemTest::TearDown() {
    platform::setDebuggerHooks({});
    runtimeServices().fatalHandler = nullptr;
}
