// toolkit: the drop-down list; a container of one scroll area around a list box,
// forwarding the list box's selection changes and actions to its own listeners.
#include "toolkit/dropdown.h"

#include "toolkit/actionevent.h"
#include "toolkit/bevel.h"
#include "toolkit/exception.h"
#include "toolkit/font.h"
#include "toolkit/cliparea.h"
#include "toolkit/keyevent.h"
#include "toolkit/listbox.h"
#include "toolkit/listenercalls.h"
#include "toolkit/listmodel.h"
#include "toolkit/mouseevent.h"
#include "toolkit/rtlist.h"
#include "toolkit/scrollarea.h"
#include "toolkit/selectionevent.h"

namespace lmt {

namespace {

// Source name passed with each exception that adjustHeight throws.
constexpr const char* kSource = "dropdown";

}  // namespace

// A null scroll area or list box makes the drop-down create its own and record that it owns it.
// Given parts stay the caller's and are not deleted here.
DropDown::DropDown(ListModel* listModel, ScrollArea* givenScrollArea, ListBox* givenListBox) {
    setWidth(100);
    setFocusable(true);
    setInternalFocusHandler(&internalFocusHandler);
    internalScrollArea = givenScrollArea == nullptr;
    internalListBox = givenListBox == nullptr;
    scrollArea = internalScrollArea ? new ScrollArea() : givenScrollArea;
    listBox = internalListBox ? new ListBox() : givenListBox;
    // Both parts are joined and the scroll area is made a child before the model is set, since
    // setListModel calls adjustHeight, which needs both.
    scrollArea->setContent(listBox);
    add(scrollArea);
    listBox->addActionListener(this);
    listBox->addSelectionListener(this);
    // Hears of the list box's end so that it is never used afterwards.
    listBox->addDeathListener(this);
    // With nothing selected after the model is set, the first element is chosen so the head shows
    // an element when one exists.
    setListModel(listModel);
    if (listBox->getSelected() < 0) {
        listBox->setSelected(0);
    }
    // The drop-down listens to its own mouse, key and focus events; the handlers below are those
    // listener entries.
    addMouseListener(this);
    addKeyListener(this);
    addFocusListener(this);
    // Starts folded: one line high.
    adjustHeight();
}

DropDown::~DropDown() {
    // The modal mouse input focus is released first so the focus handler is not left holding this
    // widget.
    if (holdsModalMouseInputFocus()) {
        releaseModalMouseInputFocus();
    }
    // widgetExists skips a list box already destroyed. Detaching stops the list box from calling
    // back into this object.
    if (listBox != nullptr && Widget::widgetExists(listBox)) {
        listBox->removeActionListener(this);
        listBox->removeSelectionListener(this);
        listBox->removeDeathListener(this);
    }
    // The list box goes first, while the scroll area that holds it can still hear of it.
    if (internalListBox && listBox != nullptr) {
        delete listBox;
        listBox = nullptr;
    }
    // A scroll area or list box given by the caller is left alive for its owner.
    if (internalScrollArea && scrollArea != nullptr) {
        delete scrollArea;
    }
    setInternalFocusHandler(nullptr);
}

// False when there is no focus handler.
bool DropDown::holdsModalMouseInputFocus() {
    return getFocusHandler() != nullptr && getFocusHandler()->getModalMouseInputFocused() == this;
}

// ---- Selection and model ----

// Once the list box has died there is nothing selected and nothing to select.
int DropDown::getSelected() {
    return listBox != nullptr ? listBox->getSelected() : -1;
}

// Negative indices are ignored, so Up at index 0 changes nothing.
void DropDown::setSelected(int index) {
    if (index >= 0 && listBox != nullptr) {
        listBox->setSelected(index);
    }
}

ListModel* DropDown::getListModel() {
    return listBox != nullptr ? listBox->getListModel() : nullptr;
}

// Without a list box only the height is refitted, and adjustHeight then throws.
void DropDown::setListModel(ListModel* model) {
    if (listBox != nullptr) {
        listBox->setListModel(model);
        if (listBox->getSelected() < 0) {
            listBox->setSelected(0);
        }
    }
    adjustHeight();
}

void DropDown::addSelectionListener(SelectionListener* listener) {
    listAppend(selectionListeners, listener);
}

void DropDown::removeSelectionListener(SelectionListener* listener) {
    listRemoveAll(selectionListeners, listener);
}

// ---- Colours and font ----

void DropDown::setBaseColor(const Color& color) {
    // Colours and the font reach only the parts the drop-down made itself; given parts keep the
    // caller's settings.
    if (internalScrollArea && scrollArea != nullptr) {
        scrollArea->setBaseColor(color);
    }
    if (internalListBox && listBox != nullptr) {
        listBox->setBaseColor(color);
    }
    Widget::setBaseColor(color);
}

void DropDown::setBackgroundColor(const Color& color) {
    if (internalScrollArea && scrollArea != nullptr) {
        scrollArea->setBackgroundColor(color);
    }
    if (internalListBox && listBox != nullptr) {
        listBox->setBackgroundColor(color);
    }
    Widget::setBackgroundColor(color);
}

void DropDown::setForegroundColor(const Color& color) {
    if (internalScrollArea && scrollArea != nullptr) {
        scrollArea->setForegroundColor(color);
    }
    if (internalListBox && listBox != nullptr) {
        listBox->setForegroundColor(color);
    }
    Widget::setForegroundColor(color);
}

void DropDown::setSelectionColor(const Color& color) {
    Widget::setSelectionColor(color);
    if (internalListBox && listBox != nullptr) {
        listBox->setSelectionColor(color);
    }
}

void DropDown::setFont(Font* font) {
    if (internalScrollArea && scrollArea != nullptr) {
        scrollArea->setFont(font);
    }
    if (internalListBox && listBox != nullptr) {
        listBox->setFont(font);
    }
    Widget::setFont(font);
}

// ---- Layout ----

void DropDown::adjustHeight() {
    // After either part has died, sizing throws instead of touching it.
    if (scrollArea == nullptr) {
        throwException("Scroll area has been deleted.", kSource, 404);
    }
    if (listBox == nullptr) {
        throwException("List box has been deleted.", kSource, 410, "List box has been deleted.\n");
    }
    const int listHeight = listBox->getHeight();
    const int lineHeight = getFont()->getHeight() + 2;
    setHeight(lineHeight);
    if (droppedDown && getParent() != nullptr) {
        const int space = getParent()->getChildrenArea().height - getY();
        if (space - lineHeight - 2 < listHeight) {
            scrollArea->setHeight(space - lineHeight - 2);
            setHeight(space);
        } else {
            setHeight(listHeight + 2 + lineHeight);
            scrollArea->setHeight(listHeight);
        }
    }
    // The list box takes the width the scroll area leaves for its content.
    scrollArea->setWidth(getWidth());
    listBox->setWidth(scrollArea->getChildrenArea().width);
    scrollArea->setPosition(0, 0);
}

// Children have room only while dropped: below the folded head, inset 1 pixel for the outline
// drawn in draw. Folded, the area is empty.
Rectangle DropDown::getChildrenArea() const {
    if (!droppedDown) {
        return Rectangle();
    }
    return Rectangle(1, foldedUpHeight + 1, getWidth() - 2, getHeight() - foldedUpHeight - 2);
}

// foldedUpHeight is taken before adjustHeight grows the widget, so the head keeps its height for
// drawing and hit tests. Moving to top lets the list lie over later siblings. The list box gets
// focus even when the list was already dropped.
void DropDown::dropDown() {
    if (!droppedDown) {
        droppedDown = true;
        foldedUpHeight = getHeight();
        adjustHeight();
        if (getParent() != nullptr) {
            getParent()->moveToTop(this);
        }
    }
    if (listBox != nullptr) {
        listBox->requestFocus();
    }
}

// focusNone on the internal handler takes focus from the list box.
void DropDown::foldUp() {
    if (droppedDown) {
        droppedDown = false;
        adjustHeight();
        internalFocusHandler.focusNone();
    }
}

// ---- Drawing ----

void DropDown::draw(Graphics* graphics) {
    // While dropped, only the head height gets the bevel; the list part below gets a plain
    // outline.
    const int width = getWidth();
    const int h = droppedDown ? foldedUpHeight : getHeight();
    const Color& face = getBaseColor();
    const Color highlight = lighter(face);
    const Color shadow = darker(face);

    // Shadow on top and left, highlight on right and bottom: a sunken border.
    graphics->setColor(shadow);
    graphics->drawLine(0, 0, width - 1, 0);
    graphics->drawLine(0, 1, 0, h - 2);
    graphics->setColor(highlight);
    graphics->drawLine(width - 1, 1, width - 1, h - 1);
    graphics->drawLine(0, h - 1, width - 1, h - 1);

    const int innerWidth = width - 2;
    const int innerHeight = h - 2;
    {
        // The head: the selected element, then the button.
        const ClipArea inner(graphics, Rectangle(1, 1, innerWidth, innerHeight));
        graphics->setColor(getBackgroundColor());
        graphics->fillRectangle(Rectangle(0, 0, innerWidth, innerHeight));
        // When focused, the head is highlighted except for the square button at its right, which
        // is innerHeight wide.
        if (isFocused()) {
            graphics->setColor(getSelectionColor());
            graphics->fillRectangle(Rectangle(0, 0, innerWidth - innerHeight, innerHeight));
        }
        ListModel* model = getListModel();
        if (model != nullptr && getSelected() >= 0) {
            graphics->setColor(getForegroundColor());
            graphics->setFont(getFont());
            graphics->drawText(model->getElementAt(getSelected()), 1, 0, 0);
        }
        // The button's clip area is nested in the head's; both are popped in reverse order at the
        // end of this block.
        const ClipArea button(graphics, Rectangle(innerWidth - innerHeight, 0, innerHeight, innerHeight));
        drawButton(graphics);
    }

    // drawChildren draws the scroll area inside getChildrenArea.
    if (droppedDown) {
        graphics->setColor(shadow);
        graphics->drawRectangle(Rectangle(0, foldedUpHeight, width, getHeight() - foldedUpHeight));
        drawChildren(graphics);
    }
}

void DropDown::drawButton(Graphics* graphics) {
    // The button's own square, not its clip, which is smaller where the
    // drop-down is cut.
    const int h = (droppedDown ? foldedUpHeight : getHeight()) - 2;
    const int w = h;
    const Color& base = getBaseColor();
    // Pushed darkens the face and swaps the bevel colours so the button looks pressed in.
    const Color face = pushed ? darker(base) : base;
    const Color highlight = pushed ? darker(face) : lighter(face);
    const Color shadow = pushed ? lighter(face) : darker(face);

    graphics->setColor(highlight);
    graphics->drawLine(0, 0, w - 1, 0);
    graphics->drawLine(0, 1, 0, h - 1);
    graphics->setColor(shadow);
    graphics->drawLine(w - 1, 1, w - 1, h - 1);
    graphics->drawLine(1, h - 1, w - 2, h - 1);
    graphics->setColor(face);
    graphics->fillRectangle(Rectangle(1, 1, w - 2, h - 2));

    graphics->setColor(getForegroundColor());
    // The arrow is h/3 lines, widening as they rise, so it points down. With h = 12, rows 8 to 5
    // span widths 1, 3, 5 and 7 around x = 6. Pushed shifts it one pixel right and down.
    const int o = pushed ? 1 : 0;
    for (int i = 0; i < h / 3; ++i) {
        graphics->drawLine(h / 2 + o - i, 2 * h / 3 + o - i, h / 2 + o + i, 2 * h / 3 + o - i);
    }
}

// ---- Keys and mouse ----

void DropDown::keyPressed(KeyEvent& event) {
    // Enter or Space opens a folded list. Up and Down step the selection even while folded. Other
    // keys are left unconsumed.
    if (event.isConsumed()) {
        return;
    }
    const int key = event.getKey().getValue();
    if ((key == Key::Enter || key == Key::Space) && !droppedDown) {
        dropDown();
    } else if (key == Key::Up) {
        setSelected(getSelected() - 1);
    } else if (key == Key::Down) {
        setSelected(getSelected() + 1);
    } else {
        return;
    }
    event.consume();
}

// The cases are checked in order. A left press from this folded widget opens it and takes the
// modal mouse input focus. A left press on the head of the open widget closes it and releases that
// focus. Any other press inside is left to the list. A press outside closes it.
void DropDown::mousePressed(MouseEvent& event) {
    const int x = event.getX();
    const int y = event.getY();
    const bool inside = x >= 0 && x < getWidth() && y >= 0 && y < getHeight();
    const bool left = event.getButton() == MouseEvent::Left;
    const bool fromHere = event.getSource() == this;
    if (inside && left && !droppedDown && fromHere) {
        pushed = true;
        dropDown();
        requestModalMouseInputFocus();
    } else if (y >= 0 && y < foldedUpHeight && x >= 0 && x < getWidth() && left && droppedDown && fromHere) {
        pushed = false;
        foldUp();
        releaseModalMouseInputFocus();
    } else if (inside) {
        // A press on the dropped list is the list box's.
    } else {
        pushed = false;
        foldUp();
    }
}

// pushed is cleared after a drag or on a left release. A left release outside while holding the
// modal mouse input focus releases it, and folds up only when the mouse was dragged.
void DropDown::mouseReleased(MouseEvent& event) {
    const int x = event.getX();
    const int y = event.getY();
    const bool inside = x >= 0 && x < getWidth() && y >= 0 && y < getHeight();
    const bool left = event.getButton() == MouseEvent::Left;
    if (isDragged) {
        pushed = false;
    }
    if (!inside && left && holdsModalMouseInputFocus()) {
        releaseModalMouseInputFocus();
        if (isDragged) {
            foldUp();
        }
    } else if (left) {
        pushed = false;
    }
    isDragged = false;
}

// Drags are consumed and only noted here, for mouseReleased.
void DropDown::mouseDragged(MouseEvent& event) {
    isDragged = true;
    event.consume();
}

// The wheel acts only on the focused drop-down's own events. Up stops at index 0; the upper bound
// for down is left to the list box.
void DropDown::mouseWheelMovedUp(MouseEvent& event) {
    if (isFocused() && event.getSource() == this) {
        event.consume();
        if (getSelected() > 0) {
            setSelected(getSelected() - 1);
        }
    }
}

void DropDown::mouseWheelMovedDown(MouseEvent& event) {
    if (isFocused() && event.getSource() == this) {
        event.consume();
        setSelected(getSelected() + 1);
    }
}

// ---- Listener entries ----

void DropDown::action(const ActionEvent&) {
    // An action from the list box closes the list and is passed on to the drop-down's own action
    // listeners.
    foldUp();
    releaseModalMouseInputFocus();
    distributeActionEvent();
}

// The list box's event is replaced by one whose source is the drop-down.
void DropDown::valueChanged(const SelectionEvent&) {
    const SelectionEvent event(this);
    callListeners(selectionListeners, this, [&](SelectionListener* l) { l->valueChanged(event); });
}

// Losing focus closes the list. The internal focus is cleared even when the list was already
// folded.
void DropDown::focusLost(const Event&) {
    foldUp();
    internalFocusHandler.focusNone();
}

// Clearing the pointer keeps getSelected, setListModel and the destructor away from the dead list
// box. The list box's death returns early. The scroll area's death goes on to
// BasicContainer::death as for any child.
void DropDown::death(const Event& event) {
    // The dying widget is past its own destructor: it is known by address only.
    Widget* source = event.getSource();
    if (source == static_cast<Widget*>(listBox)) {
        listBox = nullptr;
        return;
    }
    if (source == static_cast<Widget*>(scrollArea)) {
        scrollArea = nullptr;
    }
    BasicContainer::death(event);
}

}  // namespace lmt
