// Typing as a person types, from the platform's input seam through the
// runtime's input object and the backend into the real Gui: keys faster than
// the frame, overlapping, with Shift, on other layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_harness.h"
#include "runtime/platform/fake/fake_input.h"
#include "tests/system/frame/program_fixture.h"
#include "text.h"
#include "toolkit/backend/korvaneinput.h"
#include "toolkit/textfield.h"

namespace {

using lmt::test::GuiHarness;
using lmt::test::text;

// One key of a line: its scan code, whether Shift goes with it, and what the
// layout types for it.
struct Typed {
    int code;
    bool shift;
    std::string text;
};

// A US layout's keys for the characters of `line`.
std::vector<Typed> onUsLayout(const std::string& line) {
    static const std::string plain[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static const std::string shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    static const int first[] = {2, 16, 30, 43};
    std::vector<Typed> keys;
    for (char c : line) {
        if (c == ' ') {
            keys.push_back({57, false, " "});
            continue;
        }
        for (size_t row = 0; row < 4; ++row) {
            if (size_t at = plain[row].find(c); at != std::string::npos) keys.push_back({first[row] + int(at), false, {c}});
            if (size_t at = shifted[row].find(c); at != std::string::npos) keys.push_back({first[row] + int(at), true, {c}});
        }
    }
    return keys;
}

class TypingThroughTheRuntime : public ProgramFrame {
protected:
    void SetUp() override {
        ProgramFrame::SetUp();
        standardSettings();
        ASSERT_EQ(restart(), 0);
        harness.gui.setInput(&backend);
        field.setWidth(600);
        harness.add(&field, 10, 10);
        harness.add(&next, 10, 40);
        field.requestFocus();
    }

    // Every key of `keys` within one frame, as a quick typist's overlap: each
    // key goes down before the one before it comes up (a key typed twice
    // comes up in between), Shift is pressed and let go around the keys that
    // need it.
    void typeInOneFrame(const std::vector<Typed>& keys) {
        int previous = 0;
        for (const Typed& k : keys) {
            if (previous == k.code) input.release(previous);
            if (k.shift) input.press(42);
            input.press(k.code, input.textInput ? k.text : "");
            if (previous != 0 && previous != k.code) input.release(previous);
            if (k.shift) input.release(42);
            previous = k.code;
        }
        if (previous != 0) input.release(previous);
        harness.logic();
    }

    lmt::KorvaneInput backend;
    GuiHarness harness;
    lmt::TextField field;
    lmt::TextField next;
};

TEST_F(TypingThroughTheRuntime, KeysFasterThanTheFrameArriveOnceInOrderWithTheirShift) {
    // Without the platform's text the characters come from the key table,
    // which knows letters, digits and space; with it, from the typed text.
    for (bool typesText : {false, true}) {
        SCOPED_TRACE(typesText ? "typed text" : "key table");
        input.textInput = typesText;
        const std::string lines[] = {"poiuytre aabbccdd the quick brown fox", "Hi Yo Ok 42 AAbb"};
        for (const std::string& line : lines) {
            field.setText(RtString(""));
            typeInOneFrame(onUsLayout(line));
            EXPECT_EQ(text(field.getText()), line);
        }
    }
    input.textInput = true;
    const std::string punctuation = "a:b!c?x`y~z @\"()_+*{}|<>#$%^&=[];',./\\-";
    field.setText(RtString(""));
    typeInOneFrame(onUsLayout(punctuation));
    EXPECT_EQ(text(field.getText()), punctuation);
}

TEST_F(TypingThroughTheRuntime, AQuickShiftTabGoesBack) {
    next.requestFocus();
    input.press(42);
    input.tap(15);
    input.release(42);
    harness.logic();
    EXPECT_TRUE(field.isFocused());
    input.tap(15);
    harness.logic();
    EXPECT_TRUE(next.isFocused());
}

TEST_F(TypingThroughTheRuntime, ALayoutsLettersArriveAsTyped) {
    input.textInput = true;
    // A German layout: the letters' keys lie elsewhere, some are dead keys.
    const std::vector<Typed> keys = {
        {36, true, "J"}, {26, false, "\xC3\xBC"}, {19, false, "r"},       {34, false, "g"},
        {18, false, "e"}, {49, false, "n"},        {57, false, " "},       {40, true, "\xC3\x84"},
        {25, false, "p"}, {33, false, "f"},        {18, false, "e"},       {38, false, "l"},
        {57, false, " "}, {34, true, "G"},         {19, false, "r"},       {39, false, "\xC3\xB6"},
        {12, false, "\xC3\x9F"}, {18, false, "e"}, {13, false, ""},  // a dead accent: nothing yet
        {18, false, "\xC3\xA9"}, {41, false, "^"},
    };
    typeInOneFrame(keys);
    EXPECT_EQ(text(field.getText()), "J\xC3\xBCrgen \xC3\x84pfel Gr\xC3\xB6\xC3\x9F" "e\xC3\xA9^");
    EXPECT_EQ(field.getCaretPosition(), 20u) << "the caret counts characters";
    // An input method's word, typed without a key of its own.
    input.tap(0, "\xE6\x97\xA5\xE6\x9C\xAC");
    harness.logic();
    EXPECT_EQ(field.getCaretPosition(), 22u);
}

// The keypad types with Num Lock on and moves and deletes with it off; its
// point is Delete only when it typed nothing.
TEST_F(TypingThroughTheRuntime, TheKeypadTypesWhatItTyped) {
    input.textInput = true;
    field.setText(RtString("Text Field"));
    field.setCaretPosition(10);
    typeInOneFrame({{81, false, "3"}, {83, false, "."}, {76, false, "5"}});
    EXPECT_EQ(text(field.getText()), "Text Field3.5");
    field.setCaretPosition(0);
    typeInOneFrame({{83, false, ""}});
    EXPECT_EQ(text(field.getText()), "ext Field3.5");
    EXPECT_EQ(field.getCaretPosition(), 0u);
}

}  // namespace
