// toolkit: the text field; draws through lmt::Graphics, edits on its own key events.
#include "toolkit/textfield.h"

#include "runtime/core/string_functions.h"
#include "runtime/core/string_operators.h"
#include "toolkit/bevel.h"
#include "toolkit/characters.h"
#include "toolkit/font.h"
#include "toolkit/cliparea.h"
#include "toolkit/keyevent.h"
#include "toolkit/mouseevent.h"
#include "toolkit/rtlist.h"

namespace lmt {

namespace {

// The caret counts whole characters.
uint32_t lengthOf(const RtString& text) {
    return static_cast<uint32_t>(characterCount(text));
}

// Byte offset of character `position`.
int32_t offsetOf(const RtString& text, uint32_t position) {
    return characterOffset(text, static_cast<int32_t>(position));
}

// The caret after an edit that left it at byte `offset`: bytes that are no
// UTF-8 may have joined around the edit into one character.
uint32_t caretAt(const RtString& text, int32_t offset) {
    return static_cast<uint32_t>(caretAtOffset(text, offset));
}

}  // namespace

TextField::TextField() {
    setFocusable(true);
    addMouseListener(this);
    addKeyListener(this);
}

TextField::TextField(const RtString& newText) : text(newText) {
    // Sized to the text: 7 pixels wider than it and 4 taller than the font. fixScroll does nothing
    // until the field has focus.
    setWidth(getFont()->getWidth(text) + 7);
    setHeight(getFont()->getHeight() + 4);
    fixScroll();
    setFocusable(true);
    addMouseListener(this);
    addKeyListener(this);
}

TextField::~TextField() = default;

void TextField::setText(const RtString& newText) {
    // The caret is clamped to the new text's length; scroll and size are left as they are.
    if (lengthOf(newText) < caretPosition) {
        caretPosition = lengthOf(newText);
    }
    text = newText;
}

void TextField::setCaretPosition(uint32_t position) {
    // A position past the text puts the caret at its end.
    caretPosition = position < lengthOf(text) ? position : lengthOf(text);
    fixScroll();
}

void TextField::adjustSize() {
    setWidth(getFont()->getWidth(text) + 7);
    adjustHeight();
    fixScroll();
}

void TextField::adjustHeight() {
    setHeight(getFont()->getHeight() + 4);
}

void TextField::fontChanged() {
    // Only the scroll is brought up to date; the size stays until adjustSize.
    fixScroll();
}

int TextField::caretX() {
    // The caret's pixel x within the text, before any scroll.
    return getFont()->getWidth(mid(text, 0, offsetOf(text, caretPosition)));
}

void TextField::fixScroll() {
    if (!isFocused()) {
        return;
    }
    const int cx = caretX();
    const int width = getWidth();
    // With width 100 and the caret at x 120, xScroll becomes 24 and the caret shows at 96. A caret
    // at or left of the view's edge is scrolled to the middle: x 30 with xScroll 40 gives -20,
    // held at 0.
    if (cx - xScroll >= width - 4) {
        xScroll = cx - width + 4;
    } else if (cx - xScroll <= 0) {
        xScroll = cx - width / 2;
        if (xScroll < 0) {
            xScroll = 0;
        }
    }
}

void TextField::drawCaret(Graphics* graphics, int x) {
    // The inner area's own height: its clip is shorter where the field is cut.
    graphics->setColor(getForegroundColor());
    graphics->drawLine(x, getHeight() - 4, x, 1);
}

void TextField::draw(Graphics* graphics) {
    const int width = getWidth();
    const int height = getHeight();
    const Color& base = getBaseColor();

    // A sunken bevel: dark top and left edges, light right and bottom edges.
    graphics->setColor(darker(base));
    graphics->drawLine(0, 0, width - 1, 0);
    graphics->drawLine(0, 1, 0, height - 2);
    graphics->setColor(lighter(base));
    graphics->drawLine(width - 1, 1, width - 1, height - 1);
    graphics->drawLine(0, height - 1, width - 1, height - 1);

    const ClipArea inner(graphics, Rectangle(1, 1, width - 2, height - 2));
    graphics->setColor(getBackgroundColor());
    graphics->fillRectangle(Rectangle(0, 0, width, height));
    // Focus shows as a double frame in the selection color and the caret, shifted by the scroll
    // like the text.
    if (isFocused()) {
        graphics->setColor(getSelectionColor());
        graphics->drawRectangle(Rectangle(0, 0, width - 2, height - 2));
        graphics->drawRectangle(Rectangle(1, 1, width - 4, height - 4));
        drawCaret(graphics, caretX() - xScroll);
    }
    graphics->setColor(getForegroundColor());
    graphics->setFont(getFont());
    graphics->drawText(text, 3 - xScroll, 1, 0);
}

void TextField::mousePressed(MouseEvent& event) {
    if (event.getButton() != MouseEvent::Left) {
        return;
    }
    // The click is shifted by the scroll into the text's own coordinates before the font picks a
    // character index.
    caretPosition = static_cast<uint32_t>(getFont()->getStringIndexAt(text, event.getX() + xScroll));
    fixScroll();
}

void TextField::mouseDragged(MouseEvent& event) {
    event.consume();
}

void TextField::keyPressed(KeyEvent& event) {
    const int value = event.getKey().getValue();
    const uint32_t length = lengthOf(text);
    // The caret's byte offset, taken before any edit; each branch below uses it against the text
    // as it was.
    const int32_t caret = offsetOf(text, caretPosition);
    if (value == Key::Left) {
        if (caretPosition > 0) {
            --caretPosition;
        }
    } else if (value == Key::Right) {
        if (caretPosition < length) {
            ++caretPosition;
        }
    } else if (value == Key::Delete) {
        if (caretPosition < length) {
            // Delete takes out the bytes from the caret to the next character's start.
            text = mid(text, 0, caret) + mid(text, offsetOf(text, caretPosition + 1), -1);
            caretPosition = caretAt(text, caret);
        }
    } else if (value == Key::Backspace) {
        if (caretPosition > 0) {
            // Backspace takes out the character before the caret: with "abc" and the caret at 2,
            // the text becomes "ac" and the caret 1.
            const int32_t previous = offsetOf(text, caretPosition - 1);
            text = mid(text, 0, previous) + mid(text, caret, -1);
            caretPosition = caretAt(text, previous);
        }
    } else if (value == Key::Enter) {
        // Enter sends an action event; the text stays as it is.
        distributeActionEvent();
    } else if (value == Key::Home) {
        caretPosition = 0;
    } else if (value == Key::End) {
        caretPosition = length;
    } else if (event.getText().length > 0) {
        // What the key typed, in the keyboard's layout.
        text = mid(text, 0, caret) + event.getText() + mid(text, caret, -1);
        // The caret lands after the typed text.
        caretPosition = caretAt(text, caret + static_cast<int32_t>(event.getText().length));
    }
    // Tab is left unconsumed so others can act on it; every other key is consumed.
    if (value != Key::Tab) {
        event.consume();
    }
    // Every key ends by bringing the scroll up to date with the caret.
    fixScroll();
}

}  // namespace lmt
