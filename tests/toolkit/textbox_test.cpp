// Text box: rows from text, caret keys that clamp into the rows, joining rows,
// the mouse, paging inside a scroll area, and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "support/debug_capture.h"
#include "support/event_recorder.h"
#include "support/fixed_font.h"
#include "support/test_widget.h"
#include "support/text.h"
#include "toolkit/container.h"
#include "toolkit/scrollarea.h"
#include "toolkit/textbox.h"
#include "widget_harness.h"

namespace lmt::test {
namespace {

using Strings = std::vector<std::string>;
using Caret = std::pair<int, int>;  // row, column

Caret caretOf(const TextBox& box) {
    return {box.getCaretRow(), box.getCaretColumn()};
}

TEST(TextBoxTest, RowsAndSizeFromText) {
    WidgetHarness harness;
    DebugCapture debug;
    TextBox box("ab\ncdef\n");
    EXPECT_EQ(box.getNumberOfRows(), 3);  // the final line end gives an empty last row
    EXPECT_EQ(box.getWidth(), 29);        // 1 + the wider row
    EXPECT_EQ(box.getHeight(), 33);
    EXPECT_EQ(text(box.getText()), "ab\ncdef\n");
    EXPECT_EQ(debug.text(), "Number of lines : 3\n");
    EXPECT_TRUE(box.isFocusable());

    box.setText("single");
    EXPECT_EQ(box.getNumberOfRows(), 1);
    EXPECT_EQ(text(box.getText()), "single");
    box.addRow("more");
    EXPECT_EQ(text(box.getText()), "single\nmore");
    EXPECT_EQ(box.getHeight(), 22);
    TextBox empty;
    EXPECT_EQ(empty.getNumberOfRows(), 1);
    EXPECT_EQ(text(empty.getText()), "");
}

TEST(TextBoxTest, CaretSettersClamp) {
    WidgetHarness harness;
    TextBox box("ab\ncdef\n");
    box.setCaretRowColumn(1, 3);
    EXPECT_EQ(caretOf(box), Caret(1, 3));
    box.setCaretRow(0);  // column pulled into the shorter row
    EXPECT_EQ(caretOf(box), Caret(0, 2));
    box.setCaretRow(9);
    EXPECT_EQ(caretOf(box), Caret(2, 0));
    box.setCaretRowColumn(-3, -1);
    EXPECT_EQ(caretOf(box), Caret(0, 0));
    box.setTextRow(0, "x");
    box.setCaretColumn(5);
    EXPECT_EQ(caretOf(box), Caret(0, 1));
    box.setCaretColumn(1);
    box.setTextRow(0, "");  // the caret's row shrinks under it
    EXPECT_EQ(caretOf(box), Caret(0, 0));
}

TEST(TextBoxTest, CaretPositionWalksTheRows) {
    WidgetHarness harness;
    TextBox box("ab\ncdef\n");
    struct Case {
        int position;
        Caret caret;
    } cases[] = {{0, {0, 0}}, {2, {0, 2}}, {3, {1, 2}}, {5, {1, 4}}, {6, {2, 0}}, {40, {2, 0}}};
    for (const Case& c : cases) {
        box.setCaretPosition(c.position);
        EXPECT_EQ(caretOf(box), c.caret) << c.position;
    }
    box.setCaretRowColumn(1, 3);
    EXPECT_EQ(box.getCaretPosition(), 3);  // the column only
}

// Whether `part` is `whole` with bytes left out (none added or changed).
bool leavesOutOnly(const std::string& part, const std::string& whole) {
    size_t at = 0;
    for (char c : part) {
        at = whole.find(c, at);
        if (at == std::string::npos) {
            return false;
        }
        ++at;
    }
    return true;
}

std::string without(std::string text, char drop) {
    std::erase(text, drop);
    return text;
}

// A font of the program's own that answers any index for a press.
class WildIndexFont : public FixedFont {
public:
    explicit WildIndexFont(int32_t index) : index(index) {}
    int32_t getStringIndexAt(const RtString&, int32_t) const override { return index; }

private:
    int32_t index;
};

// The caret set out of range in every way, then every editing key: the caret
// is inside the text after the setter and after the key, a Tab adds spaces
// only, a typed key its own bytes, Enter a line end, and the deleting keys take
// bytes away; nothing is read past a row (the sanitizer build checks that).
TEST(TextBoxTest, CaretOutOfRangeNeverLeavesTheText) {
    WidgetHarness harness;
    DebugCapture debug;
    const char* text = "ab\nGr\xC3\xBC\xC3\x9F" "e\nxyz";  // row 1: 5 characters in 7 bytes
    struct Placement {
        const char* name;
        void (*place)(TextBox&);
    } placements[] = {
        {"position -63", [](TextBox& b) { b.setCaretPosition(-63); }},
        {"position INT_MIN", [](TextBox& b) { b.setCaretPosition(INT32_MIN); }},
        {"position past the text", [](TextBox& b) { b.setCaretPosition(1000); }},
        {"position INT_MAX", [](TextBox& b) { b.setCaretPosition(INT32_MAX); }},
        {"position a byte inside a letter", [](TextBox& b) { b.setCaretPosition(3 + 4); }},
        {"column -5", [](TextBox& b) { b.setCaretRowColumn(1, -5); }},
        {"column past the row", [](TextBox& b) { b.setCaretRowColumn(1, 7); }},
        {"column INT_MAX", [](TextBox& b) { b.setCaretColumn(INT32_MAX); }},
        {"row past the rows", [](TextBox& b) { b.setCaretRowColumn(40, 3); }},
        {"row -7", [](TextBox& b) { b.setCaretRow(-7); }},
        {"row INT_MIN", [](TextBox& b) { b.setCaretRowColumn(INT32_MIN, INT32_MIN); }},
        {"row shortened under the caret", [](TextBox& b) { b.setCaretRowColumn(1, 5), b.setTextRow(1, "G"); }},
    };
    struct Press {
        const char* name;
        int index;
    } presses[] = {{"press answered -9", -9}, {"press answered 99", 99}};
    const int keys[] = {Key::Tab, 'q', Key::Enter, Key::Backspace, Key::Delete, Key::Left, Key::Right, Key::End};

    // The caret inside the rows, its column inside its row.
    auto caretInText = [](TextBox& box) {
        const int row = box.getCaretRow();
        const int column = box.getCaretColumn();
        if (row < 0 || row >= box.getNumberOfRows() || column < 0) {
            return false;
        }
        box.setCaretColumn(INT32_MAX);
        const bool inRow = column <= box.getCaretColumn();
        box.setCaretColumn(column);
        return inRow;
    };
    auto pressEach = [&](const std::string& name, auto place) {
        for (int key : keys) {
            WildIndexFont font(0);
            TextBox box(text);
            box.setFont(&font);
            place(box, font);
            const std::string label = name + ", key " + std::to_string(key);
            EXPECT_TRUE(caretInText(box)) << label;
            const std::string before = lmt::test::text(box.getText());
            KeyEvent e = keyEvent(&box, key);
            box.keyPressed(e);
            EXPECT_TRUE(caretInText(box)) << label;
            const std::string after = lmt::test::text(box.getText());
            EXPECT_EQ(after.find('\0'), std::string::npos) << label;
            if (key == Key::Tab) {
                EXPECT_EQ(without(after, ' '), before) << label;
                EXPECT_TRUE(after.size() > before.size() && after.size() <= before.size() + 4) << label;
            } else if (key == 'q') {
                EXPECT_EQ(without(after, 'q'), before) << label;
            } else if (key == Key::Enter) {
                EXPECT_EQ(without(after, '\n'), without(before, '\n')) << label;
            } else {
                EXPECT_TRUE(after.size() <= before.size() && leavesOutOnly(after, before)) << label;
            }
            box.setFont(nullptr);
        }
    };
    for (const Placement& p : placements) {
        pressEach(p.name, [&](TextBox& box, WildIndexFont&) { p.place(box); });
    }
    for (const Press& p : presses) {
        pressEach(p.name, [&](TextBox& box, WildIndexFont& font) {
            font = WildIndexFont(p.index);
            MouseEvent press = mouseEvent(&box, MouseEvent::Pressed, 1, 3, 14);
            box.mousePressed(press);
        });
    }
}

TEST(TextBoxTest, KeysMoveAndClampTheCaret) {
    WidgetHarness harness;
    DebugCapture debug;
    struct Case {
        const char* name;
        Caret before;
        int key;
        Caret after;
        const char* textAfter;
    } cases[] = {
        {"left at start", {0, 0}, Key::Left, {0, 0}, "ab\ncdef\nxyz"},
        {"left wraps up", {1, 0}, Key::Left, {0, 2}, "ab\ncdef\nxyz"},
        {"right wraps down", {0, 2}, Key::Right, {1, 0}, "ab\ncdef\nxyz"},
        {"right at end", {2, 3}, Key::Right, {2, 3}, "ab\ncdef\nxyz"},
        {"up keeps column inside", {1, 4}, Key::Up, {0, 2}, "ab\ncdef\nxyz"},
        {"down", {0, 1}, Key::Down, {1, 1}, "ab\ncdef\nxyz"},
        {"down at last", {2, 1}, Key::Down, {2, 1}, "ab\ncdef\nxyz"},
        {"home", {1, 3}, Key::Home, {1, 0}, "ab\ncdef\nxyz"},
        {"end", {1, 1}, Key::End, {1, 4}, "ab\ncdef\nxyz"},
    };
    for (const Case& c : cases) {
        TextBox box("ab\ncdef\nxyz");
        box.setCaretRowColumn(c.before.first, c.before.second);
        KeyEvent e = keyEvent(&box, c.key);
        box.keyPressed(e);
        EXPECT_EQ(caretOf(box), c.after) << c.name;
        EXPECT_EQ(text(box.getText()), c.textAfter) << c.name;
        EXPECT_TRUE(e.isConsumed()) << c.name;
    }
}

// What each editing key does to the rows and the caret. Columns count UTF-8
// characters: "Gr\xC3\xBC\xC3\x9F" "e" is five columns in seven bytes.
TEST(TextBoxTest, EditingKeysChangeTheTextAtTheCaret) {
    WidgetHarness harness;
    DebugCapture debug;
    const char* abc = "ab\ncdef\nxyz";
    const char* word = "Gr\xC3\xBC\xC3\x9F" "e";
    struct Case {
        const char* name;
        const char* text;
        Caret before;
        int key;
        const char* typed;  // the key's text in the keyboard's layout; null: the key's own
        Caret after;
        const char* textAfter;
    } cases[] = {
        {"character", abc, {1, 1}, 'q', nullptr, {1, 2}, "ab\ncqdef\nxyz"},
        {"character at row end", abc, {0, 2}, 'q', nullptr, {0, 3}, "abq\ncdef\nxyz"},
        {"character at row start", abc, {2, 0}, 'q', nullptr, {2, 1}, "ab\ncdef\nqxyz"},
        {"latin-1 key types two bytes", abc, {0, 1}, 0xFC, nullptr, {0, 2}, "a\xC3\xBC" "b\ncdef\nxyz"},
        {"three-byte text after two-byte letters", word, {0, 4}, 'e', "\xE2\x82\xAC", {0, 5},
         "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC" "e"},
        {"enter splits", abc, {1, 2}, Key::Enter, nullptr, {2, 0}, "ab\ncd\nef\nxyz"},
        {"enter at row start", abc, {1, 0}, Key::Enter, nullptr, {2, 0}, "ab\n\ncdef\nxyz"},
        {"enter at last row end", abc, {2, 3}, Key::Enter, nullptr, {3, 0}, "ab\ncdef\nxyz\n"},
        {"enter between letters", word, {0, 3}, Key::Enter, nullptr, {1, 0}, "Gr\xC3\xBC\n\xC3\x9F" "e"},
        {"backspace in a row", abc, {1, 2}, Key::Backspace, nullptr, {1, 1}, "ab\ncef\nxyz"},
        {"backspace takes a whole letter", word, {0, 3}, Key::Backspace, nullptr, {0, 2}, "Gr\xC3\x9F" "e"},
        {"backspace joins", abc, {1, 0}, Key::Backspace, nullptr, {0, 2}, "abcdef\nxyz"},
        {"backspace at start", abc, {0, 0}, Key::Backspace, nullptr, {0, 0}, abc},
        {"delete in a row", abc, {0, 1}, Key::Delete, nullptr, {0, 1}, "a\ncdef\nxyz"},
        {"delete takes a whole letter", word, {0, 2}, Key::Delete, nullptr, {0, 2}, "Gr\xC3\x9F" "e"},
        {"delete joins", abc, {0, 2}, Key::Delete, nullptr, {0, 2}, "abcdef\nxyz"},
        {"delete at last row end", abc, {2, 3}, Key::Delete, nullptr, {2, 3}, abc},
        {"tab at column 0", abc, {1, 0}, Key::Tab, nullptr, {1, 4}, "ab\n    cdef\nxyz"},
        {"tab at column 1", abc, {1, 1}, Key::Tab, nullptr, {1, 4}, "ab\nc   def\nxyz"},
        {"tab at column 3", abc, {1, 3}, Key::Tab, nullptr, {1, 4}, "ab\ncde f\nxyz"},
        {"tab at column 4", abc, {1, 4}, Key::Tab, nullptr, {1, 8}, "ab\ncdef    \nxyz"},
        {"tab counts characters", word, {0, 3}, Key::Tab, nullptr, {0, 4}, "Gr\xC3\xBC \xC3\x9F" "e"},
        {"a key with no text", abc, {1, 1}, Key::F1, nullptr, {1, 1}, abc},
    };
    for (const Case& c : cases) {
        TextBox box(c.text);
        box.setCaretRowColumn(c.before.first, c.before.second);
        KeyEvent e = c.typed == nullptr
                         ? keyEvent(&box, c.key)
                         : KeyEvent(&box, false, false, false, false, KeyEvent::Pressed, false, Key(c.key), c.typed);
        box.keyPressed(e);
        EXPECT_EQ(caretOf(box), c.after) << c.name;
        EXPECT_EQ(text(box.getText()), c.textAfter) << c.name;
        EXPECT_TRUE(e.isConsumed()) << c.name;
    }
    EXPECT_NE(debug.text().find("Character : [q]\n"), std::string::npos);
}

// Typing through the Gui, as a player does: the rows and the size follow.
TEST(TextBoxTest, TypedTextIsInsertedAndTheSizeFollows) {
    WidgetHarness harness;
    TextBox box("ab");
    harness.top.add(&box, 0, 0);
    box.requestFocus();
    for (int key : {int(Key::End), int('c'), int(Key::Enter), int('d'), int(Key::Left), int(Key::Tab)}) {
        harness.typeKey(key);
    }
    EXPECT_EQ(text(box.getText()), "abc\n    d");
    EXPECT_EQ(caretOf(box), Caret(1, 4));
    EXPECT_EQ(box.getWidth(), 1 + 5 * FixedFont::CellWidth);
    EXPECT_EQ(box.getHeight(), 22);
}

// The width is kept as rows come and go: a wider row widens the box at once,
// and the widest row shrinking gives the width of the next widest.
TEST(TextBoxTest, WidthFollowsTheWidestRowThroughEdits) {
    WidgetHarness harness;
    const int cell = FixedFont::CellWidth;
    TextBox box("abc\nabcdef\nabcd");
    EXPECT_EQ(box.getWidth(), 1 + 6 * cell);
    box.addRow("abcdefgh");
    EXPECT_EQ(box.getWidth(), 1 + 8 * cell);
    box.setCaretRowColumn(3, 8);
    KeyEvent back = keyEvent(&box, Key::Backspace);
    box.keyPressed(back);
    EXPECT_EQ(box.getWidth(), 1 + 7 * cell);
    box.setCaretRowColumn(3, 3);
    KeyEvent enter = keyEvent(&box, Key::Enter);
    box.keyPressed(enter);  // "abc" and "defg": the row of six is the widest again
    EXPECT_EQ(box.getWidth(), 1 + 6 * cell);
    box.setCaretRowColumn(1, 0);
    KeyEvent join = keyEvent(&box, Key::Backspace);
    box.keyPressed(join);  // "abcabcdef"
    EXPECT_EQ(box.getWidth(), 1 + 9 * cell);
    box.setTextRow(0, "a");
    box.addRow("");
    EXPECT_EQ(box.getWidth(), 1 + 4 * cell);
    EXPECT_EQ(box.getHeight(), 5 * 11);
}

TEST(TextBoxTest, JoiningResizesAndDrawsAfterEnterOnLastRow) {
    WidgetHarness harness;
    TextBox box("ab\ncd");
    harness.top.add(&box, 0, 0);
    box.requestFocus();
    box.setCaretRowColumn(1, 0);
    harness.typeKey(Key::Backspace);
    EXPECT_EQ(box.getNumberOfRows(), 1);
    EXPECT_EQ(box.getWidth(), 29);
    EXPECT_EQ(box.getHeight(), 11);
    harness.typeKey(Key::Enter);  // on the last row: splits it
    harness.typeKey('z');
    harness.typeKey('z');
    EXPECT_EQ(caretOf(box), Caret(1, 2));
    EXPECT_EQ(text(box.getText()), "ab\nzzcd");
    EXPECT_EQ(box.getHeight(), 22);
    harness.gui.draw();  // must not read past the rows
}

// Long rows joined one after the other: the first join leaves the row one
// byte short of its buffer's room, the second passes it.
TEST(TextBoxTest, JoiningLongRowsKeepsEveryByte) {
    WidgetHarness harness;
    const std::string first(256, 'a');
    const std::string second(127, 'b');
    TextBox box(RtString((first + "\n" + second + "\ncc").c_str()));
    harness.top.add(&box, 0, 0);
    box.requestFocus();
    box.setCaretRowColumn(1, 0);
    harness.typeKey(Key::Backspace);
    box.setCaretRowColumn(1, 0);
    harness.typeKey(Key::Backspace);
    ASSERT_EQ(box.getNumberOfRows(), 1);
    EXPECT_EQ(text(box.getText()), first + second + "cc");
}

TEST(TextBoxTest, ReadOnlyBoxOnlyMovesTheCaret) {
    WidgetHarness harness;
    TextBox box("ab\ncdef");
    box.setEditable(false);
    box.setCaretRowColumn(1, 1);
    for (int key : {int(Key::Backspace), int(Key::Delete), int(Key::Enter), int('q'), 0xFC}) {
        KeyEvent e = keyEvent(&box, key);
        box.keyPressed(e);
        EXPECT_EQ(caretOf(box), Caret(1, 1)) << key;
        EXPECT_TRUE(e.isConsumed()) << key;
    }
    EXPECT_EQ(text(box.getText()), "ab\ncdef");
    KeyEvent right = keyEvent(&box, Key::Right);
    box.keyPressed(right);
    EXPECT_EQ(caretOf(box), Caret(1, 2));
    KeyEvent f1 = keyEvent(&box, Key::F1);  // a key the box ignores is consumed as well
    box.keyPressed(f1);
    EXPECT_TRUE(f1.isConsumed());
}

// Shift+Tab leaves any text box; Tab leaves one that cannot be edited and types
// spaces into one that can.
TEST(TextBoxTest, ShiftTabAndTabInAReadOnlyBoxTakeTheFocusOut) {
    for (bool editable : {true, false}) {
        WidgetHarness harness;
        TestWidget before("before");
        TextBox box("ab\ncdef");
        box.setId(RtString("box"));
        box.setEditable(editable);
        ScrollArea area(&box);
        area.setDimension(Rectangle(0, 0, 64, 48));
        TestWidget after("after");
        harness.top.add(&before, 100, 0);
        harness.top.add(&area, 0, 0);
        harness.top.add(&after, 100, 20);
        box.requestFocus();
        box.setCaretRowColumn(1, 1);
        harness.typeKey(Key::Tab);
        EXPECT_EQ(widgetName(harness.gui.getFocusHandler()->getFocused()), editable ? "box" : "after") << editable;
        EXPECT_EQ(text(box.getText()), editable ? "ab\nc   def" : "ab\ncdef") << editable;
        box.requestFocus();
        box.setCaretRowColumn(1, 1);
        harness.typeKey(Key::Tab, true);
        EXPECT_EQ(widgetName(harness.gui.getFocusHandler()->getFocused()), "before") << editable;
        EXPECT_EQ(caretOf(box), Caret(1, 1)) << editable;
        area.setContent(nullptr);
    }
}

TEST(TextBoxTest, MousePressPlacesCaret) {
    WidgetHarness harness;
    DebugCapture debug;
    TextBox box("ab\ncdef\nxyz");
    harness.top.add(&box, 10, 10);
    debug.clear();
    harness.clickIn(box, 10, 14);  // row 1, index after 10 pixels
    EXPECT_EQ(caretOf(box), Caret(1, 2));
    EXPECT_EQ(debug.text(), "1 2");
    MouseEvent below = mouseEvent(&box, MouseEvent::Pressed, 1, 3, 200);
    box.mousePressed(below);  // below the last row: the last row
    EXPECT_EQ(caretOf(box), Caret(2, 1));
    MouseEvent right = mouseEvent(&box, MouseEvent::Pressed, 2, 0, 0);
    box.mousePressed(right);
    EXPECT_EQ(caretOf(box).first, 2);
    MouseEvent drag = mouseEvent(&box, MouseEvent::Dragged, 1);
    box.mouseDragged(drag);
    EXPECT_TRUE(drag.isConsumed());
}

// Columns, widths and presses count UTF-8 characters: the two bytes of each
// letter beyond ASCII are one column.
TEST(TextBoxTest, ColumnsAreWholeCharacters) {
    WidgetHarness harness;
    DebugCapture debug;
    TextBox box("Gr\xC3\xBC\xC3\x9F" "e\nab");  // 5 characters in 7 bytes, then 2
    harness.top.add(&box, 10, 10);
    EXPECT_EQ(box.getWidth(), 1 + 5 * FixedFont::CellWidth);
    box.requestFocus();
    harness.typeKey(Key::End);
    EXPECT_EQ(caretOf(box), Caret(0, 5));
    harness.typeKey(Key::Right);
    EXPECT_EQ(caretOf(box), Caret(1, 0));
    harness.typeKey(Key::Left);
    harness.typeKey(Key::Left);
    EXPECT_EQ(caretOf(box), Caret(0, 4));
    MouseEvent press = mouseEvent(&box, MouseEvent::Pressed, 1, 15, 3);
    box.mousePressed(press);  // inside the third character: the caret goes behind it
    EXPECT_EQ(caretOf(box), Caret(0, 3));
    const Strings drawn = harness.drawAlone(box);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "drawLine 21 11 21 0"), drawn.end())
        << "the caret stands three cells in";
}

