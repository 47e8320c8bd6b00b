// The input object and the input commands over the scripted input backend.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/input/input_commands.h"
#include "runtime/input/input_devices.h"
#include "runtime/input/runtime_input.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render2d/render_object.h"
#include "tests/system/frame/program_fixture.h"

namespace {

// Tests the runtime's keyboard, mouse and joystick commands by setting state on the scripted
// backend held in `input` and reading it back through the commands. The fixture's SetUp gives each
// test a started runtime with standard settings, and `devices()` reaches the live input object
// that the commands read. Keys are set-one codes and typed text passes through a queue, so several
// tests type ahead and then drain it with `typedKey` until it returns an empty string. Joystick
// tests add pads through `addJoystick`. Tests that switch the render object to portrait switch it
// back before they end.
class InputCommands : public ProgramFrame {
protected:
    void SetUp() override {
        ProgramFrame::SetUp();
        standardSettings();
        // ASSERT here stops the test before its body if the runtime fails to start, so no test
        // runs without input devices.
        ASSERT_EQ(restart(), 0);
    }
    InputDevices& devices() { return *inputDevices(); }
    // Restarts the runtime after the pad is appended, so the test starts with the pad already in
    // place, with or without force feedback.
    void addJoystick(const platform::JoystickSnapshot& state, bool forceFeedback = false) {
        input.joysticks.push_back({"Pad", state, forceFeedback});
        shutDownRuntime();
        ASSERT_EQ(restart(), 0);
    }
};

// Extended keys map to their base set-one code plus 128: keypad Enter 88 gives 28+128=156, right
// Alt 230 gives 56+128=184 and cursor up 82 gives 72+128=200. Zero, negative and huge scancodes
// all give 0.
TEST(KeyMap, ScancodesBecomeSetOneCodesWithExtendedKeysAbove128) {
    struct Case {
        int scancode, code;
    };
    // USB usage numbers of the keys.
    const Case cases[] = {
        {41, 1},     // Escape
        {4, 30},     // A
        {29, 44},    // Z
        {28, 21},    // Y
        {40, 28},    // Enter
        {226, 56},   // left Alt
        {61, 62},    // F4
        {88, 156},   // keypad Enter
        {230, 184},  // right Alt
        {82, 200},   // cursor up
        {76, 211},   // Delete
        {227, 219},  // left logo key
        {0, 0},      // unknown
        {-1, 0},     // out of range
        {100000, 0},
    };
    for (Case c : cases) {
        // Puts the scancode of a failing case in the message, because the table has no names of
        // its own.
        SCOPED_TRACE(c.scancode);
        EXPECT_EQ(platform::keyCodeForScancode(c.scancode), c.code);
    }
}

// The named codes are those the platform reports for the keys (USB usage
// numbers here, as SDL gives them).
TEST(KeyMap, NamedCodesAreThoseOfTheirKeys) {
    struct Case {
        uint8_t named;
        int scancode;
    };
    const Case cases[] = {
        {kKeyEscape, 41}, {kKeyEnter, 40}, {kKeySpace, 44}, {kKeyBackspace, 42}, {kKeyTab, 43},
        {kKeyPadEnter, 88}, {kKeyLeftShift, 225}, {kKeyRightShift, 229}, {kKeyLeftControl, 224},
        {kKeyRightControl, 228}, {kKeyLeftAlt, 226}, {kKeyRightAlt, 230}, {kKeyInsert, 73},
        {kKeyDelete, 76}, {kKeyHome, 74}, {kKeyEnd, 77}, {kKeyPageUp, 75}, {kKeyPageDown, 78},
        {kKeyUp, 82}, {kKeyDown, 81}, {kKeyLeft, 80}, {kKeyRight, 79},
        {kKey1, 30}, {kKey2, 31}, {kKey3, 32}, {kKey4, 33}, {kKey5, 34}, {kKey6, 35}, {kKey7, 36},
        {kKey8, 37}, {kKey9, 38}, {kKey0, 39},
        {kKeyA, 4}, {kKeyB, 5}, {kKeyC, 6}, {kKeyD, 7}, {kKeyE, 8}, {kKeyF, 9}, {kKeyG, 10},
        {kKeyH, 11}, {kKeyI, 12}, {kKeyJ, 13}, {kKeyK, 14}, {kKeyL, 15}, {kKeyM, 16}, {kKeyN, 17},
        {kKeyO, 18}, {kKeyP, 19}, {kKeyQ, 20}, {kKeyR, 21}, {kKeyS, 22}, {kKeyT, 23}, {kKeyU, 24},
        {kKeyV, 25}, {kKeyW, 26}, {kKeyX, 27}, {kKeyY, 28}, {kKeyZ, 29},
        {kKeyF1, 58}, {kKeyF2, 59}, {kKeyF3, 60}, {kKeyF4, 61}, {kKeyF5, 62}, {kKeyF6, 63},
        {kKeyF7, 64}, {kKeyF8, 65}, {kKeyF9, 66}, {kKeyF10, 67}, {kKeyF11, 68}, {kKeyF12, 69},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.scancode);
        EXPECT_EQ(platform::keyCodeForScancode(c.scancode), c.named);
    }
}

