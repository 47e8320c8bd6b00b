// showScreen, waitForInput and the screen mode over the scripted platform.
#include <cmath>

#include "runtime/core/error_slot.h"
#include "runtime/input/input_commands.h"
#include "runtime/input/input_devices.h"
#include "runtime/input/runtime_input.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render2d/render2d.h"
#include "runtime/render2d/render_object.h"
#include "runtime/render3d/engine_3d.h"
#include "runtime/render3d/rainbows_3d.h"
#include "runtime/sound/sound_tables.h"
#include "runtime/system/frame_commands.h"
#include "runtime/system/program_entry.h"
#include "runtime/system/system_tables.h"
#include "tests/system/frame/program_fixture.h"

namespace {

// Fixture that starts the runtime with the standard settings under the title "Game" before each
// test, so every test begins inside a running program.
class FrameCommands : public ProgramFrame {
protected:
    void SetUp() override {
        ProgramFrame::SetUp();
        standardSettings();
        ASSERT_EQ(runtimeStartup(nullptr, 1, "Game"), 0);
        // Start-up sleeps too; clearing them here makes sleepsOf count only the sleeps of the
        // test's own commands.
        clock.sleeps.clear();
    }
    // Counts the recorded sleeps of exactly ms; for example, a wait without input records fifteen
    // sleeps of 5.
    size_t sleepsOf(int64_t ms) const { return std::count(clock.sleeps.begin(), clock.sleeps.end(), ms); }
};

// The keys held for a case, the Escape setting, and which of the two commands should end the
// program with them.
struct KeyExitCase {
    const char* name;
    std::vector<int> keys;
    uint8_t escapeEnds;
    bool endsInShowScreen;
    bool endsInWaitForInput;
};

TEST_F(FrameCommands, EscapeAndAltF4EndTheProgramWhereTheyShould) {
    const KeyExitCase cases[] = {
        {"Escape", {1}, 1, true, true},
        {"extended Escape", {129}, 1, true, true},
        {"Escape while it does not end", {1}, 0, false, false},
        {"Alt+F4", {56, 62}, 1, true, false},
        {"Alt+F4 even when Escape does not end", {56, 62}, 0, true, false},
        {"F4 alone", {62}, 1, false, false},
    };
    for (const KeyExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The keys of the previous case are still held otherwise.
        input.keys.fill(0);
        for (int k : c.keys) input.press(k);
        systemTables().escapeEndsProgram = c.escapeEnds;
        // The error code is set to 3 before each command, so the check can tell whether that
        // command keeps it or resets it.
        runtimeState().errorCode = 3;
        // exitStatusOf gives -1 when the command returns, so 0 means the command ended the
        // program.
        int status = exitStatusOf([] { waitForInput(); });
        EXPECT_EQ(status, c.endsInWaitForInput ? 0 : -1);
        if (c.endsInWaitForInput) {
            EXPECT_EQ(runtimeState().errorCode, 3);  // the wait keeps the code
            // The ended runtime must be started again before showScreen can run.
            ASSERT_EQ(restart(), 0);
        }
        // Set to 3 again, so that showScreen starts from the same code as the wait whether or not
        // a restart came between them.
        runtimeState().errorCode = 3;
        status = exitStatusOf([] { showScreen(); });
        EXPECT_EQ(status, c.endsInShowScreen ? 0 : -1);
        if (c.endsInShowScreen) {
            // Unlike the wait, the end through showScreen leaves the error code at 0.
            EXPECT_EQ(runtimeState().errorCode, 0);
            ASSERT_EQ(restart(), 0);
        }
    }
}

TEST_F(FrameCommands, WindowCloseEndsTheProgramFromThePump) {
    // The pump inside showScreen takes this Close event and ends the program with status 0.
    video.queue(runtimeState().window, platform::WindowEventType::Close);
    EXPECT_EQ(exitStatusOf([] { showScreen(); }), 0);
    EXPECT_EQ(logLines().back(), "Shut down KRV");
}

TEST_F(FrameCommands, ShowScreenPresentsAndRestoresThe2DState) {
    int swaps = video.swaps;
    OpenGLRainbows& r = *renderObject();
    // A changed alpha mode and a smaller viewport, which showScreen must undo: global alpha back
    // to 1 and the view back to the 640-wide window.
    r.setAlphaMode(-0.25);
    r.setViewport(10, 10, 20, 20);
    // After the frame this value must move to previousFrameTime, and a new frame time must be
    // taken.
    runtimeState().frameTime = 5.0;
    showScreen();
    EXPECT_EQ(video.swaps, swaps + 1);
    EXPECT_EQ(r.view().globalAlpha(), 1.0f);
    EXPECT_EQ(r.view().width(), 640);
    EXPECT_EQ(runtimeState().previousFrameTime, 5.0);
    EXPECT_NE(runtimeState().frameTime, 5.0);
    EXPECT_EQ(inputDevices()->newFrame, 1);
}

TEST_F(FrameCommands, TheViewportCommandEndsTheShadowPassBeforeItSetsTheView) {
    Rainbows3D& engine = *engine3D();
    // With the shadow pass on, setViewport must first end it; the check of width 20 shows the
    // command's view is set after the pass's whole-window view.
    engine.setShadowPass(1);
    setViewport(10, 10, 20, 20);
    EXPECT_EQ(engine.shadowPass, 0);
    // The end of the pass sets the whole window; the command's view comes after.
    EXPECT_EQ(renderObject()->view().width(), 20);
}

TEST_F(FrameCommands, PauseLoopSleepsUntilTheWindowIsActiveAgain) {
    RuntimeState& rs = runtimeState();
    video.queue(rs.window, platform::WindowEventType::FocusLost);
    // The pump takes the queued FocusLost, which pauses the program and adds " <pause>" to the
    // title.
    renderObject()->pumpMessages(nullptr);
    EXPECT_EQ(rs.paused, 1);
    EXPECT_EQ(video.find(rs.window)->title, "Game <pause>");
    // Clock time before the frame, to show the frame time is taken on entry and not after the
    // pause.
    double before = clock.nowMs;
    // Two pause passes, then the window comes back.
    int passes = 0;
    // The time hook moves the clock 0.25 ms per read and returns nanoseconds, so 2.5 ms reads as
    // 2500000.
    platform::setClockHooks({[this] {
                                 double t = clock.nowMs;
                                 clock.nowMs += 0.25;
                                 return static_cast<uint64_t>(t * 1.0e6);
                             },
                             [&, this](int64_t ms) {
                                 // Each sleep is recorded and moves the clock by its length, so
                                 // the pause's 100 ms sleeps show up as time passed.
                                 clock.sleeps.push_back(ms);
                                 clock.nowMs += static_cast<double>(ms);
                                 // Focus returns during the second 100 ms sleep; the count of
                                 // three below means the loop sleeps once more before it sees
                                 // that.
                                 if (ms == 100 && ++passes == 2) {
                                     video.queue(runtimeState().window, platform::WindowEventType::FocusGained);
                                 }
                             }});
    showScreen();
    EXPECT_EQ(sleepsOf(100), 3u);
    EXPECT_EQ(rs.paused, 0);
    EXPECT_EQ(video.find(rs.window)->title, "Game");
    EXPECT_LT(rs.frameTime, before + 1.0);  // taken on entry, before the pause
}

TEST_F(FrameCommands, ActivationRequestEndsThePauseLoop) {
    RuntimeState& rs = runtimeState();
    video.queue(rs.window, platform::WindowEventType::FocusLost);
    renderObject()->pumpMessages(nullptr);
    ASSERT_EQ(rs.paused, 1);
    // With an activation request set, the paused frame must end the pause at once: it prints
    // "activate" and "ok", makes no 100 ms sleep and clears the request.
    systemTables().activateRequest = 1;
    ::testing::internal::CaptureStdout();
    showScreen();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "activate\nok\n");
    EXPECT_EQ(sleepsOf(100), 0u);
    EXPECT_EQ(systemTables().activateRequest, 0);
    EXPECT_EQ(rs.paused, 0);
    EXPECT_EQ(video.find(rs.window)->title, "Game");
}