// Rows that end and begin with bytes that are no UTF-8 may join into one
// character: the caret goes to the seam, never past the row's end.
TEST(TextBoxTest, JoiningStrayBytesKeepsTheCaretWithinTheRow) {
    DebugCapture debug;
    struct Case {
        const char* name;
        Caret before;
        int key;
        Caret after;
    } cases[] = {
        {"backspace joins a sign cut in two", {1, 0}, Key::Backspace, {0, 2}},
        {"delete joins a sign cut in two", {0, 3}, Key::Delete, {0, 2}},
    };
    for (const Case& c : cases) {
        TextBox box("a\xE2\x82\n\xAC");  // a and two stray bytes; a stray byte
        box.setCaretRowColumn(c.before.first, c.before.second);
        KeyEvent e = keyEvent(&box, c.key);
        box.keyPressed(e);
        EXPECT_EQ(text(box.getText()), "a\xE2\x82\xAC") << c.name;
        EXPECT_EQ(caretOf(box), c.after) << c.name;
    }
}

TEST(TextBoxTest, PagesAndScrollsInsideAScrollArea) {
    WidgetHarness harness;
    std::string lines;
    for (int i = 0; i < 19; ++i) {
        lines += "row\n";
    }
    TextBox box(lines.c_str());  // 20 rows, 220 pixels
    ScrollArea area(&box);
    area.setDimension(Rectangle(0, 0, 64, 48));  // children area 52 x 48 (vertical bar only)
    harness.top.add(&area, 0, 0);
    box.requestFocus();
    harness.typeKey(Key::PageDown);  // 48 / 11 = 4 rows
    EXPECT_EQ(caretOf(box), Caret(4, 0));
    harness.typeKey(Key::PageDown);
    harness.typeKey(Key::PageDown);
    harness.typeKey(Key::PageDown);
    harness.typeKey(Key::PageDown);
    EXPECT_EQ(caretOf(box), Caret(19, 0));
    // The caret's rectangle (0, 209, 7, 13) is brought into view, as far as the content goes.
    EXPECT_EQ(area.getVerticalScrollAmount(), 220 - 48);
    harness.typeKey(Key::PageUp);
    EXPECT_EQ(caretOf(box), Caret(15, 0));

    TextBox alone("a\nb\nc\nd\ne\nf");
    alone.setCaretRow(2);
    KeyEvent page = keyEvent(&alone, Key::PageDown);
    alone.keyPressed(page);  // no parent: no page
    EXPECT_EQ(caretOf(alone), Caret(2, 0));
    area.setContent(nullptr);
}

