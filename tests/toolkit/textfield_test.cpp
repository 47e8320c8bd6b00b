// Text field: editing keys, caret and scrolling, drawing, and the action on Enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/event_recorder.h"
#include "support/text.h"
#include "toolkit/characters.h"
#include "toolkit/textfield.h"
#include "widget_harness.h"

namespace lmt::test {
namespace {

using Strings = std::vector<std::string>;

// Each test gets a fresh harness and a fresh field showing "abc", so no caret, scroll or focus
// carries over from one test to the next.
class TextFieldTest : public ::testing::Test {
protected:
    // The field sits at (10, 10) in the harness's top container and has focus from the start, so
    // keys typed through the harness reach it. The recorder hears every action the field sends.
    TextFieldTest() {
        harness.top.add(&field, 10, 10);
        field.addActionListener(&actions);
        field.requestFocus();
    }

    // Turns the field's text into a std::string, so comparisons show readable bytes when they
    // fail.
    std::string content() const { return text(field.getText()); }

    WidgetHarness harness;
    // Each character is one 7-pixel cell: 3 characters give 21, plus 7 for the border and margins.
    // The height is 11 for the line plus 4.
    TextField field{"abc"};  // 21 + 7 by 11 + 4
    EventRecorder actions;
};

// The adjusted size follows the fixture's sum: 3 * 7 + 7 = 28 wide and 11 + 4 = 15 high. The caret
// starts before the first character.
TEST_F(TextFieldTest, SizeFromText) {
    EXPECT_EQ(field.getWidth(), 28);
    EXPECT_EQ(field.getHeight(), 15);
    EXPECT_EQ(field.getCaretPosition(), 0u);
}

// The table covers the edges of every editing key: moving past either end, and deleting or
// backspacing where nothing is to be taken, leaves text and caret as they were.
TEST_F(TextFieldTest, EditingKeys) {
    struct Case {
        const char* name;
        unsigned caretBefore;
        int key;
        const char* textAfter;
        unsigned caretAfter;
    } cases[] = {
        {"left at 0", 0, Key::Left, "abc", 0},
        {"left", 2, Key::Left, "abc", 1},
        {"right at end", 3, Key::Right, "abc", 3},
        {"right", 1, Key::Right, "abc", 2},
        {"delete at end", 3, Key::Delete, "abc", 3},
        {"delete at 0", 0, Key::Delete, "bc", 0},
        {"backspace at 0", 0, Key::Backspace, "abc", 0},
        {"backspace", 2, Key::Backspace, "ac", 1},
        {"home", 2, Key::Home, "abc", 0},
        {"end", 1, Key::End, "abc", 3},
        {"insert", 1, 'X', "aXbc", 2},
        {"insert a Latin-1 letter as UTF-8", 3, 200, "abc\xC3\x88", 4},
        {"no insert of 127", 1, 127, "abc", 1},
        {"no insert of F1", 1, Key::F1, "abc", 1},
    };
    // Each case resets the text and the caret first, so no case depends on the one before it.
    for (const Case& c : cases) {
        field.setText("abc");
        field.setCaretPosition(c.caretBefore);
        KeyEvent e = keyEvent(&field, c.key);
        field.keyPressed(e);
        EXPECT_EQ(content(), c.textAfter) << c.name;
        EXPECT_EQ(field.getCaretPosition(), c.caretAfter) << c.name;
        // Every key in the table is consumed, even when it changes nothing, as left at 0 or F1 do.
        EXPECT_TRUE(e.isConsumed()) << c.name;
    }
}

// The text is UTF-8 and the caret moves over whole characters; a byte that
// starts no valid sequence is a character of its own.
TEST_F(TextFieldTest, EditsWholeCharactersOfUtf8Text) {
    // Byte offsets are 0 for J, 1-2 for the two-byte letter, 3-5 for the three-byte sign, 6 for
    // the stray byte and 7 for x, so caret places run from 0 to 5.
    const std::string start = "J\xC3\xBC\xE2\x82\xAC\xFFx";  // J, u-umlaut, euro sign, a stray byte, x
    struct Case {
        const char* name;
        unsigned caretBefore;
        int key;
        const char* typed;  // the event's text, when it is not the key's own
        const char* textAfter;
        unsigned caretAfter;
    } cases[] = {
        {"right over two bytes", 1, Key::Right, nullptr, "J\xC3\xBC\xE2\x82\xAC\xFFx", 2},
        {"end counts characters", 0, Key::End, nullptr, "J\xC3\xBC\xE2\x82\xAC\xFFx", 5},
        {"backspace takes the whole letter", 2, Key::Backspace, nullptr, "J\xE2\x82\xAC\xFFx", 1},
        {"delete takes the whole sign", 2, Key::Delete, nullptr, "J\xC3\xBC\xFFx", 2},
        {"delete takes the stray byte", 3, Key::Delete, nullptr, "J\xC3\xBC\xE2\x82\xACx", 3},
        {"typed text goes in whole", 2, 0, "\xC3\x9F", "J\xC3\xBC\xC3\x9F\xE2\x82\xAC\xFFx", 3},
        {"typed text of several characters", 4, 0, "\xE6\x97\xA5\xE6\x9C\xAC", "J\xC3\xBC\xE2\x82\xAC\xFF\xE6\x97\xA5\xE6\x9C\xACx", 6},
        {"a key that typed nothing", 1, 'e', "", "J\xC3\xBC\xE2\x82\xAC\xFFx", 1},
    };
    for (const Case& c : cases) {
        field.setText(RtString(start.c_str()));
        field.setCaretPosition(c.caretBefore);
        // With no typed text, the helper builds an ordinary press of the key. Otherwise the event
        // carries its own text, and the cases show that this text, even an empty one, decides what
        // goes in, not the key.
        KeyEvent e = c.typed == nullptr ? keyEvent(&field, c.key)
                                        : KeyEvent(&field, false, false, false, false, KeyEvent::Pressed, false,
                                                   Key(c.key), RtString(c.typed));
        field.keyPressed(e);
        EXPECT_EQ(content(), c.textAfter) << c.name;
        EXPECT_EQ(field.getCaretPosition(), c.caretAfter) << c.name;
    }
}

// Bytes that are no UTF-8 around an edit may join into one character: the
// edit still takes one character (or one stray byte), and the caret stays
// within the text, at the edit or just behind the character that holds it.
TEST_F(TextFieldTest, EditsBetweenStrayBytesKeepTheCaretWithinTheText) {
    struct Case {
        const char* name;
        const char* before;
        unsigned caretBefore;
        int key;
        const char* textAfter;
        unsigned caretAfter;
    } cases[] = {
        {"delete joins the bytes around it", "\xE2\x82x\xAC", 2, Key::Delete, "\xE2\x82\xAC", 1},
        {"backspace joins the bytes around it", "\xE2\x82x\xAC", 3, Key::Backspace, "\xE2\x82\xAC", 1},
        {"backspace leaves the caret before the byte that stays alone", "\xE2\x82x\xAC\xAC", 3, Key::Backspace,
         "\xE2\x82\xAC\xAC", 1},
    };
    // In the first case the characters are E2, 82, x and AC, since the first two start no complete
    // sequence. Deleting x at caret 2 lets E2 82 AC join into one character, so the caret lands at
    // 1, just behind it.
    for (const Case& c : cases) {
        field.setText(RtString(c.before));
        field.setCaretPosition(c.caretBefore);
        KeyEvent e = keyEvent(&field, c.key);
        field.keyPressed(e);
        EXPECT_EQ(content(), c.textAfter) << c.name;
        EXPECT_EQ(field.getCaretPosition(), c.caretAfter) << c.name;
    }

    // Every place in texts of stray bytes: one character goes, and the caret
    // stands where the edit was, or just behind the character holding it.
    const std::string texts[] = {"\xE2\x82x\xAC\xAC", "\xF0\x9F\x98x\x80y", "\xC3" "a\xA9\xE2\x82\xAC\x80",
                                 "\xED\xA0\x80\xF4\x90\x80\x80"};
    for (const std::string& t : texts) {
        const RtString start(t.data(), uint32_t(t.size()));
        const auto count = unsigned(characterCount(start));
        for (unsigned caret = 0; caret <= count; ++caret) {
            for (int key : {int(Key::Delete), int(Key::Backspace)}) {
                // Delete needs a character after the caret, and backspace needs one before it.
                // Cases where neither applies are skipped.
                const bool edits = key == Key::Delete ? caret < count : caret > 0;
                if (!edits) continue;
                // This is the index of the character the key takes away: the one at the caret for
                // delete, the one before it for backspace.
                const unsigned gone = key == Key::Delete ? caret : caret - 1;
                // [at, end) is that character's byte range in the original text, so the expected
                // result is the original with exactly those bytes cut out.
                const int32_t at = characterOffset(start, int32_t(gone));
                const int32_t end = characterOffset(start, int32_t(gone + 1));
                field.setText(start);
                field.setCaretPosition(caret);
                KeyEvent e = keyEvent(&field, key);
                field.keyPressed(e);
                SCOPED_TRACE(testing::Message() << "text " << ::testing::PrintToString(t) << ", caret " << caret
                                                << (key == Key::Delete ? ", delete" : ", backspace"));
                EXPECT_EQ(content(), t.substr(0, size_t(at)) + t.substr(size_t(end)));
                const RtString after = field.getText();
                const auto caretAfter = int32_t(field.getCaretPosition());
                // The caret must be a valid place in the new text. It must be the first character
                // boundary at or after the byte where the edit was, which may lie behind a
                // character that the join has made.
                ASSERT_LE(caretAfter, characterCount(after));
                EXPECT_GE(characterOffset(after, caretAfter), at);
                if (caretAfter > 0) {
                    EXPECT_LT(characterOffset(after, caretAfter - 1), at);
                }
            }
        }
    }
}

// The field's width, the caret's place and a press count characters as the
// runtime draws them: the u-umlaut is one cell wide and one caret step.
TEST_F(TextFieldTest, CaretStepsOverAWholeCharacterAndStandsBehindIt) {
    // The two-byte letter counts as one cell for width and one step for the caret.
    field.setText("J\xC3\xBCrgen");  // 6 characters in 7 bytes
    field.adjustSize();
    EXPECT_EQ(field.getWidth(), 6 * FixedFont::CellWidth + 7);
    field.setCaretPosition(1);
    KeyEvent right = keyEvent(&field, Key::Right);
    field.keyPressed(right);
    EXPECT_EQ(field.getCaretPosition(), 2u);
    const Strings drawn = harness.drawAlone(field);
    // Caret place 2 is two 7-pixel cells, 14 pixels. The line is drawn from the bottom up, from y
    // 11 to y 1.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "drawLine 14 11 14 1"), drawn.end())
        << "the caret stands two cells in";
    KeyEvent left = keyEvent(&field, Key::Left);
    field.keyPressed(left);
    EXPECT_EQ(field.getCaretPosition(), 1u);
    // The press is 15 pixels in, inside the third cell (14 to 20). The caret goes to the first
    // place whose prefix is wider than the press, 21 > 15, which is 3.
    MouseEvent press = mouseEvent(&field, MouseEvent::Pressed, 1, 15, 0);
    field.mousePressed(press);  // inside the r, the third character: the caret goes behind it
    EXPECT_EQ(field.getCaretPosition(), 3u);
    KeyEvent backspace = keyEvent(&field, Key::Backspace);
    field.keyPressed(backspace);
    // From caret 3, the first backspace takes the r, and the second takes the whole two-byte
    // letter, leaving the caret at 1.
    field.keyPressed(backspace);
    EXPECT_EQ(content(), "Jgen");
    EXPECT_EQ(field.getCaretPosition(), 1u);
}

TEST_F(TextFieldTest, TabIsNeitherInsertedNorConsumed) {
    KeyEvent tab = keyEvent(&field, Key::Tab);
    field.keyPressed(tab);
    // Tab is not consumed, so it stays free for moving focus.
    EXPECT_FALSE(tab.isConsumed());
    EXPECT_EQ(content(), "abc");

    TextField other("x");
    harness.top.add(&other, 100, 10);
    // Typed through the harness, the Tab moves focus on to the second field added to the
    // container.
    harness.typeKey(Key::Tab);
    EXPECT_TRUE(other.isFocused());
}

TEST_F(TextFieldTest, EnterSendsActionSettersDoNot) {
    field.setText("xyz");
    field.setCaretPosition(1);
    // Setting text and caret sends no action. Only the Enter key does, and typing a character
    // afterwards sends none either.
    EXPECT_TRUE(actions.own.empty());
    harness.typeKey(Key::Enter);
    EXPECT_EQ(actions.own.size(), 1u);
    harness.typeKey('q');
    EXPECT_EQ(content(), "xqyz");
    EXPECT_EQ(actions.own.size(), 1u);
}

TEST_F(TextFieldTest, SetTextPullsCaretBack) {
    field.setCaretPosition(3);
    // The new text is 1 character long, so caret 3 is pulled back to 1. A later out-of-range caret
    // is clamped to the length in the same way.
    field.setText("a");
    EXPECT_EQ(field.getCaretPosition(), 1u);
    field.setCaretPosition(10);
    EXPECT_EQ(field.getCaretPosition(), 1u);
}

TEST_F(TextFieldTest, TypingAtTheRightEdgeScrollsCaretFourPixelsInside) {
    // With no text, the five m's put the caret at 5 * 7 = 35 pixels, which is past the 30-pixel
    // width.
    field.setText("");
    field.setWidth(30);
    for (int i = 0; i < 5; ++i) {
        harness.typeKey('m');
    }
    // Caret at 35 pixels: 35 - xScroll = 30 - 4.
    EXPECT_EQ(field.getScroll(), 9);
    harness.typeKey(Key::Home);
    // Home brings the caret to 0, and the scroll comes back to 0 with it.
    EXPECT_EQ(field.getScroll(), 0);
}

TEST_F(TextFieldTest, UnfocusedFieldKeepsItsScroll) {
    field.setText("mmmmmmmm");
    field.setWidth(30);
    // Eight cells put the caret at 56 pixels. The scroll that puts it 4 pixels inside a 30-pixel
    // field is 56 - 30 + 4 = 30.
    field.setCaretPosition(8);  // 56 - 30 + 4
    EXPECT_EQ(field.getScroll(), 30);
    TextField other("x");
    harness.top.add(&other, 100, 10);
    other.requestFocus();
    // With focus now on the other field, moving the caret leaves the scroll at 30.
    field.setCaretPosition(0);
    EXPECT_EQ(field.getScroll(), 30);
}

TEST_F(TextFieldTest, MousePressPlacesCaret) {
    field.setText("abcdef");
    field.setWidth(60);
    // The prefix of 3 characters is 21 pixels, the first one wider than 16.
    harness.clickIn(field, 16, 5);  // the first index whose prefix is wider than 16 pixels
    EXPECT_EQ(field.getCaretPosition(), 3u);
    // At x 3, the prefix of 1 character, 7 pixels, is already wider, so the caret goes to 1. The
    // press is left unconsumed.
    MouseEvent press = mouseEvent(&field, MouseEvent::Pressed, 1, 3, 0);
    field.mousePressed(press);
    EXPECT_EQ(field.getCaretPosition(), 1u);
    EXPECT_FALSE(press.isConsumed());
    // A press with button 2 does not move the caret.
    MouseEvent right = mouseEvent(&field, MouseEvent::Pressed, 2, 30, 0);
    field.mousePressed(right);
    EXPECT_EQ(field.getCaretPosition(), 1u);
    // A drag is consumed, even though the caret does not move.
    MouseEvent drag = mouseEvent(&field, MouseEvent::Dragged, 1);
    field.mouseDragged(drag);
    EXPECT_TRUE(drag.isConsumed());
}

TEST_F(TextFieldTest, DrawsSunkenBoxFocusCaretAndText) {
    field.setCaretPosition(1);
    const Strings drawn = harness.drawAlone(field);  // 28 x 15
    // The list runs: a four-line sunken border, the background fill, two outlines in the selection
    // colour, the caret at 7 pixels for place 1, and the text at (3, 1).
    const Strings expected = {
        "drawLine 0 0 27 0",       "drawLine 0 1 0 13",       "drawLine 27 1 27 14",
        "drawLine 0 14 27 14",     "fillRectangle 0 0 28 15", "drawRectangle 0 0 26 13",
        "drawRectangle 1 1 24 11", "drawLine 7 11 7 1",       "drawText 3 1 \"abc\"",
    };
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(harness.colorOf("drawLine 0 0 27 0"), kDark);
    EXPECT_EQ(harness.colorOf("drawLine 27 1 27 14"), kLight);
    EXPECT_EQ(harness.colorOf("fillRectangle 0 0 28 15"), field.getBackgroundColor());
    EXPECT_EQ(harness.colorOf("drawRectangle 0 0 26 13"), field.getSelectionColor());
    EXPECT_EQ(harness.colorOf("drawLine 7 11 7 1"), field.getForegroundColor());

    TextField other("x");
    harness.top.add(&other, 100, 10);
    other.requestFocus();
    const Strings unfocused = harness.drawAlone(field);
    // Unfocused, only the four border lines, the fill and the text are drawn: 4 + 1 + 1 = 6 calls.
    EXPECT_EQ(unfocused.size(), 6u);  // no outlines, no caret
}

}  // namespace
}  // namespace lmt::test
