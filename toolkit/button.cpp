// toolkit: the push button; draws through lmt::Graphics, acts on its own input events.
#include "toolkit/button.h"

#include "toolkit/bevel.h"
#include "toolkit/exception.h"
#include "toolkit/font.h"
#include "toolkit/graphics.h"
#include "toolkit/keyevent.h"
#include "toolkit/mouseevent.h"

namespace lmt {

namespace {

// Enter and Space both count as activation, and they share one pressed flag.
bool isActivationKey(const KeyEvent& event) {
    const int value = event.getKey().getValue();
    return value == Key::Enter || value == Key::Space;
}

}  // namespace

Button::Button() : Button(RtString()) {}

// The button listens to its own mouse, key and focus events. The caption is set in the initializer
// before adjustSize measures it.
Button::Button(const RtString& newCaption) : caption(newCaption) {
    setFocusable(true);
    adjustSize();
    setFrameSize(1);
    addMouseListener(this);
    addKeyListener(this);
    addFocusListener(this);
}

Button::~Button() = default;

void Button::adjustSize() {
    // The caption is padded by spacing on every side. For example, a 40-pixel caption with font
    // height 12 and spacing 4 gives 48 by 20.
    setSize(getFont()->getWidth(caption) + 2 * spacing, getFont()->getHeight() + 2 * spacing);
}

bool Button::isPressed() const {
    // A mouse press shows as pressed only while the pointer is over the button, so dragging off
    // shows the button raised. Otherwise the key press decides.
    if (mousePressedFlag) {
        return hasMouse;
    }
    return keyPressedFlag;
}

void Button::drawFace(Graphics* graphics, bool pressed) {
    const int width = getWidth();
    const int height = getHeight();
    const Color& base = getBaseColor();
    // Pressing darkens the face and swaps the highlight and shadow, so the bevel looks sunken.
    const Color face = pressed ? darker(base) : base;
    const Color highlight = pressed ? darker(face) : lighter(face);
    const Color shadow = pressed ? lighter(face) : darker(face);

    graphics->setColor(face);
    // The fill starts at 1,1 and leaves the top and left edges free for the highlight lines.
    graphics->fillRectangle(Rectangle(1, 1, width - 1, height - 1));
    graphics->setColor(highlight);
    graphics->drawLine(0, 0, width - 1, 0);
    graphics->drawLine(0, 1, 0, height - 1);
    graphics->setColor(shadow);
    graphics->drawLine(width - 1, 1, width - 1, height - 1);
    graphics->drawLine(1, height - 1, width - 1, height - 1);

    // The foreground colour is left set for the caption and the focus rectangle drawn next.
    graphics->setColor(getForegroundColor());
}

void Button::draw(Graphics* graphics) {
    const int width = getWidth();
    const int height = getHeight();
    const bool pressed = isPressed();
    drawFace(graphics, pressed);

    const int textY = height / 2 - getFont()->getHeight() / 2;
    int textX = 0;
    // Alignment values 0, 1 and 2 anchor the text at the left plus spacing, the centre, or the
    // right minus spacing. drawText receives the same alignment. Any other value throws.
    switch (alignment) {
        case 0: textX = spacing; break;
        case 1: textX = width / 2; break;
        case 2: textX = width - spacing; break;
        default: throwException("Unknown alignment.", "button", 172);
    }
    graphics->setFont(getFont());
    if (pressed) {
        // The pressed caption is drawn one pixel down and to the right, and no focus rectangle is
        // drawn.
        graphics->drawText(caption, textX + 1, textY + 1, alignment);
    } else {
        graphics->drawText(caption, textX, textY, alignment);
        if (isFocused()) {
            graphics->drawRectangle(Rectangle(2, 2, width - 4, height - 4));
        }
    }
}

void Button::focusLost(const Event&) {
    // Losing focus cancels both presses, so a later release fires nothing.
    mousePressedFlag = false;
    keyPressedFlag = false;
}

void Button::mousePressed(MouseEvent& event) {
    if (event.getButton() != MouseEvent::Left) {
        return;
    }
    mousePressedFlag = true;
    event.consume();
}

void Button::mouseReleased(MouseEvent& event) {
    if (event.getButton() != MouseEvent::Left) {
        return;
    }
    // The action fires only if the press began on this button, the pointer is still over it, and
    // the release happened in this window.
    const bool fire = mousePressedFlag && hasMouse && !event.isLetGoElsewhere();
    // The flag is cleared whether or not the action fires.
    mousePressedFlag = false;
    if (fire) {
        distributeActionEvent();
    }
    event.consume();
}

void Button::mouseEntered(MouseEvent&) {
    hasMouse = true;
}

void Button::mouseExited(MouseEvent&) {
    hasMouse = false;
}

void Button::mouseDragged(MouseEvent& event) {
    event.consume();
}

void Button::keyPressed(KeyEvent& event) {
    if (isActivationKey(event)) {
        keyPressedFlag = true;
        event.consume();
    }
}

void Button::keyReleased(KeyEvent& event) {
    // Because the flag is shared, pressing Enter and releasing Space also fires.
    if (isActivationKey(event) && keyPressedFlag) {
        keyPressedFlag = false;
        if (!event.isLetGoElsewhere()) {
            distributeActionEvent();
        }
        event.consume();
    }
}

}  // namespace lmt