// Rows "r00" to "r29", 11 pixels each.
std::string numberedRows(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += (i > 0 ? "\n" : "") + std::string(i < 10 ? "r0" : "r") + std::to_string(i);
    }
    return lines;
}

// The texts expected for rows first to last of a box whose top-left corner is
// at (x, y) on the screen.
Strings rowsAt(int first, int last, int x, int y) {
    Strings out;
    for (int i = first; i <= last; ++i) {
        out.push_back(std::string(i < 10 ? "r0" : "r") + std::to_string(i) + " " + std::to_string(x + 1) + "," +
                      std::to_string(y + 11 * i));
    }
    return out;
}

// Only the rows inside the clip are drawn, each where it belongs: scrolled in
// a scroll area, inside a container that is scrolled, and partly above its
// parent without any scroll area.
TEST(TextBoxTest, DrawsOnlyTheRowsTheClipShows) {
    WidgetHarness harness;
    TextBox box(numberedRows(30).c_str());
    ScrollArea area(&box);
    area.setDimension(Rectangle(0, 0, 64, 48));
    harness.top.add(&area, 10, 20);
    area.setVerticalScrollAmount(110);  // row 10 at the top
    area.logic();
    harness.draw();
    // 48 pixels from 110: rows 10 to 13 whole, row 14 in part.
    EXPECT_EQ(harness.textsOnScreen(), rowsAt(10, 14, 10, 20 - 110));
    area.setVerticalScrollAmount(330 - 48);  // the end
    area.logic();
    harness.draw();
    EXPECT_EQ(harness.textsOnScreen(), rowsAt(25, 29, 10, 20 - 282));

    Container holder;  // the box at (0, 40) of a container that the area scrolls
    holder.setDimension(Rectangle(0, 0, 40, 370));
    area.setContent(&holder);
    holder.add(&box, 0, 40);
    area.setVerticalScrollAmount(150);  // row 10 at the top again
    area.logic();
    harness.draw();
    EXPECT_EQ(harness.textsOnScreen(), rowsAt(10, 14, 10, 20 + 40 - 150));
    holder.remove(&box);
    area.setContent(nullptr);

    Container window;  // no scroll area: the box 22 pixels above the container
    window.setDimension(Rectangle(0, 0, 100, 100));
    harness.top.remove(&area);
    harness.top.add(&window, 200, 100);
    window.add(&box, 5, -22);
    harness.draw();
    EXPECT_EQ(harness.textsOnScreen(), rowsAt(2, 11, 205, 78));
    window.remove(&box);
}

TEST(TextBoxTest, DrawsBackgroundCaretAndRows) {
    WidgetHarness harness;
    TextBox box("ab\ncdef");
    harness.top.add(&box, 0, 0);
    box.requestFocus();
    box.setCaretRowColumn(1, 2);
    const Strings expected = {
        "fillRectangle 0 0 29 22", "drawLine 14 22 14 11", "drawText 1 0 \"ab\"", "drawText 1 11 \"cdef\"",
    };
    EXPECT_EQ(harness.drawAlone(box), expected);
    EXPECT_EQ(harness.colorOf("fillRectangle 0 0 29 22"), box.getBackgroundColor());
    EXPECT_EQ(harness.colorOf("drawLine 14 22 14 11"), box.getForegroundColor());

    box.setEditable(false);
    box.setOpaque(false);
    const Strings readOnly = {"drawText 1 0 \"ab\"", "drawText 1 11 \"cdef\""};
    EXPECT_EQ(harness.drawAlone(box), readOnly);
}

}  // namespace
}  // namespace lmt::test
