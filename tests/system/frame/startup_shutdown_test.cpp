// Start-up and program end over the scripted platform.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/core/error_slot.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/file_commands.h"
#include "runtime/files/ini_file.h"
#include "runtime/files/runtime_archives.h"
#include "runtime/input/input_devices.h"
#include "runtime/input/runtime_input.h"
#include "runtime/net/net_session.h"
#include "runtime/net/runtime_session.h"
#include "runtime/platform/files.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render2d/render2d.h"
#include "runtime/render2d/render_object.h"
#include "runtime/render3d/engine_3d.h"
#include "runtime/render3d/rainbows_3d.h"
#include "runtime/sound/sound_device.h"
#include "runtime/sound/sound_engines.h"
#include "runtime/system/program_entry.h"
#include "runtime/system/system_tables.h"
#include "tests/system/frame/program_fixture.h"

namespace {

// The start-up's font lookup finds no archive appended to the test program.
std::string noArchive() { return "Resource archive off, no trailer: " + platform::executablePath(); }

// Counts calls to both quit callbacks. Each loop pass resets it, because it is a global shared
// across passes.
int quitCalls = 0;
double onQuit() {
    ++quitCalls;
    return 0.0;
}
// Ends the program again from inside the quit callback. The runtime must therefore keep the
// callback from running a second time during the same end.
double onQuitThatEndsAgain() {
    ++quitCalls;
    terminateProgram();
}

// Both tables end with a null pair. The callback is found by the name KRV_ON_QUIT.
const ProgramFunction kQuitTable[] = {{onQuit, "KRV_ON_QUIT"}, {nullptr, nullptr}};
const ProgramFunction kReenteringQuitTable[] = {{onQuitThatEndsAgain, "KRV_ON_QUIT"}, {nullptr, nullptr}};

TEST_F(ProgramFrame, StartupBuildsEverythingInOrderAndEndStatusIsZero) {
    // The log text left in the folder is expected to be absent from logLines, so start-up begins
    // the log anew.
    std::ofstream(folder / "ErrorLog.txt") << "left from the last run\r\n";
    // The working directory is moved into the test folder first. The check in main that start-up
    // switched to the executable's folder then means something.
    std::filesystem::current_path(folder);
    bool ran = false;
    testProject().settings = standardSettings;
    // main runs inside WinMain after start-up, so every engine, device and archive must already
    // exist here. Its endProgram starts the shut-down that is checked after WinMain returns.
    testProject().main = [&] {
        ran = true;
        RuntimeState& rs = runtimeState();
        EXPECT_NE(renderObject(), nullptr);
        EXPECT_NE(engine3D(), nullptr);
        EXPECT_NE(netSession(), nullptr);
        EXPECT_NE(inputDevices(), nullptr);
        EXPECT_NE(soundDevice(), nullptr);
        EXPECT_NE(soundSlots(), nullptr);
        EXPECT_NE(mainArchive(), nullptr);
        EXPECT_NE(mediaArchive(), nullptr);
        EXPECT_EQ(rs.autoPause, 1);
        EXPECT_EQ(rs.window, renderObject()->window().handle());
        EXPECT_STREQ(rs.windowTitle.data, "Main Lumiset Test Program");
        auto* w = video.find(rs.window);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->title, "Main Lumiset Test Program");
        EXPECT_EQ(w->width, 640);
        EXPECT_EQ(w->height, 480);
        EXPECT_TRUE(w->shown);
        EXPECT_EQ(logLines(), (std::vector<std::string>{"Init GFX", noArchive(), "Init Finalized"}));
        std::filesystem::path exe = platform::executablePath();
        EXPECT_EQ(std::filesystem::current_path(), exe.parent_path());
        EXPECT_NE(netSession()->mutex, nullptr);
        {
            RuntimeLock lock(netSession()->mutex);
            EXPECT_EQ(int{netSession()->nextPlayerId}, 101);
            EXPECT_EQ(int{netSession()->stopFlag}, 1);
        }
        endProgram();
    };
    // The command line passed to WinMain is stored in systemTables and is still readable after the
    // shut-down.
    EXPECT_EQ(exitStatusOf([] { WinMain(nullptr, nullptr, "prog a", 1); }), 0);
    EXPECT_TRUE(ran);
    EXPECT_STREQ(systemTables().commandLine.data, "prog a");
    // Shut-down adds exactly one log line, clears the render object, the input devices, the window
    // handle and the 3D engine, and calls the end hook once.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Init GFX", noArchive(), "Init Finalized", "Shut down KRV"}));
    EXPECT_EQ(renderObject(), nullptr);
    EXPECT_EQ(inputDevices(), nullptr);
    EXPECT_EQ(runtimeState().window, 0u);
    EXPECT_EQ(engine3D(), nullptr);
    EXPECT_EQ(testProject().endHookCalls, 1);
}

