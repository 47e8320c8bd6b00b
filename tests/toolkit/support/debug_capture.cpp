// Test helper: debugger output captured from the toolkit's sink and, for what
// the backend writes with the runtime's debugger output, the platform's hooks.
#include "debug_capture.h"

#include <string_view>
#include <utility>

#include "runtime/core/runtime_state.h"
#include "runtime/platform/debugger.h"

namespace lmt::test {

namespace {

std::string& captured() {
    static std::string s;
    return s;
}

void capture(std::string_view written) {
    constexpr std::string_view frame = "TX";
    if (written.substr(0, frame.size()) == frame) {
        written.remove_prefix(frame.size());
    }
    captured() += written;
}

void captureToolkit(const RtString& text) {
    captured() += text.data;
}

using ToolkitOutput = decltype(RuntimeServices::toolkitDebugOutput);

ToolkitOutput& replacedSink() {
    static ToolkitOutput sink = nullptr;
    return sink;
}

}  // namespace

DebugCapture::DebugCapture() {
    captured().clear();
    platform::setDebuggerHooks({[] { return true; }, &capture});
    replacedSink() = std::exchange(runtimeServices().toolkitDebugOutput, &captureToolkit);
}

DebugCapture::~DebugCapture() {
    runtimeServices().toolkitDebugOutput = replacedSink();
    platform::setDebuggerHooks({});
}

const std::string& DebugCapture::text() const {
    return captured();
}

void DebugCapture::clear() {
    captured().clear();
}

}  // namespace lmt::test