// A key held when another window takes the focus may be let go there, unseen.
TEST_F(InputCommands, EveryKeyReadsUpWhileTheWindowLacksTheFocus) {
    // 30 is the set-one code of A. Losing the focus hides the key without forgetting it, so it
    // reads down again once the focus returns.
    input.press(30);
    EXPECT_EQ(keyDown(30), 1);
    EXPECT_EQ(keyDown(31), 0);
    input.focused = false;
    EXPECT_EQ(keyDown(30), 0);
    input.focused = true;
    EXPECT_EQ(keyDown(30), 1) << "still held when the focus came back";
    input.release(30);
    EXPECT_EQ(keyDown(30), 0);
}

TEST_F(InputCommands, TypedKeyYieldsAHeldKeyOnce) {
    EXPECT_STREQ(typedKey().data, "");
    input.press(30);
    EXPECT_STREQ(typedKey().data, "a");
    input.press(30);  // still down: the platform's key repeat
    EXPECT_STREQ(typedKey().data, "");
    input.release(30);
    EXPECT_STREQ(typedKey().data, "");
    // 42 is left Shift, so A held with Shift types upper case.
    input.press(42);
    input.press(30);
    EXPECT_STREQ(typedKey().data, "A");
    // Every held key is let go and one read's result is thrown away, so the space that follows is
    // the only key left to type.
    input.keys.fill(0);
    typedKey();
    input.press(57);
    EXPECT_STREQ(typedKey().data, " ");
}

// Taps every key of `text` (lower-case letters, digits, space; an upper-case
// letter with Shift down) before anyone reads the keyboard.
void typeAhead(platform::fake::FakeInput& in, const std::string& text) {
    for (char c : text) {
        // Upper case is found as its lower-case key plus 32, so 'H' (72) searches for 'h' (104).
        const bool upper = c >= 'A' && c <= 'Z';
        const char plain = upper ? static_cast<char>(c + 32) : c;
        int code = 1;
        while (code < 256 && in.keyCharacter(code, false) != plain) ++code;
        ASSERT_LT(code, 256) << c;
        if (upper) in.press(42);
        in.tap(code);
        if (upper) in.release(42);
    }
}

std::string typedSoFar() {
    std::string line;
    // Reads until an empty result, which leaves the queue empty for the next check.
    for (RtString c = typedKey(); c.length > 0; c = typedKey()) line += c.data;
    return line;
}

TEST_F(InputCommands, TypedKeyKeepsEveryPressInOrderHoweverSeldomItIsRead) {
    for (const char* text : {"hello from alice", "aa bb cc", "fast typing 20", "Hello World", "zz"}) {
        SCOPED_TRACE(text);
        typeAhead(input, text);
        EXPECT_EQ(typedSoFar(), text);
    }
    // Keys without a character (Shift, cursor keys, F1) are passed over.
    input.tap(200);
    input.tap(30);
    input.tap(59);
    input.tap(48);
    EXPECT_EQ(typedSoFar(), "ab");
}