// A game saves its slot, the player deletes it from the game's menu, the game
// reads its mod file: neither that iniOpen nor the program's end brings the
// slot back, and the mod file is not written.
TEST_F(ProgramFrame, ADeletedSaveStaysDeletedThroughIniOpenAndTheEnd) {
    testProject().settings = standardSettings;
    const std::string slot = (folder / "slot1.ini").string();
    const std::string mod = (folder / "items.ini").string();
    std::ofstream(mod, std::ios::binary) << "[items]\r\nitem1=Sword\r\n";
    testProject().main = [&] {
        iniOpen(RtString(slot.c_str()));
        iniWrite(RtString("player"), RtString("gold"), RtString("120"));
        // Saving first puts the slot on disk, so the deletion that follows has a real file to
        // remove.
        EXPECT_TRUE(currentIni().save());
        EXPECT_TRUE(deleteFile(RtString(slot.c_str())));
        iniOpen(RtString(mod.c_str()));
        EXPECT_STREQ(iniRead(RtString("items"), RtString("item1"), RtString("")).data, "Sword");
        endProgram();
    };
    EXPECT_EQ(exitStatusOf([] { WinMain(nullptr, nullptr, "", 1); }), 0);
    EXPECT_FALSE(std::filesystem::exists(slot));
    // The mod file is compared byte for byte, CRLF included, so any rewrite fails the test, even
    // one that keeps the same values.
    std::ifstream in(mod, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[items]\r\nitem1=Sword\r\n");
}

// No main is set here. Returning from main alone must still end with status zero, with the
// shut-down line last in the log.
TEST_F(ProgramFrame, MainThatReturnsEndsTheProgram) {
    testProject().settings = standardSettings;
    EXPECT_EQ(exitStatusOf([] { WinMain(nullptr, nullptr, "", 1); }), 0);
    EXPECT_EQ(logLines().back(), "Shut down KRV");
}

// With window creation refused, start-up logs the failure, skips main, and still shuts down with a
// nonzero status. The stderr line carries the reason the fake video gives.
TEST_F(ProgramFrame, FailedWindowEndsWithNonZeroStatusWithoutRunningTheProgram) {
    video.failWindowCreation = true;
    bool ran = false;
    testProject().settings = standardSettings;
    testProject().main = [&] { ran = true; };
    ::testing::internal::CaptureStderr();
    int status = exitStatusOf([] { WinMain(nullptr, nullptr, "", 1); });
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(err, "No window could be created: windows refused by the test\n") << "the user learns why";
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Init GFX", "No window could be created",
                                                    "Shut down KRV"}));
    EXPECT_EQ(renderObject(), nullptr);
}

TEST_F(ProgramFrame, CloseRequestTakenByTheStartupsPresentEndsTheProgram) {
    bool ran = false;
    testProject().settings = standardSettings;
    testProject().main = [&] { ran = true; };
    // A Close is queued on the first pump once a window handle exists. That pump falls within the
    // start-up's own present, so main must never run.
    video.onPump = [this](int) {
        if (runtimeState().window != 0 && video.pumps == 1)
            video.queue(runtimeState().window, platform::WindowEventType::Close);
    };
    EXPECT_EQ(exitStatusOf([] { WinMain(nullptr, nullptr, "", 1); }), 0);
    EXPECT_FALSE(ran) << "the program never runs after its window was closed";
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Init GFX", noArchive(), "Init Finalized", "Shut down KRV"}));
}

