// toolkit: the list box; draws through lmt::Graphics, selects on its own input events.
#include "toolkit/listbox.h"

#include "toolkit/font.h"
#include "toolkit/graphics.h"
#include "toolkit/keyevent.h"
#include "toolkit/listenercalls.h"
#include "toolkit/listmodel.h"
#include "toolkit/mouseevent.h"
#include "toolkit/rtlist.h"
#include "toolkit/selectionevent.h"
#include "toolkit/selectionlistener.h"
#include "toolkit/visiblerows.h"

namespace lmt {

// No height is set here because there is no model yet; setListModel or the first logic call sets
// it. The box handles its own mouse and key events.
ListBox::ListBox() {
    setWidth(100);
    setFocusable(true);
    addMouseListener(this);
    addKeyListener(this);
}

ListBox::ListBox(ListModel* model) : listModel(model) {
    setWidth(100);
    if (listModel != nullptr) {
        // The height is one row per element. For example, a 14-pixel row height with 5 elements
        // gives 70.
        setHeight(getRowHeight() * listModel->getNumberOfElements());
    }
    setFocusable(true);
    addMouseListener(this);
    addKeyListener(this);
}

ListBox::~ListBox() = default;

int ListBox::elementCount() const {
    return listModel != nullptr ? listModel->getNumberOfElements() : 0;
}

void ListBox::setListModel(ListModel* model) {
    // The selection is reset before the model changes because the old index may not exist in the
    // new model. No value-changed event is sent for this reset.
    selected = -1;
    listModel = model;
    adjustSize();
}

void ListBox::adjustSize() {
    if (listModel != nullptr) {
        setHeight(getRowHeight() * listModel->getNumberOfElements());
    }
}

int ListBox::getRowHeight() {
    return getFont()->getHeight();
}

void ListBox::logic() {
    // The height is recomputed every frame, so elements added to or removed from the model later
    // still resize the box.
    adjustSize();
}

// Out-of-range indexes are clamped, not rejected. A negative index, or no model, gives -1. An
// index past the end gives the last index, so 9 with 5 elements selects 4. With an empty model
// that last index is also -1.
void ListBox::setSelected(int index) {
    if (listModel == nullptr || index < 0) {
        selected = -1;
    } else if (index >= elementCount()) {
        selected = elementCount() - 1;
    } else {
        selected = index;
    }
    const int rowHeight = getRowHeight();
    // This asks for the selected row's strip to be shown, or row 0 when nothing is selected. A
    // value-changed event follows every call, even when the index did not change.
    showPart(Rectangle(0, selected == -1 ? 0 : rowHeight * selected, 0, rowHeight));
    distributeValueChangedEvent();
}

void ListBox::addSelectionListener(SelectionListener* listener) {
    listAppend(selectionListeners, listener);
}

void ListBox::removeSelectionListener(SelectionListener* listener) {
    listRemoveAll(selectionListeners, listener);
}

void ListBox::distributeValueChangedEvent() {
    const SelectionEvent event(this);
    // The event is built once and handed to each listener. callListeners stops calling further
    // listeners if one of them deletes this box.
    callListeners(selectionListeners, this, [&](SelectionListener* l) { l->valueChanged(event); });
}

void ListBox::draw(Graphics* graphics) {
    const int width = getWidth();
    graphics->setColor(getBackgroundColor());
    graphics->fillRectangle(Rectangle(0, 0, width, getHeight()));
    if (listModel == nullptr) {
        return;
    }
    graphics->setColor(getForegroundColor());
    graphics->setFont(getFont());

    const int rowHeight = getRowHeight();
    // Only the rows the clip shows: a long list costs its visible rows alone.
    const RowRange rows = visibleRows(graphics->getCurrentClipArea(), rowHeight, elementCount());
    const int fontHeight = getFont()->getHeight();
    for (int i = rows.first; i < rows.end; ++i) {
        const int top = rowHeight * i;
        // The selected row is filled with the selection color, and the color is then restored so
        // the text is drawn in the foreground color.
        if (i == selected) {
            graphics->setColor(getSelectionColor());
            graphics->fillRectangle(Rectangle(0, top, width, rowHeight));
            graphics->setColor(getForegroundColor());
        }
        // The text is centred in its row unless the font is at least as tall as the row. For
        // example, a 20-pixel row with a 14-pixel font puts the text at top + 10 - 7 = top + 3.
        const int y = fontHeight >= rowHeight ? top : top + rowHeight / 2 - fontHeight / 2;
        graphics->drawText(listModel->getElementAt(i), 1, y, 0);
    }
}

void ListBox::keyPressed(KeyEvent& event) {
    const int key = event.getKey().getValue();
    const int n = elementCount();
    // Enter and Space only send an action event; the selection stays as it is.
    if (key == Key::Enter || key == Key::Space) {
        distributeActionEvent();
    } else if (key == Key::Up) {
        // Going up from row 0, or from no selection, clamps to -1. That then becomes the last row
        // when wrapping is on, or row 0 when it is off. With an empty model both calls leave -1.
        setSelected(selected - 1);
        if (selected == -1) {
            setSelected(wrappingEnabled ? n - 1 : 0);
        }
    } else if (key == Key::Down) {
        // Going down from the last row wraps to 0 only when wrapping is on. Otherwise the clamp in
        // setSelected keeps the selection on the last row.
        if (wrappingEnabled && selected == n - 1) {
            setSelected(0);
        } else {
            setSelected(selected + 1);
        }
    } else if (key == Key::Home) {
        setSelected(0);
    } else if (key == Key::End) {
        setSelected(n - 1);
    } else {
        // Other keys are returned unconsumed so they can reach other handlers.
        return;
    }
    event.consume();
}

void ListBox::mousePressed(MouseEvent& event) {
    if (event.getButton() != MouseEvent::Left) {
        return;
    }
    const int rowHeight = getRowHeight();
    // The row comes from y in the box's coordinates: y 45 with 20-pixel rows gives row 2. A y
    // below the last row clamps to that row. An action event follows every left press, even one
    // below the last row.
    setSelected(rowHeight > 0 ? event.getY() / rowHeight : -1);
    distributeActionEvent();
}

void ListBox::mouseWheelMovedUp(MouseEvent& event) {
    // The wheel moves the selection only on a focused box. When the box is unfocused, the event is
    // left unconsumed.
    if (!isFocused()) {
        return;
    }
    // Scrolling up stops at row 0 instead of stepping on to -1, which would clear the selection.
    if (selected > 0) {
        setSelected(selected - 1);
    }
    event.consume();
}

void ListBox::mouseWheelMovedDown(MouseEvent& event) {
    if (!isFocused()) {
        return;
    }
    // setSelected clamps this at the last row, so scrolling down never clears the selection.
    setSelected(selected + 1);
    event.consume();
}

void ListBox::mouseDragged(MouseEvent& event) {
    event.consume();
}

}  // namespace lmt
