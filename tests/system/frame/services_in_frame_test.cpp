// Services that act on the running frame: the file dialog around a fullscreen
// window, and a debugger breakpoint that resumes the program.
#include <optional>
#include <string>

#include "runtime/input/input_devices.h"
#include "runtime/input/runtime_input.h"
#include "runtime/platform/debugger.h"
#include "runtime/platform/dialog.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/system/debug_output.h"
#include "runtime/system/program_entry.h"
#include "runtime/system/system_tables.h"
#include "runtime/system/utility_commands.h"
#include "tests/system/frame/program_fixture.h"

namespace {

// Fixture that starts the runtime with a chosen fullscreen setting. TearDown clears both platform
// hooks before the base teardown, so a hook whose lambda captures a finished test's locals by
// reference is not left installed for the next test.
class ServicesInFrame : public ProgramFrame {
protected:
    void TearDown() override {
        platform::setFileDialogHook({});
        platform::setDebuggerHooks({});
        ProgramFrame::TearDown();
    }
    // standardSettings comes first and the fullscreen flag after it, so the flag is in place when
    // runtimeStartup reads the state. An ASSERT failing here leaves only this helper, not the
    // calling test.
    void start(int fullscreen) {
        standardSettings();
        runtimeState().fullscreen = fullscreen;
        ASSERT_EQ(runtimeStartup(nullptr, 1, "Game"), 0);
    }
    platform::fake::FakeVideo::Window& window() { return *video.find(runtimeState().window); }
};

TEST_F(ServicesInFrame, DialogLeavesFullscreenAndReturnsToIt) {
    // Both modes run in one test, so the shutDownRuntime at the end of each pass must leave the
    // fixture able to start again.
    for (int fullscreen : {1, 0}) {
        SCOPED_TRACE(fullscreen);
        start(fullscreen);
        ASSERT_EQ(window().fullscreen, fullscreen != 0);
        std::optional<bool> fullscreenDuringDialog;
        // The hook records whether the window is fullscreen while the dialog is open, and returns
        // a path that fileRequest is expected to hand back as its result.
        platform::setFileDialogHook([&](const platform::FileDialogRequest&) {
            fullscreenDuringDialog = window().fullscreen;
            return std::optional<std::string>("/tmp/picked.png");
        });
        EXPECT_STREQ(fileRequest(1, RtString("All|*.*")).data, "/tmp/picked.png");
        EXPECT_EQ(fullscreenDuringDialog, false);
        EXPECT_EQ(window().fullscreen, fullscreen != 0);
        EXPECT_TRUE(window().shown);
        EXPECT_EQ(runtimeState().fullscreen, fullscreen);
        EXPECT_EQ(runtimeState().screenWidth, 640);
        shutDownRuntime();
    }
}

// The program is paused and newFrame is cleared before the break. Afterwards the key pressed
// beforehand must read as down, the frame flag must be set, the pause must be lifted and an
// activation must be requested.
TEST_F(ServicesInFrame, BreakpointReadsTheKeysAnew) {
    start(0);
    InputDevices& devices = *inputDevices();
    devices.newFrame = 0;
    runtimeState().paused = 1;
    input.press(30);
    std::string debugger;
    // The first hook reports an attached debugger and the second collects its output. For
    // breakpoint 0x1F that output is "BP" followed by the number in lowercase hex, "1f".
    platform::setDebuggerHooks({[] { return true; }, [&](std::string_view text) { debugger.append(text); }});
    debugBreakpoint(0x1F);
    EXPECT_EQ(debugger, "BP1f");
    EXPECT_TRUE(devices.keyIsDown(30));
    EXPECT_EQ(devices.newFrame, 1);
    EXPECT_EQ(runtimeState().paused, 0);
    EXPECT_EQ(systemTables().activateRequest, 1);
}

}  // namespace