// A file of two bytes cannot hold an int32 of four, so the read fails fatally. The status is 1 and
// the stderr line names the file's full path.
TEST_F(ProgramFrame, FatalErrorOfAFileNamesTheFile) {
    testProject().settings = standardSettings;
    const std::string file = (folder / "scores.dat").string();
    std::ofstream(file) << "ab";
    testProject().main = [&] {
        openFileChannel(0, RtString(file.c_str()), 1);
        int32_t value = 0;
        channelReadInt32(0, value);
    };
    ::testing::internal::CaptureStderr();
    const int status = exitStatusOf([] { WinMain(nullptr, nullptr, "", 1); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "0003 no such file: " + file + "\n");
}

// The stderr line holds only the four-digit code and the message. currentLine is set to 7, but it
// does not appear in that line.
TEST_F(ProgramFrame, FatalErrorEndsWithStatusOneAndTheErrorText) {
    testProject().settings = standardSettings;
    testProject().main = [] {
        runtimeState().currentLine = 7;
        fatalError(kErrorOutOfBounds);
    };
    ::testing::internal::CaptureStderr();
    int status = exitStatusOf([] { WinMain(nullptr, nullptr, "", 1); });
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "0009 out of bounds\n");
}

// With debugFlag set, the end report follows the three start-up log lines. It is a heading and
// then four values, of which the last two are currentLine 12 and sourceTag 4.
TEST_F(ProgramFrame, EndReportWithDebugFlag) {
    testProject().settings = [] {
        standardSettings();
        runtimeState().debugFlag = 1;
        systemTables().sourceTag = 4;
    };
    testProject().main = [] {
        RuntimeState& rs = runtimeState();
        rs.currentLine = 10;
        rs.errorCode = 3;
        rs.errorLine = 10;
        rs.currentLine = 12;
        endProgram();
    };
    EXPECT_EQ(exitStatusOf([] { WinMain(nullptr, nullptr, "", 1); }), 0);
    std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 8),
              (std::vector<std::string>{"-End On Line", "0", "11", "12", "4"}));
}

// Each pass resets quitCallbackDone and the counter. It then checks that one WinMain run calls the
// callback once, even when the callback ends the program itself, and that a later terminateProgram
// does not call it again.
TEST_F(ProgramFrame, QuitCallbackRunsOnceEvenWhenItEndsTheProgramItself) {
    for (const ProgramFunction* table : {kQuitTable, kReenteringQuitTable}) {
        quitCalls = 0;
        systemTables().quitCallbackDone = 0;
        systemTables().programFunctions = table;
        testProject().settings = standardSettings;
        EXPECT_EQ(exitStatusOf([] { WinMain(nullptr, nullptr, "", 1); }), 0);
        EXPECT_EQ(quitCalls, 1);
        EXPECT_EQ(exitStatusOf([] { terminateProgram(); }), 0);
        EXPECT_EQ(quitCalls, 1);
    }
}

// A second shutDownRuntime must add no second shut-down line.
TEST_F(ProgramFrame, SecondShutDownDoesNothing) {
    standardSettings();
    ASSERT_EQ(runtimeStartup(nullptr, 1, "t"), 0);
    shutDownRuntime();
    shutDownRuntime();
    std::vector<std::string> lines = logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Shut down KRV"), 1);
}