TEST_F(InputCommands, TypedKeyTakesShiftAsItWasAtThePress) {
    input.press(42);
    input.tap(35);  // h
    input.release(42);
    input.tap(23);  // i
    // Right Shift, pressed after both taps, must change neither letter already queued.
    input.press(54);  // right Shift
    EXPECT_STREQ(typedKey().data, "H");
    EXPECT_STREQ(typedKey().data, "i");
    EXPECT_STREQ(typedKey().data, "");
}

TEST_F(InputCommands, TypedKeyGivesWhatTheLayoutTypedAsUtf8OnceEach) {
    // In text mode the characters come from the layout's text rather than the key table, so code
    // 26 types u-umlaut and not w.
    input.textInput = true;
    input.tap(26, "\xC3\xBC");  // a German layout's u-umlaut
    input.press(42);
    input.tap(39, ":");  // shifted punctuation
    input.release(42);
    input.tap(13);  // a dead key: nothing yet...
    input.tap(18, "\xC3\xA9");  // ...then the letter it made
    // The six bytes are two three-byte UTF-8 characters and come out as two separate results.
    input.tap(0, "\xE6\x97\xA5\xE6\x9C\xAC");  // an input method's word, one character at a time
    // Backspace (14) and Enter (28) still type "\b" and "\n" although they bring no text.
    input.tap(14);
    input.tap(41, "`");
    input.tap(28);
    input.press(30, "a");
    input.press(30, "a");  // the keyboard's auto-repeat
    // Ten reads in all: the repeated press adds nothing, so the last read is empty.
    const std::vector<std::string> expected = {"\xC3\xBC", ":", "\xC3\xA9", "\xE6\x97\xA5", "\xE6\x9C\xAC",
                                               "\b", "`", "\n", "a", ""};
    for (const std::string& e : expected) {
        const RtString got = typedKey();
        EXPECT_EQ(std::string(got.data, got.length), e);
    }
}

TEST_F(InputCommands, PressesBeforeALineInputAreNotTheLines) {
    typeAhead(input, "stale");
    // Drops everything typed so far, so a line read that starts now sees none of it.
    devices().discardTypedText();
    EXPECT_STREQ(typedKey().data, "");
}

// A reset of the runtime, or its start, begins with no key of an earlier run.
TEST_F(InputCommands, KeysNoOneTookAreNotTheNextRunsAfterAReset) {
    for (const bool typedBeforeTheReset : {true, false}) {
        SCOPED_TRACE(typedBeforeTheReset ? "typed while the devices were open" : "typed while none were");
        // The first pass types before the reset and the second pass types after it, while no
        // devices are open.
        if (typedBeforeTheReset) typeAhead(input, "stale");
        resetRuntime();
        if (!typedBeforeTheReset) typeAhead(input, "stale");
        standardSettings();
        ASSERT_EQ(restart(), 0);
        EXPECT_STREQ(typedKey().data, "");
        KeyStroke stroke;
        // The keystroke queue is empty too, not only the typed text.
        EXPECT_FALSE(takeKeyStroke(stroke));
        // A fresh tap of b (48) shows the queue still works after the restart.
        input.tap(48);
        EXPECT_STREQ(typedKey().data, "b");
    }
}

