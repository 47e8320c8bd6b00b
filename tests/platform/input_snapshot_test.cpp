// The keyboard and mouse snapshot of the event pump: taps between reads are
// not lost, and reads between pumps repeat one snapshot; key strokes queue
// in order with their modifiers and text.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "runtime/platform/input_snapshot.h"

namespace {

bool down(platform::InputSnapshot& s, int code) {
    std::array<uint8_t, 256> keys{};
    s.readKeyboard(keys.data());
    return (keys[static_cast<size_t>(code)] & 0x80) != 0;
}

TEST(InputSnapshot, TapBetweenTwoPumpsReadsDownUntilTheNextPump) {
    platform::InputSnapshot s;
    s.key(30, true);
    s.key(30, false);
    s.pumped();
    EXPECT_TRUE(down(s, 30));
    EXPECT_TRUE(down(s, 30));  // no pump in between: the same snapshot
    s.pumped();
    EXPECT_FALSE(down(s, 30));
}

TEST(InputSnapshot, TapOverSeveralPumpsWithoutReadIsKeptForTheNextRead) {
    platform::InputSnapshot s;
    s.key(1, true);
    s.pumped();
    s.key(1, false);
    s.pumped();
    s.pumped();
    EXPECT_TRUE(down(s, 1));
    s.pumped();
    EXPECT_FALSE(down(s, 1));
}

TEST(InputSnapshot, HeldKeyStaysDownAndReleaseShowsAfterThePump) {
    platform::InputSnapshot s;
    s.key(56, true);
    s.pumped();
    EXPECT_TRUE(down(s, 56));
    s.pumped();
    EXPECT_TRUE(down(s, 56));
    s.key(56, false);
    EXPECT_TRUE(down(s, 56));  // not pumped yet
    s.pumped();
    EXPECT_FALSE(down(s, 56));
}

TEST(InputSnapshot, CodesOutsideTheTableAreIgnored) {
    platform::InputSnapshot s;
    for (int code : {0, -1, 256, 100000}) s.key(code, true);
    s.pumped();
    std::array<uint8_t, 256> keys{};
    s.readKeyboard(keys.data());
    EXPECT_EQ(keys, (std::array<uint8_t, 256>{}));
}

TEST(InputSnapshot, MouseMovementAndWheelAddUpAndAreTakenOnce) {
    platform::InputSnapshot s;
    s.motion(10, 20, 3, -1);
    s.motion(12, 25, 2, 5);
    s.wheel(1);
    s.wheel(2);
    s.button(7, true);  // no such button
    s.pumped();
    platform::MouseSnapshot m;
    s.readMouse(m);
    EXPECT_EQ(m.x, 12);
    EXPECT_EQ(m.y, 25);
    EXPECT_EQ(m.dx, 5);
    EXPECT_EQ(m.dy, 4);
    EXPECT_EQ(m.wheel, 3);
    EXPECT_FALSE(m.left || m.right || m.middle);
    s.readMouse(m);
    EXPECT_EQ(m.x, 12);
    EXPECT_EQ(m.dx, 0);
    EXPECT_EQ(m.wheel, 0);
}

// A tap (a touchpad's, an instant click) pressed and let go within one pump:
// the game's read and the toolkit's read of the same frame both see it.
TEST(InputSnapshot, ClickBetweenTwoPumpsReachesEveryReadUntilTheNextPump) {
    struct Case {
        const char* name;
        int button;
        int pumpsBetween;  // pumps after the press, before the release
        int pumpsAfter;    // pumps after the release, before the first read
    };
    const Case cases[] = {
        {"left tap within one pump", 0, 0, 1},
        {"right tap within one pump", 1, 0, 1},
        {"middle tap within one pump", 2, 0, 1},
        {"press and release in two pumps", 0, 1, 1},
        {"tap over several pumps without a read", 0, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::InputSnapshot s;
        s.button(c.button, true);
        for (int i = 0; i < c.pumpsBetween; ++i) s.pumped();
        s.button(c.button, false);
        for (int i = 0; i < c.pumpsAfter; ++i) s.pumped();
        for (int reader = 0; reader < 3; ++reader) {
            platform::MouseSnapshot m;
            s.readMouse(m);
            const bool buttons[] = {m.left, m.right, m.middle};
            for (int b = 0; b < 3; ++b) EXPECT_EQ(buttons[b], b == c.button) << "reader " << reader << ", button " << b;
        }
        s.pumped();
        platform::MouseSnapshot m;
        s.readMouse(m);
        EXPECT_FALSE(m.left || m.right || m.middle) << "the next frame";
    }
}

TEST(InputSnapshot, HeldButtonStaysDownAndReleaseShowsAfterThePump) {
    platform::InputSnapshot s;
    platform::MouseSnapshot m;
    s.button(0, true);
    s.pumped();
    s.readMouse(m);
    EXPECT_TRUE(m.left);
    s.pumped();
    s.readMouse(m);
    EXPECT_TRUE(m.left);
    s.button(0, false);
    s.readMouse(m);
    EXPECT_TRUE(m.left) << "not pumped yet";
    s.pumped();
    s.readMouse(m);
    EXPECT_FALSE(m.left);
}

// What a stroke queue holds, one line a stroke: "+30 s" a press of code 30
// with Shift held, "-30" its release, "*30" an auto-repeat; typed text after '='.
std::vector<std::string> strokes(platform::InputSnapshot& s) {
    std::vector<std::string> out;
    platform::KeyStroke k;
    while (s.takeStroke(k)) {
        std::string line = (k.repeat ? "*" : k.pressed ? "+" : "-") + std::to_string(k.code);
        if (k.shift) line += " s";
        if (k.control) line += " c";
        if (k.alt) line += " a";
        if (!k.text.empty()) line += " =" + k.text;
        if (k.letGoElsewhere) line += " elsewhere";
        out.push_back(line);
    }
    return out;
}

TEST(InputSnapshot, StrokesQueueInOrderWithTheModifiersOfTheirMoment) {
    platform::InputSnapshot s;
    // Overlapping keys, all within one pump: a quick typist's "Hi!".
    s.key(42, true, 0);
    s.key(35, true, 1);
    s.text("H");
    s.key(42, false, 2);
    s.key(23, true, 3);
    s.text("i");
    s.key(35, false, 4);
    s.key(54, true, 5);
    s.key(2, true, 6);
    s.text("!");
    s.key(23, false, 7);
    s.key(2, false, 8);
    s.key(54, false, 9);
    s.key(29, true, 10);
    s.key(56, true, 11);
    s.key(30, true, 12);  // Control+Alt+A types nothing
    s.key(0, true, 13);   // no such key: no stroke, and no text of its own
    s.pumped();
    EXPECT_EQ(strokes(s), (std::vector<std::string>{"+42 s", "+35 s =H", "-42 s", "+23 =i", "-35", "+54 s",
                                                    "+2 s =!", "-23 s", "-2 s", "-54 s", "+29 c", "+56 c a",
                                                    "+30 c a"}));
    EXPECT_EQ(strokes(s), (std::vector<std::string>{})) << "each stroke is taken once";
}

TEST(InputSnapshot, TextJoinsItsPressAndTextOfNoKeyIsAPressOfItsOwn) {
    platform::InputSnapshot s;
    s.key(26, true, 0);  // a dead key: no text yet
    s.key(26, false, 10);
    s.key(30, true, 20);
    s.text("\xC3\xA1");  // the layout joined it with the next key
    s.text("!");         // a second event for the same press
    s.key(30, false, 30);
    s.text("\xE6\x97\xA5\xE6\x9C\xAC");  // an input method's word
    s.key(11, true, 40);
    s.key(11, false, 50);
    s.text("x");  // after a release: no press of a key to join
    EXPECT_EQ(strokes(s), (std::vector<std::string>{"+26", "-26", "+30 =\xC3\xA1!", "-30",
                                                    "+0 =\xE6\x97\xA5\xE6\x9C\xAC", "+11", "-11", "+0 =x"}));
}

TEST(InputSnapshot, AutoRepeatIsMarkedButAQuickSecondPressIsAPress) {
    platform::InputSnapshot s;
    // Held: the keyboard repeats it after half a second, with text each time.
    s.key(30, true, 1000);
    s.text("a");
    s.key(30, true, 1500);
    s.text("a");
    s.key(30, true, 1533);
    s.text("a");
    s.key(30, false, 1540);
    // "oo" typed within a millisecond, where the platform saw no release in
    // between and took the second press for a repeat.
    s.key(24, true, 2000);
    s.text("o");
    s.key(24, true, 2001);
    s.text("o");
    s.key(24, false, 2002);
    EXPECT_EQ(strokes(s), (std::vector<std::string>{"+30 =a", "*30 =a", "*30 =a", "-30", "+24 =o", "-24",
                                                    "+24 =o", "-24"}));
}

// A long burst that no one takes in time: what was typed first stays, and
// the queue stops at its bound without a press whose release is lost.
TEST(InputSnapshot, StrokesNoOneTakesAreBoundedAndTheEarliestKept) {
    constexpr size_t kLimit = platform::InputSnapshot::kStrokeLimit;
    platform::InputSnapshot s;
    s.key(42, true, 0);  // Shift, held through the whole burst
    uint32_t t = 1000;
    for (size_t i = 0; i < kLimit; ++i, t += 1000) {  // twice as many strokes as fit
        const int code = 2 + static_cast<int>(i % 10);
        s.key(code, true, t);
        for (int part = 0; part < 3; ++part) s.text(std::string(100, 'x').c_str());  // the third is too much
        s.key(code, false, t + 500);
    }
    s.text("late");  // an input method's word, with the queue full
    s.key(42, false, t);
    const std::vector<std::string> kept = strokes(s);
    // Shift's press, then taps until the queue is full; the last tap's press
    // filled it, and its release and Shift's still join.
    ASSERT_EQ(kept.size(), kLimit + 2);
    EXPECT_EQ(kept[0], "+42 s");
    for (size_t stroke = 1; stroke + 1 < kept.size(); stroke += 2) {
        const std::string code = std::to_string(2 + (stroke / 2) % 10);
        ASSERT_EQ(kept[stroke], "+" + code + " s =" + std::string(200, 'x')) << stroke;
        ASSERT_EQ(kept[stroke + 1], "-" + code + " s") << stroke;
    }
    EXPECT_EQ(kept.back(), "-42 s");

    // Once taken, the queue takes new keys again, with their text.
    s.key(30, true, t + 1000);
    s.text("a");
    s.key(30, false, t + 1100);
    EXPECT_EQ(strokes(s), (std::vector<std::string>{"+30 =a", "-30"}));
}

// W and the left button held, then the focus goes to another window, where
// both are let go: nothing of that reaches this window's events.
TEST(InputSnapshot, FocusLossLetsGoOfHeldKeysAndButtonsAfterTheQueuedTaps) {
    platform::InputSnapshot s;
    platform::MouseSnapshot m;
    s.key(17, true, 0);  // W
    s.button(0, true);
    s.pumped();
    EXPECT_TRUE(down(s, 17));
    s.readMouse(m);
    EXPECT_TRUE(m.left);

    s.key(30, true, 100);  // a tap of A, then a click of the right button, in the same pump
    s.key(30, false, 120);
    s.button(1, true);
    s.button(1, false);
    s.focusLost();
    s.pumped();
    EXPECT_FALSE(down(s, 17)) << "within the frame of the loss";
    EXPECT_TRUE(down(s, 30)) << "the tap still reads down once";
    s.readMouse(m);
    EXPECT_FALSE(m.left);
    EXPECT_TRUE(m.right) << "the click still reads down once";
    EXPECT_EQ(m.focusLosses, 1u) << "the left button's release is made up";
    EXPECT_EQ(strokes(s), (std::vector<std::string>{"+17", "+30", "-30", "-17 elsewhere"}));

    // The platform's own late release and the next frames change nothing.
    s.key(17, false, 3700);
    s.button(0, false);
    s.pumped();
    EXPECT_FALSE(down(s, 17));
    EXPECT_FALSE(down(s, 30));
    s.readMouse(m);
    EXPECT_FALSE(m.left || m.right || m.middle);
    EXPECT_EQ(m.focusLosses, 1u);
    EXPECT_EQ(strokes(s), (std::vector<std::string>{})) << "one release per press";

    // The platform's own made-up release, before it tells of the loss, is
    // marked as such too.
    s.key(18, true, 3800);  // E
    s.pumped();
    EXPECT_TRUE(down(s, 18));
    EXPECT_EQ(strokes(s), (std::vector<std::string>{"+18"}));
    s.key(18, false, 3900, true);
    s.focusLost();
    s.pumped();
    EXPECT_FALSE(down(s, 18));
    EXPECT_EQ(strokes(s), (std::vector<std::string>{"-18 elsewhere"}));

    // Back in the window, a new press counts as one.
    s.key(17, true, 4000);
    s.pumped();
    EXPECT_TRUE(down(s, 17));
    EXPECT_EQ(strokes(s), (std::vector<std::string>{"+17"}));
}

}  // namespace
