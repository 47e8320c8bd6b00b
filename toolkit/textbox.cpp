// toolkit: the text box; draws through lmt::Graphics, moves its caret and edits
// its rows on its own input events and writes trace lines to the debugger output.
#include "toolkit/textbox.h"

#include <algorithm>
#include <cstring>  // Required for: std::memchr

#include "runtime/core/string_functions.h"
#include "runtime/core/string_operators.h"
#include "toolkit/characters.h"
#include "toolkit/debugoutput.h"
#include "toolkit/font.h"
#include "toolkit/graphics.h"
#include "toolkit/keyevent.h"
#include "toolkit/mouseevent.h"
#include "toolkit/visiblerows.h"

namespace lmt {

TextBox::TextBox(const RtString& text) {
    setText(text);
    setFocusable(true);
    addMouseListener(this);
    addKeyListener(this);
    adjustSize();
}

TextBox::~TextBox() = default;

// ---- Text ----

void TextBox::setText(const RtString& text) {
    caretRow = 0;
    caretColumn = 0;
    textRows.clear();
    // One walk over the text, however many rows it holds.
    uint32_t start = 0;
    for (;;) {
        // Each row ends at the next "\n" and what follows the last one is a row too: "ab\ncd\n"
        // gives "ab", "cd" and an empty row, and empty text gives one empty row.
        const void* end = std::memchr(text.data + start, '\n', text.length - start);
        if (end == nullptr) {
            textRows.append(text.data + start, text.length - start);
            break;
        }
        const auto endAt = static_cast<uint32_t>(static_cast<const char*>(end) - text.data);
        textRows.append(text.data + start, endAt - start);
        start = endAt + 1;
    }
    adjustSize();
    debugPrint("Number of lines : ");
    debugPrint(RtString(getNumberOfRows()) + "\n");
}

RtString TextBox::getText() {
    return textRows.joined();
}

// A log that grows all game: the new row alone is measured.
void TextBox::addRow(const RtString& row) {
    textRows.append(row.data, row.length);
    // The old width is passed as 0, so the widest width can only grow and no full measure runs.
    rowsReplaced(0, rowWidth(getNumberOfRows() - 1));
    fitSize();
}

void TextBox::setTextRow(int row, const RtString& text) {
    debugPrint("V3\n");
    row = textRows.checked(row);
    // The old width is taken before the row changes, so a shrinking widest row is noticed.
    const int oldWidth = rowWidth(row);
    textRows.replace(row, text.data, text.length);
    rowsReplaced(oldWidth, rowWidth(row));
    // A caret on this row may now lie past its end, so its column is clamped again.
    if (row == caretRow) {
        setCaretColumn(caretColumn);
    }
}

int TextBox::getNumberOfRows() const {
    return textRows.count();
}

const RtString& TextBox::rowText(int row) {
    textRows.copyRow(row, rowCopy);
    return rowCopy;
}

int TextBox::rowLength(int row) {
    // A length in characters, not bytes: the unit every caret column uses.
    return characterCount(rowText(row));
}

int TextBox::rowWidth(int row) {
    return getFont()->getWidth(rowText(row));
}

// ---- Caret ----

void TextBox::setCaretColumn(int column) {
    caretColumn = column;
    debugPrint("V2\n");
    if (getNumberOfRows() == 0) {
        caretColumn = 0;
        return;
    }
    const int length = rowLength(caretRow);
    if (caretColumn > length) {
        caretColumn = length;
    }
    if (caretColumn < 0) {
        caretColumn = 0;
    }
}

void TextBox::setCaretRow(int row) {
    caretRow = row;
    debugPrint("V1\n");
    // With 3 rows, row 5 becomes 2 and -1 becomes 0; the column is then clamped against the new
    // row.
    if (caretRow > getNumberOfRows() - 1) {
        caretRow = getNumberOfRows() - 1;
    }
    if (caretRow < 0) {
        caretRow = 0;
    }
    setCaretColumn(caretColumn);
}

void TextBox::setCaretRowColumn(int row, int column) {
    setCaretRow(row);
    setCaretColumn(column);
}

void TextBox::setCaretPosition(int position) {
    debugPrint("Set caret position\n");
    const int rows = getNumberOfRows();
    for (int row = 0; row < rows; ++row) {
        if (position <= rowLength(row)) {
            caretRow = row;
            caretColumn = std::max(position, 0);  // a negative position is the text's start
            return;
        }
        position -= 1;
    }
    // A position past every row puts the caret at the end of the last row; with no rows the caret
    // is not moved.
    if (rows > 0) {
        caretRow = rows - 1;
        caretColumn = rowLength(caretRow);
    }
}

void TextBox::keepCaretInText() {
    const int rows = getNumberOfRows();
    // The upper bound is held at 0 or more because std::clamp needs its low bound no higher than
    // its high one, which an empty box would break with -1.
    caretRow = std::clamp(caretRow, 0, std::max(rows - 1, 0));
    caretColumn = rows == 0 ? 0 : std::clamp(caretColumn, 0, rowLength(caretRow));
}

int TextBox::getCaretPosition() {
    debugPrint("GG\n");
    return caretColumn;
}

int TextBox::caretX() {
    if (getNumberOfRows() == 0) {
        return 0;
    }
    const RtString& row = rowText(caretRow);
    // The caret's pixel x is the width of the row's text before it; the column becomes a byte
    // offset first.
    return getFont()->getWidth(mid(row, 0, characterOffset(row, caretColumn)));
}

void TextBox::scrollToCaret() {
    const int fontHeight = getFont()->getHeight();
    // The part asked for is the caret's cell: one space wide and a row tall plus 2, at the caret's
    // row.
    showPart(Rectangle(caretX(), fontHeight * caretRow, getFont()->getWidth(" "), fontHeight + 2));
}

void TextBox::adjustSize() {
    measureRows();
    fitSize();
}

void TextBox::measureRows() {
    widestRowWidth = 0;
    for (int i = 0; i < getNumberOfRows(); ++i) {
        widestRowWidth = std::max(widestRowWidth, rowWidth(i));
    }
}

void TextBox::rowsReplaced(int oldWidth, int newWidth) {
    // With the widest at 100, a row grown from 50 to 120 sets 120 at once, one from 50 to 60
    // changes nothing, and the widest row shrinking from 100 to 80 measures every row.
    if (newWidth >= widestRowWidth) {
        widestRowWidth = newWidth;  // no other row is wider
    } else if (oldWidth >= widestRowWidth) {
        measureRows();
    }
}

void TextBox::fitSize() {
    // The extra pixel covers the text's x of 1: a 12-pixel font, 3 rows and a widest row of 90
    // give 91x36.
    setSize(1 + widestRowWidth, getFont()->getHeight() * getNumberOfRows());
}

void TextBox::fontChanged() {
    adjustSize();
}

// ---- Drawing ----

void TextBox::draw(Graphics* graphics) {
    if (opaque) {
        graphics->setColor(getBackgroundColor());
        graphics->fillRectangle(Rectangle(0, 0, getWidth(), getHeight()));
    }
    const int fontHeight = getFont()->getHeight();
    if (isFocused() && editable) {
        // The caret is drawn before the text, so the text lies over it.
        drawCaret(graphics, caretX(), fontHeight * caretRow);
    }
    graphics->setColor(getForegroundColor());
    graphics->setFont(getFont());
    // Only the rows the clip shows: a long log costs its visible rows alone.
    const RowRange rows = visibleRows(graphics->getCurrentClipArea(), fontHeight, getNumberOfRows());
    for (int i = rows.first; i < rows.end; ++i) {
        // Row i sits at y = fontHeight * i, the same spacing mousePressed divides by.
        graphics->drawText(rowText(i), 1, fontHeight * i, 0);
    }
}

void TextBox::drawCaret(Graphics* graphics, int x, int y) {
    graphics->setColor(getForegroundColor());
    graphics->drawLine(x, y + getFont()->getHeight(), x, y);
}

// ---- Input ----

void TextBox::mousePressed(MouseEvent& event) {
    if (event.getButton() != MouseEvent::Left || getNumberOfRows() == 0) {
        return;
    }
    const int fontHeight = getFont()->getHeight();
    // The row is y divided by the font height, guarded against a zero height: a 12-pixel font and
    // y = 30 give row 2, then it is clamped into the rows.
    int row = fontHeight > 0 ? event.getY() / fontHeight : 0;
    if (row > getNumberOfRows() - 1) {
        row = getNumberOfRows() - 1;
    }
    if (row < 0) {
        row = 0;
    }
    caretRow = row;
    caretColumn = getFont()->getStringIndexAt(rowText(caretRow), event.getX());
    keepCaretInText();  // a font of the program's own may answer any index
    debugPrint(RtString(caretRow) + " " + RtString(caretColumn));
}

void TextBox::mouseDragged(MouseEvent& event) {
    event.consume();
}

void TextBox::joinRows(int into, int from) {
    // Both rows' widths leave the widest-row account, so the larger of the two is the old width.
    const int oldWidth = std::max(rowWidth(into), rowWidth(from));
    RtString row = textRows.row(into);
    // joinAt is the byte length of the first row, the seam where the caret lands; caretRow is left
    // alone, as both callers already have it on `into`.
    const auto joinAt = static_cast<int32_t>(row.length);
    row += textRows.row(from);
    textRows.replace(into, row.data, row.length);
    textRows.remove(from);
    rowsReplaced(oldWidth, rowWidth(into));
    // Bytes that are no UTF-8 at the seam may have become one character.
    caretColumn = caretAtOffset(row, joinAt);
}

void TextBox::insertAtCaret(const RtString& text) {
    const int oldWidth = rowWidth(caretRow);
    RtString row = textRows.row(caretRow);
    // The character column becomes a byte offset: with "abc", column 1 and "XY" inserted, the row
    // becomes "aXYbc" and the caret lands after the new text at column 3.
    const int32_t at = characterOffset(row, caretColumn);
    row = mid(row, 0, at) + text + mid(row, at, -1);
    textRows.replace(caretRow, row.data, row.length);
    rowsReplaced(oldWidth, rowWidth(caretRow));
    caretColumn = caretAtOffset(row, at + static_cast<int32_t>(text.length));
}

void TextBox::splitAtCaret() {
    const int oldWidth = rowWidth(caretRow);
    const RtString row = textRows.row(caretRow);
    const int32_t at = characterOffset(row, caretColumn);
    const RtString tail = mid(row, at, -1);
    // The caret's row keeps the bytes before the caret and the tail becomes a new row below:
    // "hello" split at column 2 gives "he" and "llo", the caret at the start of "llo".
    textRows.replace(caretRow, row.data, uint32_t(at));
    textRows.insert(caretRow + 1, tail.data, tail.length);
    rowsReplaced(oldWidth, std::max(rowWidth(caretRow), rowWidth(caretRow + 1)));
    caretRow += 1;
    caretColumn = 0;
}

// Takes the characters from column `first` to the one before `end` out of the
// caret's row; the caret goes to where they were.
void TextBox::cutFromCaretRow(int first, int end) {
    const int oldWidth = rowWidth(caretRow);
    RtString row = textRows.row(caretRow);
    const int32_t from = characterOffset(row, first);
    row = mid(row, 0, from) + mid(row, characterOffset(row, end), -1);
    textRows.replace(caretRow, row.data, row.length);
    rowsReplaced(oldWidth, rowWidth(caretRow));
    caretColumn = caretAtOffset(row, from);
}

void TextBox::moveLeft() {
    // At column 0 the caret wraps to the end of the previous row; at the very start it stays at
    // (0, 0).
    --caretColumn;
    if (caretColumn >= 0) {
        return;
    }
    --caretRow;
    if (caretRow < 0) {
        caretRow = 0;
        caretColumn = 0;
        return;
    }
    caretColumn = rowLength(caretRow);
}

void TextBox::moveRight() {
    const int rows = getNumberOfRows();
    if (rows == 0) {
        caretRow = 0;
        caretColumn = 0;
        return;
    }
    ++caretColumn;
    // Past the row's end the caret wraps to the start of the next row; at the end of the last row
    // it stays there.
    if (caretColumn <= rowLength(caretRow)) {
        return;
    }
    ++caretRow;
    caretColumn = 0;
    if (caretRow > rows - 1) {
        caretRow = rows - 1;
        caretColumn = rowLength(caretRow);
    }
}

void TextBox::keyPressed(KeyEvent& event) {
    const int value = event.getKey().getValue();
    // Shift+Tab, and Tab in a box that cannot be edited, belong to the focus
    // handler: the ways out of the box by keyboard. Every other key stays here.
    if (value == Key::Tab && (!editable || event.isShiftPressed())) {
        return;
    }
    keepCaretInText();  // the edits below index the row with the caret
    const int rows = getNumberOfRows();
    const int fontHeight = getFont()->getHeight();
    if (value == Key::Left) {
        moveLeft();
    } else if (value == Key::Right) {
        moveRight();
    } else if (value == Key::Up) {
        setCaretRow(caretRow - 1);
    } else if (value == Key::Down) {
        setCaretRow(caretRow + 1);
    } else if (value == Key::Home) {
        setCaretColumn(0);
    } else if (value == Key::End) {
        setCaretColumn(rows > 0 ? rowLength(caretRow) : 0);
    } else if (value == Key::PageUp || value == Key::PageDown) {
        if (getParent() != nullptr && fontHeight > 0) {
            // A page is as many rows as fit in the parent's children area: 120 pixels at a
            // 12-pixel font move the caret 10 rows.
            const int page = getParent()->getChildrenArea().height / fontHeight;
            setCaretRow(value == Key::PageUp ? caretRow - page : caretRow + page);
        }
    } else if (!editable || rows == 0) {
        // The editing keys below only act on an editable box with a row.
    } else if (value == Key::Enter) {
        splitAtCaret();
    } else if (value == Key::Backspace) {
        if (caretColumn > 0) {
            // At column 0 the row joins the end of the one above, with caretRow moved up first so
            // it is the row joined into.
            cutFromCaretRow(caretColumn - 1, caretColumn);
        } else if (caretRow > 0) {
            caretRow -= 1;
            joinRows(caretRow, caretRow + 1);
        }
    } else if (value == Key::Delete) {
        if (caretColumn < rowLength(caretRow)) {
            cutFromCaretRow(caretColumn, caretColumn + 1);
        } else if (caretRow < rows - 1) {
            joinRows(caretRow, caretRow + 1);
        }
    } else if (value == Key::Tab) {
        static constexpr char kTabStop[] = "    ";
        // Spaces up to the next multiple of 4 columns: column 5 gets 3 spaces and lands at 8,
        // column 4 gets 4.
        insertAtCaret(RtString(kTabStop, uint32_t(4 - caretColumn % 4)));
    } else if (event.getText().length > 0) {
        // What the key typed, in the keyboard's layout.
        debugPrint("Character : [");
        debugPrint(event.getText());
        debugPrint("]\n");
        insertAtCaret(event.getText());
    }
    // Edits only update the widest width, so the size is fitted here once for every key. Every key
    // that reaches here is consumed, handled or not.
    fitSize();
    scrollToCaret();
    event.consume();
}

}  // namespace lmt