TEST_F(InputCommands, KeyCharactersOfTheFixedCodes) {
    struct Case {
        int code;
        char c;
    };
    // Backspace gives 8; both Enter keys (28, 156) give 10; Control, Shift, Caps Lock, 221 and
    // Escape give 0.
    for (Case c : {Case{14, 8}, Case{28, 10}, Case{156, 10}, Case{29, 0}, Case{42, 0}, Case{58, 0},
                   Case{221, 0}, Case{16, 'q'}, Case{1, 0}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(devices().keyChar(c.code), c.c);
    }
}

TEST_F(InputCommands, MouseStateClampsAndStoresThePosition) {
    struct Case {
        int32_t storedX, storedY;
        int32_t portrait;
        int x, y;
        int32_t keptX, keptY;
    };
    // The screen is 640 by 480. In portrait x is the stored y and y is 639 minus the stored x, so
    // (10, 20) reads (20, 629) while the stored position stays as it was. Out-of-range positions
    // are clamped and stored back clamped.
    const Case cases[] = {
        {-5, 900, 0, 0, 479, 0, 479},
        {10, 20, 1, 20, 629, 10, 20},
        {640, 480, 0, 639, 479, 639, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedX);
        devices().pointerShown = 0;  // relative: the stored position stands
        devices().mouseX = c.storedX;
        devices().mouseY = c.storedY;
        renderObject()->setPortrait(c.portrait != 0);
        int x = -1, y = -1, b1 = -1, b2 = -1;
        mouseState(x, y, b1, b2);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(devices().mouseX, c.keptX);
        EXPECT_EQ(devices().mouseY, c.keptY);
        EXPECT_EQ(b1, 0);
    }
    // Restores landscape so that later tests start unrotated.
    renderObject()->setPortrait(false);
}

TEST_F(InputCommands, MouseAxesTable) {
    // Axes 0 and 1 read the difference from the stored position: 110-100=10 and 95-100=-5. The
    // wheel's 3 reads as 1.
    devices().mouseX = 100;
    devices().mouseY = 100;
    input.mouse.x = 110;
    input.mouse.y = 95;
    input.mouse.wheel = 3;
    input.mouse.right = true;
    devices().newFrame = 1;
    struct Case {
        int n, value;
    };
    // With only the right button held, axis 4 reads 1; axes 5 and 6 and the out-of-range -1 read
    // 0.
    for (Case c : {Case{0, 10}, Case{1, -5}, Case{2, 1}, Case{3, 0}, Case{4, 1}, Case{5, 0},
                   Case{6, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(mouseAxis(c.n), c.value);
    }
}

TEST_F(InputCommands, LaterPollsInAFrameRepeatTheFirstMovement) {
    // A hidden pointer puts the mouse in relative mode, so the platform's dx and dy are the
    // movement.
    devices().setPointerShown(false);
    input.mouse.dx = 4;
    input.mouse.dy = -2;
    input.mouse.wheel = -7;
    devices().newFrame = 1;
    int32_t x = devices().mouseX;
    EXPECT_EQ(mouseAxis(0), 4);
    EXPECT_EQ(mouseAxis(1), -2);
    // A wheel of -7 reads -1.
    EXPECT_EQ(mouseAxis(2), -1);
    // The stored position moves by dx exactly once.
    EXPECT_EQ(devices().mouseX, x + 4);
}

TEST_F(InputCommands, ShowingThePointerPutsItWhereTheProgramThinksItIs) {
    devices().setPointerShown(false);
    EXPECT_FALSE(input.cursorShown);
    EXPECT_TRUE(input.relative);
    EXPECT_EQ(devices().mouseCooperation, kCooperationHidden);
    setMousePosition(33, 44);
    // Showing the pointer warps the platform pointer to the stored (33, 44) and leaves relative
    // mode.
    showPointer(std::nan(""));
    EXPECT_TRUE(input.cursorShown);
    EXPECT_FALSE(input.relative);
    ASSERT_FALSE(input.warps.empty());
    EXPECT_EQ(input.warps.back(), (std::array<int, 2>{33, 44}));
    EXPECT_EQ(devices().mouseCooperation, kCooperationShown);
}

TEST_F(InputCommands, SelectMouse) {
    // -3 is kept as it is, while 0, 1 and 5 all select mouse 0, because only one mouse is counted.
    for (auto [n, selected] : {std::pair{-3, -3}, {0, 0}, {1, 0}, {5, 0}}) {
        selectMouse(n);
        EXPECT_EQ(devices().selectedMouse, selected);
    }
    EXPECT_EQ(mouseCount(), 1);
}

TEST_F(InputCommands, JoystickAxesAndHats) {
    platform::JoystickSnapshot s;
    s.axes[0] = 32767;
    // -32768 reads exactly -1.0, not slightly less, so the scale is clamped at both ends.
    s.axes[1] = -32768;
    s.axes[2] = 16384;
    s.axes[5] = -100;
    // Hats are in hundredths of a degree: 18000 is straight down, so hat X is 0 and hat Y is 1.
    s.hats[0] = 18000;
    addJoystick(s);
    EXPECT_DOUBLE_EQ(joystickX(0), 1.0);
    EXPECT_DOUBLE_EQ(joystickY(0), -1.0);
    EXPECT_NEAR(joystickZ(0), 16384 / 32767.0, 1e-12);
    EXPECT_NEAR(joystickRZ(0), -100 / 32767.0, 1e-12);
    EXPECT_DOUBLE_EQ(joystickHatX(0), 0.0);
    EXPECT_DOUBLE_EQ(joystickHatY(0), 1.0);
    EXPECT_DOUBLE_EQ(joystickX(256), 1.0);  // the low byte picks the joystick
    EXPECT_DOUBLE_EQ(joystickX(1), 0.0);    // no such joystick reads zero
    EXPECT_DOUBLE_EQ(joystickCount(), 1.0);
    // In portrait X still reads 1.0 and Y turns from -1.0 to 1.0.
    renderObject()->setPortrait(true);
    EXPECT_DOUBLE_EQ(joystickX(0), 1.0);
    EXPECT_DOUBLE_EQ(joystickY(0), 1.0);
    renderObject()->setPortrait(false);
}

TEST_F(InputCommands, HatTables) {
    struct Case {
        uint32_t pov;
        double x, y;
    };
    // Eight directions clockwise from 0 at the top, where y -1 is up. 0xFFFFFFFF is centred, and
    // 1000, which is none of the eight, also reads centred.
    const Case cases[] = {{0, 0, -1},     {4500, 1, -1},  {9000, 1, 0},   {13500, 1, 1},
                          {18000, 0, 1},  {22500, -1, 1}, {27000, -1, 0}, {31500, -1, -1},
                          {0xFFFFFFFFu, 0, 0}, {1000, 0, 0}};
    platform::JoystickSnapshot s;
    addJoystick(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pov);
        input.joysticks[0].state.hats[0] = c.pov;
        EXPECT_EQ(joystickHatX(0), c.x);
        EXPECT_EQ(joystickHatY(0), c.y);
    }
}

TEST_F(InputCommands, JoystickStateTruncatesToWholeSteps) {
    struct Case {
        int32_t x;
        double expected;
    };
    platform::JoystickSnapshot s;
    s.buttons[1] = 0x80;
    addJoystick(s);
    // The threshold is 30000 either way: 30000 reads 1 and -30000 reads -1, while 29999 and -29999
    // read 0.
    for (Case c : {Case{29999, 0}, Case{-30000, -1}, Case{30000, 1}, Case{-29999, 0}}) {
        input.joysticks[0].state.axes[0] = c.x;
        double x, y, b1, b2;
        joystickState(x, y, b1, b2);
        EXPECT_EQ(x, c.expected);
        EXPECT_EQ(b1, 0);
        // The second button's raw 0x80 is passed through as it is.
        EXPECT_EQ(b2, 0x80);
    }
}

TEST_F(InputCommands, JoystickNamesAndMissingJoysticks) {
    platform::JoystickSnapshot s;
    addJoystick(s);
    EXPECT_STREQ(joystickName(0).data, "Pad");
    EXPECT_STREQ(joystickName(-1).data, "");
    EXPECT_STREQ(joystickName(1).data, "");
    JoystickState untouched;
    untouched.lX = 77;
    // Slot 2 returns 0 and leaves the struct untouched (lX stays 77); slot 1 returns 1 and zeroes
    // it.
    EXPECT_EQ(devices().pollJoystick(untouched, 2), 0);
    EXPECT_EQ(untouched.lX, 77);
    EXPECT_EQ(devices().pollJoystick(untouched, 1), 1);  // the second slot reads zero
    EXPECT_EQ(untouched.lX, 0);
}

// The commands follow the pads as they come and go in a running program: a
// one-player game reading pad 0 has it back once it is plugged in again.
TEST_F(InputCommands, PadsComeAndGoWhileTheProgramRuns) {
    platform::JoystickSnapshot s;
    s.axes[0] = 30000;
    addJoystick(s);
    // Pads pushed straight onto the backend, without a restart, are counted at once.
    input.joysticks.push_back({"Second", s, true});
    input.joysticks.push_back({"Third", s, false});
    EXPECT_DOUBLE_EQ(joystickCount(), 3.0);

    // Pad 0 is pulled out but keeps its slot, so pad 2 stays "Third".
    input.joysticks[0].pulledOut = true;
    double x = 9, y = 9, b1 = 9, b2 = 9;
    joystickState(x, y, b1, b2);
    EXPECT_EQ(x, 0.0) << "a pad away reads zero at its number";
    EXPECT_DOUBLE_EQ(joystickCount(), 2.0);
    EXPECT_STREQ(joystickName(0).data, "");
    EXPECT_STREQ(joystickName(2).data, "Third") << "the others keep their numbers";
    EXPECT_NEAR(joystickX(2), 30000 / 32767.0, 1e-12);
    // Pad 1 has force feedback, so this rumble is recorded as one force even while pad 0 is away.
    joystickRumble(1, 100.0, 1.0, 0.0);
    EXPECT_EQ(input.forces.size(), 1u);

    // Plugging pad 0 back in returns its 30000, which reads 1.0 through joystickState.
    input.joysticks[0].pulledOut = false;
    joystickState(x, y, b1, b2);
    EXPECT_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(joystickCount(), 3.0);
}

TEST_F(InputCommands, RumbleClampsAndReusesTheDevice) {
    platform::JoystickSnapshot s;
    addJoystick(s, true);
    // 2.0 is clamped to 1.0, giving dirX 32767. -0.5 gives -16383 and NaN gives 0. The call on the
    // missing pad 3 adds no force, so three are recorded.
    joystickRumble(0, 250.0, 2.0, 0.0);
    joystickRumble(0, 100.0, -0.5, 0.5);
    joystickRumble(0, 100.0, std::nan(""), 1e30);
    joystickRumble(3, 100.0, 1.0, 1.0);  // no such joystick
    ASSERT_EQ(input.forces.size(), 3u);
    EXPECT_EQ(input.forces[0].magnitude, 5000);
    EXPECT_EQ(input.forces[0].dirX, 32767);
    EXPECT_EQ(input.forces[0].dirY, 0);
    EXPECT_EQ(input.forces[0].durationMs, 250u);
    EXPECT_EQ(input.forces[0].iterations, 1);
    EXPECT_EQ(input.forces[1].magnitude, 2500);
    EXPECT_EQ(input.forces[1].dirX, -16383);
    EXPECT_EQ(input.forces[2].magnitude, 5000);
    EXPECT_EQ(input.forces[2].dirX, 0);
}

TEST_F(InputCommands, RumbleWithoutForceFeedbackDoesNothing) {
    platform::JoystickSnapshot s;
    addJoystick(s, false);
    // Without force feedback the rumble records nothing.
    joystickRumble(0, 100.0, 1.0, 0.0);
    EXPECT_TRUE(input.forces.empty());
}

TEST(InputWithoutRuntime, CommandsReportNothing) {
    // With no runtime started there are no input devices, and each command falls back to zero or
    // an empty string.
    ASSERT_EQ(inputDevices(), nullptr);
    int x = 5, y = 5, b1 = 5, b2 = 5;
    mouseState(x, y, b1, b2);
    // All four outputs start at 5, so a sum of 0 shows that mouseState overwrote them.
    EXPECT_EQ(x + y + b1 + b2, 0);
    EXPECT_EQ(keyDown(1), 0);
    EXPECT_EQ(mouseAxis(0), 0);
    EXPECT_EQ(joystickX(0), 0.0);
    EXPECT_STREQ(typedKey().data, "");
}

}  // namespace