TEST_F(FrameCommands, WaitForInputWithoutInputEndsAfterFifteenPasses) {
    // With no input, every pass sleeps 5 ms, fifteen passes in all (75 ms).
    waitForInput();
    EXPECT_EQ(sleepsOf(5), 15u);
}

// act changes the fake input during the wait's first sleep; wakes says whether the wait then ends
// after that one sleep instead of all fifteen.
struct WakeCase {
    const char* name;
    std::function<void(platform::fake::FakeInput&)> act;
    bool wakes;
};

TEST_F(FrameCommands, WaitForInputWakesOnKeysMouseAndJoysticks) {
    using platform::fake::FakeInput;
    // Turns a setter of the first joystick's snapshot into an act.
    auto stick = [](std::function<void(platform::JoystickSnapshot&)> set) {
        return [set](FakeInput& in) { set(in.joysticks[0].state); };
    };
    const WakeCase cases[] = {
        {"key held", [](FakeInput& in) { in.press(30); }, true},
        {"key code 0", [](FakeInput& in) { in.press(0); }, true},
        {"mouse moved", [](FakeInput& in) { in.mouse.x = 50; }, true},
        {"left button", [](FakeInput& in) { in.mouse.left = true; }, true},
        {"middle button is not watched", [](FakeInput& in) { in.mouse.middle = true; }, false},
        {"moved along the clamped edge outside the window",
         [](FakeInput& in) {
             // Both this point and the start (700, 479) clamp to the same edge point of the
             // 640x480 window, so the runtime sees no move.
             in.mouse.x = 700;
             in.mouse.y = 900;
         },
         false},
        {"joystick button", stick([](auto& s) { s.buttons[31] = 0x80; }), true},
        {"axis at a tenth", stick([](auto& s) { s.axes[0] = 3276; }), false},
        {"axis just above a tenth", stick([](auto& s) { s.axes[1] = 3278; }), true},
        {"Z axis", stick([](auto& s) { s.axes[2] = -20000; }), true},
        {"RX axis is not watched", stick([](auto& s) { s.axes[3] = 32000; }), false},
        {"hat down", stick([](auto& s) { s.hats[0] = 18000; }), true},
        {"hat at an odd angle", stick([](auto& s) { s.hats[0] = 1000; }), false},
        {"button of a pad whose number is past the count",
         [](FakeInput& in) {
             // The first pad is pulled out and a second one appears after start-up, so its number
             // lies past the count the runtime took; its button must still wake the wait.
             in.joysticks[0].pulledOut = true;
             in.joysticks.push_back({"Late", {}, false});
             in.joysticks.back().state.buttons[0] = 0x80;
         },
         true},
    };
    for (const WakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh runtime, so the pad pushed below is there at start-up.
        shutDownRuntime();
        input = FakeInput{};
        input.joysticks.push_back({"Pad", {}, false});
        input.mouse.x = 700;  // outside: clamped to the right edge
        input.mouse.y = 479;
        ASSERT_EQ(restart(), 0);
        // The input arrives while the wait sleeps for the first time.
        int sleeps = 0;
        // Only the time hook moves the clock, 0.25 ms per read; the sleeps here do not move it.
        platform::setClockHooks({[this] { return static_cast<uint64_t>((clock.nowMs += 0.25) * 1.0e6); },
                                 [&](int64_t) {
                                     // The case's input comes only with the first sleep, so a wake
                                     // shows up as a sleep count of exactly 1.
                                     if (++sleeps == 1) c.act(input);
                                 }});
        waitForInput();
        EXPECT_EQ(sleeps, c.wakes ? 1 : 15);
        // Puts back the fixture's clock hooks, whose sleeps move the clock, for the next case and
        // the tear-down.
        clock.install();
    }
}

