// toolkit: a multi-line text shown as rows, with a caret that the mouse and the
// keys move; an editable box takes typed text at the caret. Its size follows its
// text, and it draws only the rows its clip shows.
#pragma once

#include <cstdint>

#include "runtime/core/rt_string.h"
#include "toolkit/keylistener.h"
#include "toolkit/mouselistener.h"
#include "toolkit/textrows.h"
#include "toolkit/widget.h"

namespace lmt {

class TextBox : public Widget, public MouseListener, public KeyListener {
public:
    explicit TextBox(const RtString& text = RtString());
    ~TextBox() override;

    // Cuts the text at every "\n" into rows; the caret goes to (0, 0).
    void setText(const RtString& text);
    // The rows joined with "\n".
    RtString getText();
    void setTextRow(int row, const RtString& text);
    int getNumberOfRows() const;

    int getCaretRow() const { return caretRow; }
    int getCaretColumn() const { return caretColumn; }
    // The caret setters clamp into the existing rows and columns.
    void setCaretColumn(int column);
    void setCaretRow(int row);
    void setCaretRowColumn(int row, int column);
    void setCaretPosition(int position);
    int getCaretPosition();

    bool isEditable() const { return editable; }
    void setEditable(bool flag) { editable = flag; }
    bool isOpaque() const { return opaque; }
    void setOpaque(bool flag) { opaque = flag; }

    void draw(Graphics* graphics) override;
    void fontChanged() override;

    virtual void scrollToCaret();
    virtual void addRow(const RtString& row);
    void keyPressed(KeyEvent& event) override;
    void mousePressed(MouseEvent& event) override;
    void mouseDragged(MouseEvent& event) override;
    virtual void drawCaret(Graphics* graphics, int x, int y);
    virtual void adjustSize();

private:
    // Row `row`, valid until the next call.
    const RtString& rowText(int row);
    int rowLength(int row);
    int rowWidth(int row);
    int caretX();
    // Clamps the caret into the rows and its row's characters.
    void keepCaretInText();
    // Appends row `from` to row `into` and removes row `from`; the caret goes
    // to the seam.
    void joinRows(int into, int from);
    void moveLeft();
    void moveRight();
    // The editing keys; each needs a row under the caret.
    void insertAtCaret(const RtString& text);
    void splitAtCaret();
    void cutFromCaretRow(int first, int end);
    // Keeps the widest row's width when rows as wide as `oldWidth` at most were
    // replaced by rows as wide as `newWidth` at most: only the widest row
    // shrinking measures every row again.
    void rowsReplaced(int oldWidth, int newWidth);
    void measureRows();
    void fitSize();

    TextRows textRows;
    RtString rowCopy;  // the buffer rowText reuses
    int32_t caretColumn = 0;
    int32_t caretRow = 0;
    bool editable = true;
    bool opaque = true;
    int32_t widestRowWidth = 0;
};

}  // namespace lmt