// showCommand 0 starts the window hidden. hidePointer 1 hides the cursor, switches input to
// relative mode and leaves pointerShown at 0. No case starts fullscreen.
TEST_F(ProgramFrame, HiddenStartAndPointerSettings) {
    struct Case {
        int showCommand;
        int32_t hidePointer;
        bool shown, cursor, relative;
    };
    for (Case c : {Case{1, 0, true, true, false}, Case{0, 0, false, true, false},
                   Case{1, 1, true, false, true}}) {
        // The trace value is showCommand*10+hidePointer, which gives 10, 0 and 11 for the three
        // cases.
        SCOPED_TRACE(c.showCommand * 10 + c.hidePointer);
        standardSettings();
        runtimeState().hidePointer = c.hidePointer;
        ASSERT_EQ(runtimeStartup(nullptr, c.showCommand, "t"), 0);
        EXPECT_EQ(video.find(runtimeState().window)->shown, c.shown);
        EXPECT_EQ(renderObject()->window().fullscreen(), 0);
        EXPECT_EQ(input.cursorShown, c.cursor);
        EXPECT_EQ(input.relative, c.relative);
        EXPECT_EQ(inputDevices()->pointerShown, c.cursor ? 1 : 0);
        shutDownRuntime();
    }
}

// A refused fullscreen is logged between "Init GFX" and the archive line, and start-up goes on in
// a window.
TEST_F(ProgramFrame, FullscreenStartThatIsRefusedLogsAndRunsWindowed) {
    standardSettings();
    runtimeState().fullscreen = 1;
    video.fullscreenWorks = false;
    ASSERT_EQ(runtimeStartup(nullptr, 1, "t"), 0);
    EXPECT_EQ(renderObject()->window().fullscreen(), 0);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Init GFX", "No Fullscreen Mode available", noArchive(),
                                                    "Init Finalized"}));
}

// When the input layer fails to open, only a log line records it, and start-up still finishes.
TEST_F(ProgramFrame, MissingJoystickLayerIsLoggedAndStartupGoesOn) {
    standardSettings();
    input.openFails = true;
    ASSERT_EQ(runtimeStartup(nullptr, 1, "t"), 0);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Init GFX", "No DX_Input", noArchive(), "Init Finalized"}));
}

}  // namespace

namespace {

TEST_F(ProgramFrame, ShutDownClosesTheFileChannelsBeforeTheEndHook) {
    standardSettings();
    ASSERT_EQ(runtimeStartup(nullptr, 1, "t"), 0);
    std::string path = (folder / "channel.txt").string();
    ASSERT_NE(openFileChannel(2, RtString(path.c_str()), 0), 0);
    ASSERT_TRUE(fileChannels()[2].onDisk());
    bool closedFirst = false;
    // The hook records whether channel 2 has already left the disk. A true value shows that
    // shut-down closes the channels before it calls the end hook.
    testProject().endHook = [&] { closedFirst = !fileChannels()[2].onDisk(); };
    shutDownRuntime();
    EXPECT_TRUE(closedFirst);
    EXPECT_EQ(testProject().endHookCalls, 1);
}

}  // namespace

namespace {

// The end hook raises a fatal error. With terminateOnFatalError as the handler the process ends
// with status 1, the hook runs once, and the shut-down line appears only once.
TEST_F(ProgramFrame, FatalErrorInTheEndHookEndsOnceWithoutStartingTheShutDownAgain) {
    standardSettings();
    ASSERT_EQ(restart(), 0);
    int hookRuns = 0;
    testProject().endHook = [&] {
        ++hookRuns;
        fatalError(kErrorOutOfBounds);
    };
    runtimeServices().fatalHandler = terminateOnFatalError;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(exitStatusOf([] { endProgram(); }), 1);
    ::testing::internal::GetCapturedStderr();
    // The handler lives in the runtime services and outlives the test, so it is cleared before the
    // remaining checks.
    runtimeServices().fatalHandler = nullptr;
    EXPECT_EQ(hookRuns, 1);
    std::vector<std::string> lines = logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Shut down KRV"), 1);
    // What the interrupted shut-down left is released for the leak check.
    testProject().endHook = nullptr;
    // shuttingDown stays set after the interrupted shut-down. Clearing it lets this
    // shutDownRuntime run through and release everything.
    systemTables().shuttingDown = 0;
    shutDownRuntime();
    EXPECT_EQ(renderObject(), nullptr);
}

}  // namespace