TEST_F(FrameCommands, WaitForInputSleepsAsOneWaitForTheNextEvent) {
    // With event waits on, the fifteen 5 ms passes become a single wait for the next event, of
    // their whole 75 ms.
    video.waitsForEvents = true;
    waitForInput();  // nothing happens: the 75 ms of the passes in one wait
    ASSERT_EQ(video.waits.size(), 1u);
    EXPECT_EQ(video.waits[0], 75);
    EXPECT_EQ(sleepsOf(5), 0u);

    // An event that is not input after 20 ms: a pass, then the rest of the time.
    video.waits.clear();
    // The first wait ends after 20 ms on an event that is not input; one pass runs, then it waits
    // out the rest, 75 − 20 = 55 ms less the time that pass took.
    video.onWait = [&](int ms) { clock.nowMs += video.waits.size() == 1 ? 20.0 : ms; };
    waitForInput();
    ASSERT_EQ(video.waits.size(), 2u);
    EXPECT_GT(video.waits[1], 50);
    EXPECT_LE(video.waits[1], 55);

    // A key pressed during the wait ends it with the pass the event wakes.
    video.waits.clear();
    // A key pressed during the first wait ends the wait without a second one.
    video.onWait = [&](int) {
        clock.nowMs += 10.0;
        input.press(30);
    };
    waitForInput();
    EXPECT_EQ(video.waits.size(), 1u);
}

