/*
 * Drives the key and mouse input backend through a recording runtime that scripts key strokes,
 * held keys, mouse state and the clock. pollInput turns what the runtime reports in one frame into
 * toolkit input records. Tests then drain the key and mouse queues to compare them. Named keys get
 * values above 1000, while other keys take the character their typed text gives. Key repeats are
 * produced by the backend's own timing, not by the platform's auto-repeat.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "recording_runtime.h"
#include "toolkit/backend/korvaneinput.h"
#include "toolkit/exception.h"

namespace {

// The runtime is declared before the input so it exists while the input is built and used.
struct InputTest : ::testing::Test {
    RecordingRuntime runtime;
    lmt::KorvaneInput input;

    // Drains the whole key queue, so each call sees only what was queued since the last one.
    std::vector<lmt::KeyInput> keys() {
        std::vector<lmt::KeyInput> out;
        while (!input.isKeyQueueEmpty()) out.push_back(input.dequeueKeyInput());
        return out;
    }
    std::vector<lmt::MouseInput> mice() {
        std::vector<lmt::MouseInput> out;
        while (!input.isMouseQueueEmpty()) out.push_back(input.dequeueMouseInput());
        return out;
    }
};

}  // namespace

// Named keys map to values from 1000 up and ordinary keys to characters. Both 28 and 156 give 10,
// and both 83 and 211 give 1013.
TEST_F(InputTest, ScanCodesConvertToToolkitKeys) {
    const struct {
        int32_t code;
        int32_t value;
    } cases[] = {
        {1, 1016},  {14, 1018}, {15, 9},    {28, 10},   {156, 10},  {29, 1004}, {157, 1005}, {42, 1002},
        {54, 1003}, {56, 1000}, {184, 1001}, {58, 1017}, {59, 1019}, {68, 1028}, {87, 1029}, {88, 1030},
        {69, 1037}, {70, 1035}, {183, 1034}, {197, 1036}, {210, 1010}, {199, 1011}, {201, 1012}, {83, 1013},
        {211, 1013}, {207, 1014}, {209, 1015}, {203, 1039}, {205, 1040}, {200, 1041}, {208, 1042}, {219, 1006},
        {220, 1007}, {30, 'a'}, {44, 'z'}, {2, '1'},  {11, '0'},  {12, '-'},  {57, ' '},  {53, '/'},
        {71, '7'},  {78, '+'},  {145, '@'}, {147, '_'}, {181, '/'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(input.convertKey(c.code).getValue(), c.value) << "scan code " << c.code;
    }
}

// The code is narrowed to uint8_t, so only codes up to 255 fit a stroke.
KeyStroke stroke(int32_t code, bool pressed, const std::string& text = "", bool shift = false,
                 bool control = false) {
    KeyStroke k;
    k.code = uint8_t(code);
    k.pressed = pressed;
    k.text = text;
    k.shift = shift;
    k.control = control;
    return k;
}

// One line an input: "+72 H s" a press of value 72 typing "H" with Shift
// held, "-97" a release.
std::vector<std::string> lines(const std::vector<lmt::KeyInput>& inputs) {
    std::vector<std::string> out;
    for (const lmt::KeyInput& k : inputs) {
        std::string line = (k.getType() == lmt::KeyInput::Pressed ? "+" : "-") + std::to_string(k.getKey().getValue());
        if (k.getText().length > 0) line += " " + std::string(k.getText().data, k.getText().length);
        if (k.isShiftPressed()) line += " s";
        if (k.isControlPressed()) line += " c";
        out.push_back(line);
    }
    return out;
}

// Each stroke yields exactly one record, in the order given, carrying the modifiers of that
// stroke. The release of 35 reads -72, the value its press took from "H", even though the release
// types nothing.
TEST_F(InputTest, EveryStrokeOfAFrameArrivesOnceInOrderWithItsModifiers) {
    // "Hi!" by a quick typist, all within one frame: the keys overlap, Shift
    // goes down and up between them, and a key is pressed twice.
    runtime.strokes = {stroke(42, true, "", true),   stroke(35, true, "H", true), stroke(42, false, "", true),
                       stroke(23, true, "i"),         stroke(35, false),          stroke(23, false),
                       stroke(23, true, "i"),         stroke(54, true, "", true), stroke(2, true, "!", true),
                       stroke(23, false, "", true),   stroke(54, false, "", true), stroke(2, false),
                       stroke(15, true, "", true),    stroke(15, false)};
    input.pollInput();
    EXPECT_EQ(lines(keys()), (std::vector<std::string>{"+1002 s", "+72 H s", "-1002 s", "+105 i", "-72 s", "-105",
                                                       "+105 i", "+1003 s", "+33 ! s", "-105", "-1003 s",
                                                       "-33 s", "+9 s", "-9 s"}));
}

// Two multi-byte texts appear below. One decides a value of 252; the other, past 255, gives value
// 0 and keeps its text. With no text, a key keeps its value from the scan code table (13 gives
// 61), and Control leaves the letter's own value 97.
TEST_F(InputTest, TheTypedTextDecidesTheCharacter) {
    const struct {
        const char* name;
        KeyStroke press;
        const char* pressed;  // the pressed input, as lines() writes it
    } cases[] = {
        {"shifted punctuation", stroke(39, true, ":", true), "+58 : s"},
        {"a layout's own letter", stroke(26, true, "\xC3\xBC"), "+252 \xC3\xBC"},
        {"a character past 255 has no key value", stroke(18, true, "\xE2\x82\xAC"), "+0 \xE2\x82\xAC"},
        {"the grave key types its character", stroke(41, true, "`"), "+96 `"},
        {"the grave key typing nothing (a dead key)", stroke(41, true), "+0"},
        {"a dead key on a letter's place", stroke(13, true), "+61"},
        {"Control with a letter types nothing", stroke(30, true, "", false, true), "+97 c"},
        {"named keys keep their values", stroke(200, true), "+1041"},
        {"Enter", stroke(28, true), "+10"},
        {"the keypad's point with Num Lock types its point", stroke(83, true, "."), "+46 ."},
        {"the keypad's point without Num Lock is Delete", stroke(83, true), "+1013"},
    };
    for (const auto& c : cases) {
        // Each case is a press followed by its release, so the queue holds exactly two records.
        runtime.strokes = {c.press, stroke(c.press.code, false)};
        input.pollInput();
        const std::vector<std::string> got = lines(keys());
        ASSERT_EQ(got.size(), 2u) << c.name;
        EXPECT_EQ(got[0], c.pressed) << c.name;
        EXPECT_EQ(got[1][0], '-') << c.name;
        // Compares the value between the sign and the first space.
        EXPECT_EQ(got[1].substr(1, got[1].find(' ') - 1), got[0].substr(1, got[0].find(' ') - 1))
            << c.name << ": a release has the value of its press";
    }
    // Text an input method commits without a key: pressed and released at once.
    runtime.strokes = {stroke(0, true, "\xE6\x97\xA5\xE6\x9C\xAC")};
    input.pollInput();
    EXPECT_EQ(lines(keys()), (std::vector<std::string>{"+0 \xE6\x97\xA5\xE6\x9C\xAC", "-0"}));
}

// The platform's repeat strokes add nothing: only the first press and the release are queued.
TEST_F(InputTest, AutoRepeatsOfThePlatformAreNotPressesOfTheirOwn) {
    runtime.strokes = {stroke(30, true, "a")};
    input.pollInput();
    KeyStroke repeat = stroke(30, true, "a");
    repeat.repeat = true;
    runtime.strokes = {repeat, repeat, stroke(30, false)};
    runtime.clock += 100;
    input.pollInput();
    EXPECT_EQ(lines(keys()), (std::vector<std::string>{"+97 a", "-97"}));
}

// Counts worked from the 16 ms frames: 600 ms polls up to 592 and meets repeats due at 500, 533
// and 566, giving 4 presses. 2 s polls up to 1984, covering 45 repeats from 500, giving 46. At 100
// ms frames, polls at 500 through 1900 add one repeat each, giving 16.
TEST_F(InputTest, KeyGoingDownQueuesOncePressedThenRepeatsSteadilyWhileHeld) {
    const struct {
        const char* name;
        double heldMs;
        double frameMs;
        size_t pressed;  // 1, then repeats due at 500, 533, 566, ... ms while held
    } cases[] = {
        {"one frame", 16, 16, 1},
        {"50 ms", 50, 16, 1},
        {"600 ms", 600, 16, 4},
        {"2 s", 2000, 16, 46},
        // Frames slower than the repeat rate: one repeat a frame, never a burst.
        {"2 s at 10 frames a second", 2000, 100, 16},
    };
    for (const auto& c : cases) {
        const double start = runtime.clock;
        runtime.keysDown = {30};
        // Polls at the start and every frame until the held time is reached.
        do {
            input.pollInput();
            runtime.clock += c.frameMs;
        } while (runtime.clock < start + c.heldMs);
        runtime.keysDown = {};
        // Two polls after the key goes up let the release be queued.
        input.pollInput();
        input.pollInput();
        size_t pressed = 0;
        size_t released = 0;
        for (const lmt::KeyInput& k : keys()) {
            EXPECT_EQ(k.getKey().getValue(), 'a') << c.name;
            (k.getType() == lmt::KeyInput::Pressed ? pressed : released) += 1;
        }
        EXPECT_EQ(pressed, c.pressed) << c.name;
        EXPECT_EQ(released, 1u) << c.name;
    }
}

// Shift held in an earlier poll or in the same poll as Tab is carried on the Tab press. Shift
// released in a poll before Tab is not.
TEST_F(InputTest, TabCarriesTheShiftKeysHeldWithIt) {
    const struct {
        const char* name;
        std::vector<std::set<int32_t>> polls;  // the last poll presses Tab
        bool shift;
    } cases[] = {
        {"Tab alone", {{15}}, false},
        {"left Shift first", {{42}, {42, 15}}, true},
        {"right Shift first", {{54}, {54, 15}}, true},
        {"Shift and Tab in one poll", {{42, 15}}, true},
        {"Shift let go before", {{42}, {}, {15}}, false},
    };
    for (const auto& c : cases) {
        for (const auto& down : c.polls) {
            runtime.keysDown = down;
            input.pollInput();
        }
        const auto queued = keys();
        ASSERT_FALSE(queued.empty()) << c.name;
        const auto tab = std::find_if(queued.begin(), queued.end(), [](const lmt::KeyInput& k) {
            return k.getKey().getValue() == 9 && k.getType() == lmt::KeyInput::Pressed;
        });
        ASSERT_NE(tab, queued.end()) << c.name;
        EXPECT_EQ(tab->isShiftPressed(), c.shift) << c.name;
        runtime.keysDown = {};
        input.pollInput();
        // Releases everything and empties the queue so the next case starts clean.
        keys();
    }
}

// Flags come from the pushed key's own code, not from other keys held. For example, 72 and 181
// count as numeric pad keys.
TEST_F(InputTest, FlagsDescribeTheKeyItself) {
    const struct {
        int32_t code;
        bool shift, control, alt, meta, pad;
    } cases[] = {
        {42, true, false, false, false, false},  {29, false, true, false, false, false},
        {56, false, false, true, false, false},  {220, false, false, false, true, false},
        {72, false, false, false, false, true},  {15, false, false, false, false, false},
        {181, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        // The press is taken and its release pushed and dequeued too, so no key stays down into
        // the next case.
        input.pushKeyInput(c.code, true);
        const lmt::KeyInput k = input.dequeueKeyInput();
        input.pushKeyInput(c.code, false);
        input.dequeueKeyInput();
        EXPECT_EQ(k.isShiftPressed(), c.shift) << c.code;
        EXPECT_EQ(k.isControlPressed(), c.control) << c.code;
        EXPECT_EQ(k.isAltPressed(), c.alt) << c.code;
        EXPECT_EQ(k.isMetaPressed(), c.meta) << c.code;
        EXPECT_EQ(k.isNumericPad(), c.pad) << c.code;
    }
}

// Within one poll, records come in this order: movement, wheel steps, button releases, then
// presses. The left, right and middle buttons are numbered 1, 2 and 3. Each wheel step is one
// record. A poll with nothing changed queues nothing.
TEST_F(InputTest, MouseRecordsComeInTheirOrderWithTheNewPosition) {
    runtime.clock = 1234.75;
    runtime.mouseX = 30;
    runtime.mouseY = 40;
    runtime.left = 1;
    runtime.wheelSteps = 1;
    runtime.middle = 1;
    input.pollInput();
    // The wheel is set again because each poll reads a fresh count of steps.
    runtime.wheelSteps = 1;  // one notch in each of two frames: two steps
    input.pollInput();
    input.pollInput();  // nothing changed: nothing queued
    runtime.clock = 1500.0;
    runtime.left = 0;
    runtime.right = 1;
    runtime.wheelSteps = -2;  // two notches within one frame: two steps
    input.pollInput();
    const auto queued = mice();
    // Stamped with the clock's whole milliseconds.
    const struct {
        int32_t type, button, stamp;
    } expected[] = {
        {lmt::MouseInput::Moved, 0, 1234},          {lmt::MouseInput::WheelMovedUp, 0, 1234},
        {lmt::MouseInput::Pressed, 1, 1234},        {lmt::MouseInput::Pressed, 3, 1234},
        {lmt::MouseInput::WheelMovedUp, 0, 1234},   {lmt::MouseInput::WheelMovedDown, 0, 1500},
        {lmt::MouseInput::WheelMovedDown, 0, 1500}, {lmt::MouseInput::Released, 1, 1500},
        {lmt::MouseInput::Pressed, 2, 1500},
    };
    // 1234.75 is stamped as 1234, and every record carries the latest position.
    ASSERT_EQ(queued.size(), std::size(expected));
    for (size_t i = 0; i < queued.size(); ++i) {
        EXPECT_EQ(queued[i].getType(), expected[i].type) << i;
        EXPECT_EQ(queued[i].getButton(), expected[i].button) << i;
        EXPECT_EQ(queued[i].getX(), 30);
        EXPECT_EQ(queued[i].getY(), 40);
        EXPECT_EQ(queued[i].getTimeStamp(), expected[i].stamp) << i;
    }
}

// Each queue throws its own exception from its own source position when dequeued while empty,
// rather than returning a default record.
TEST_F(InputTest, EmptyQueuesThrow) {
    const auto expectEmpty = [](auto dequeue, int32_t line) {
        try {
            dequeue();
            FAIL() << "no exception";
        } catch (const lmt::Exception& e) {
            EXPECT_STREQ(e.getMessage().data, "The queue is empty.");
            EXPECT_STREQ(e.getFilename().data, "korvaneinput");
            EXPECT_EQ(e.getLine(), line);
        }
    };
    expectEmpty([&] { input.dequeueKeyInput(); }, 244);
    expectEmpty([&] { input.dequeueMouseInput(); }, 265);
}