// A frame of the usual loop pumps the events once, after the present's wait;
// a wait that an event ends pumps once more, for what woke it.
TEST_F(FrameCommands, AFramePumpsOnceAndAWokenWaitOnceMore) {
    // showScreen pumps once; waitForInput with nothing happening adds no pump and makes one wait
    // of 75 ms.
    video.waitsForEvents = true;
    int pumps = video.pumps;
    showScreen();
    EXPECT_EQ(video.pumps, pumps + 1);
    pumps = video.pumps;
    waitForInput();  // nothing happens
    EXPECT_EQ(video.pumps, pumps);
    EXPECT_EQ(video.waits, (std::vector<int>{75}));

    video.waits.clear();
    // A key pressed during the wait wakes it, and the extra pump takes in the key, so keyDown(30)
    // reads 1 afterwards.
    video.onWait = [&](int) {
        clock.nowMs += 10.0;
        input.press(30);
    };
    showScreen();
    pumps = video.pumps;
    waitForInput();
    EXPECT_EQ(video.pumps, pumps + 1);
    EXPECT_EQ(keyDown(30), 1);
    // Later waits would press the key again otherwise.
    video.onWait = nullptr;
}

TEST_F(FrameCommands, WaitForInputPollsInStepsWhileAJoystickOrTheMusicLoopNeedsIt) {
    video.waitsForEvents = true;
    // A music loop end that is set makes the wait poll in 5 ms steps even with event waits on; it
    // is set back to 0 afterwards.
    soundTables().musicLoopEnd = 1.0e9;  // a looping music, due in the far future
    waitForInput();
    EXPECT_EQ(sleepsOf(5), 15u);
    soundTables().musicLoopEnd = 0.0;

    // The new joystick is seen only by a fresh start-up, and with a joystick there the wait polls
    // instead of waiting for events.
    shutDownRuntime();
    input.joysticks.push_back({"Pad", {}, false});
    ASSERT_EQ(restart(), 0);
    // Drops the sleeps made by the restart.
    clock.sleeps.clear();
    waitForInput();
    EXPECT_EQ(sleepsOf(5), 15u);
    EXPECT_TRUE(video.waits.empty());
}

TEST_F(FrameCommands, WaitForInputWakesWhenAKeyTheFrameSawDownIsLetGo) {
    // Once the frame has read the key down, its release is news: the wait ends with no sleep.
    input.press(38);
    EXPECT_EQ(keyDown(38), 1);  // the frame reads it down
    input.release(38);
    waitForInput();
    EXPECT_EQ(sleepsOf(5), 0u);
    EXPECT_EQ(keyDown(38), 0);  // the next frame reads it up
    waitForInput();  // nothing down or let go since: the full wait
    EXPECT_EQ(sleepsOf(5), 15u);
}

// A button that goes down after the frame read the mouse (a tap that the
// present's pump took in) ends the wait at once: the next frame reads it
// before a pump of the wait would take the tap away. One the frame saw down
// is no news.
TEST_F(FrameCommands, WaitForInputWakesAtOnceForAButtonTheFrameDidNotSeeDown) {
    // The same steps run for the left button and for the right one.
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        int x = 0, y = 0, button1 = 0, button2 = 0;
        mouseState(x, y, button1, button2);  // the frame reads both up
        (left ? input.mouse.left : input.mouse.right) = true;
        clock.sleeps.clear();
        waitForInput();
        EXPECT_EQ(sleepsOf(5), 0u);
        mouseState(x, y, button1, button2);  // the next frame reads it down
        EXPECT_EQ(left ? button1 : button2, 1);
        clock.sleeps.clear();
        waitForInput();
        EXPECT_EQ(sleepsOf(5), 15u);
        // Both buttons go up and are read, so the next round starts with both read up.
        input.mouse.left = input.mouse.right = false;
        mouseState(x, y, button1, button2);
    }
}

TEST_F(FrameCommands, SetScreenModeKeepsThePointerAndShowsFiveFrames) {
    RuntimeState& rs = runtimeState();
    // The hidden pointer must stay hidden across the mode change, with relative mouse mode kept
    // on.
    inputDevices()->setPointerShown(false);
    int swaps = video.swaps;
    // The new mode shows five frames, and the width of 800 reaches the runtime state, the render
    // window and the fake window.
    setScreenMode(800, 600, 0);
    EXPECT_EQ(video.swaps, swaps + 5);
    EXPECT_EQ(rs.screenWidth, 800);
    EXPECT_EQ(renderObject()->window().width(), 800);
    EXPECT_EQ(video.find(rs.window)->width, 800);
    EXPECT_EQ(inputDevices()->pointerShown, 0);
    EXPECT_TRUE(input.relative);
    // Going fullscreen keeps the same window handle in the runtime and the render object.
    setScreenMode(640, 480, 1);
    EXPECT_TRUE(video.find(rs.window)->fullscreen);
    EXPECT_EQ(rs.window, renderObject()->window().handle());
}

TEST_F(FrameCommands, ScreenModeFramesGoOutBackToBackAndTheProgramsFramesKeepTheirSchedule) {
    const double period = renderObject()->frameLimiter().period();
    ASSERT_GT(period, 10.0);
    showScreen();
    // The first frame sets the schedule; the second must sleep for its time, which proves the
    // limiter runs.
    showScreen();  // the schedule runs: this one waits
    ASSERT_FALSE(clock.sleeps.empty());
    clock.sleeps.clear();

    const double due = renderObject()->frameLimiter().due();
    int swaps = video.swaps;
    // The five frames of the mode change make no sleep and leave the limiter's period and due time
    // as they were.
    setScreenMode(640, 480, 0);
    EXPECT_EQ(video.swaps, swaps + 5);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(renderObject()->frameLimiter().period(), period);
    EXPECT_EQ(renderObject()->frameLimiter().due(), due);

    showScreen();  // the program's next frame waits for its time as before
    EXPECT_FALSE(clock.sleeps.empty());
    // The program's next frame is due exactly one period after the due time from before the mode
    // change.
    EXPECT_EQ(renderObject()->frameLimiter().due(), due + period);
}

TEST_F(FrameCommands, EscapeSettingTreatsNaNAsSet) {
    // Any value other than 0.0 gives 1, including -2 and NaN.
    for (auto [value, expected] : {std::pair{0.0, 0}, {1.0, 1}, {-2.0, 1}, {std::nan(""), 1}}) {
        setEscapeEndsProgram(value);
        EXPECT_EQ(systemTables().escapeEndsProgram, expected);
    }
}

// Counts the calls of the program's message function.
int messages = 0;
double onWin32Message() {
    ++messages;
    return 0.0;
}
// The program function table pairs the function with its name and ends with a null entry.
const ProgramFunction kMessageTable[] = {{onWin32Message, "KRV_WIN32_MSG"}, {nullptr, nullptr}};

TEST_F(FrameCommands, ProgramMessageHookRunsBeforeEachWindowEvent) {
    RuntimeState& rs = runtimeState();
    // Before any lookup no callback is found and the lookup state is 0.
    EXPECT_EQ(resolveWin32MessageCallback(), nullptr);
    EXPECT_EQ(systemTables().win32MessageLookup, 0);
    // The test puts the lookup state at -1 with the table installed; after the frame the state
    // reads 1 and the function ran once for each of the two queued events.
    systemTables().win32MessageLookup = -1;
    systemTables().programFunctions = kMessageTable;
    messages = 0;
    video.queue(rs.window, platform::WindowEventType::Exposed);
    video.queue(rs.window, platform::WindowEventType::Other);
    showScreen();
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(systemTables().win32MessageLookup, 1);
}

}  // namespace

namespace {

TEST_F(FrameCommands, WaitForKeyReturnsOnANewKeyNotOnOneHeldBefore) {
    // Key 31 is let go at the twentieth pump and key 30 is pressed at the fortieth; waitForKey
    // must return only after that new press.
    input.press(31);  // held from before: must be let go first
    int first = video.pumps;
    int pressedAt = -1;
    video.onPump = [&](int pump) {
        if (pump == first + 20) input.release(31);
        if (pump == first + 40) {
            input.press(30);
            pressedAt = pump;
        }
    };
    waitForKey();
    EXPECT_EQ(pressedAt, first + 40);
    video.onPump = nullptr;
}

TEST_F(FrameCommands, WaitForMouseWaitsForAWholeClickAndSeesTheRelease) {
    // Left is let go at pump 5 and right pressed at pump 30 and let go at pump 35; the wait
    // returns at that release.
    input.mouse.left = true;  // held from before: must be let go first
    int first = video.pumps;
    int releasedAt = -1;
    video.onPump = [&](int pump) {
        if (pump == first + 5) input.mouse.left = false;
        if (pump == first + 30) input.mouse.right = true;
        if (pump == first + 35) {
            input.mouse.right = false;
            releasedAt = pump;
        }
    };
    waitForMouse();
    EXPECT_EQ(releasedAt, first + 35);
    EXPECT_EQ(video.pumps, first + 35);  // returned at the release
    video.onPump = nullptr;
}

}  // namespace
