// toolkit: the Gui's frame logic, drawing and input dispatch. Reads input only
// through lmt::Input and draws only through lmt::Graphics; every widget it
// remembers is checked with Widget::widgetExists before it is touched.
//
// Index of this file
// [SECTION] Life cycle and settings
// [SECTION] Frame: logic and drawing
// [SECTION] Key input
// [SECTION] Mouse input
// [SECTION] Modal focus changes
// [SECTION] Mouse event distribution
// [SECTION] Event sources
#include "toolkit/gui.h"

#include "toolkit/debugoutput.h"
#include "toolkit/drawchild.h"
#include "toolkit/drawingframe.h"
#include "toolkit/exception.h"
#include "toolkit/input.h"
#include "toolkit/keyevent.h"
#include "toolkit/keylistener.h"
#include "toolkit/listenercalls.h"
#include "toolkit/mouseevent.h"
#include "toolkit/mouseinput.h"
#include "toolkit/mouselistener.h"
#include "toolkit/rtlist.h"
#include "toolkit/widget.h"

namespace lmt {

namespace {

bool exists(const Widget* widget) {
    return Widget::widgetExists(widget);
}

void callKeyListener(KeyListener* listener, KeyEvent& event) {
    switch (event.getType()) {
    case KeyEvent::Pressed:
        listener->keyPressed(event);
        break;
    case KeyEvent::Released:
        listener->keyReleased(event);
        break;
    default:
        throwException("Unknown key event type.", "gui", __LINE__, "Unknown key event type\n");
    }
}

void callMouseListener(MouseListener* listener, MouseEvent& event) {
    switch (event.getType()) {
    case MouseEvent::Moved:
        listener->mouseMoved(event);
        break;
    case MouseEvent::Pressed:
        listener->mousePressed(event);
        break;
    case MouseEvent::Released:
        listener->mouseReleased(event);
        break;
    case MouseEvent::WheelMovedDown:
        listener->mouseWheelMovedDown(event);
        break;
    case MouseEvent::WheelMovedUp:
        listener->mouseWheelMovedUp(event);
        break;
    case MouseEvent::Clicked:
        listener->mouseClicked(event);
        break;
    case MouseEvent::Entered:
        listener->mouseEntered(event);
        break;
    case MouseEvent::Exited:
        listener->mouseExited(event);
        break;
    case MouseEvent::Dragged:
        listener->mouseDragged(event);
        break;
    default:
        throwException("Unknown mouse event type.", "gui", __LINE__, "Unknown mouse event type.\n");
    }
}

bool isKnownMouseEventType(int32_t type) {
    return type >= MouseEvent::Moved && type <= MouseEvent::Dragged;
}

}  // namespace

// [SECTION] Life cycle and settings

Gui::Gui() = default;

// The focus handler is a member owned by the Gui and dies with it, so a top that still lives is
// detached from it first. A destroyed top is never touched.
Gui::~Gui() {
    if (Widget* t = liveTop()) {
        t->setFocusHandler(nullptr);
    }
    top = nullptr;
}

Widget* Gui::liveTop() const {
    return exists(top) ? top : nullptr;
}

// Used by logic and draw, which cannot run without a tree: it throws when no top was ever set or
// the top has been destroyed.
Widget* Gui::requireTop() const {
    Widget* t = liveTop();
    if (t == nullptr) {
        throwException("No top widget set", "gui", __LINE__, "No top widget set\n");
    }
    return t;
}

// A null widget is accepted and clears the top; logic and draw then throw until a new top is set.
// A destroyed old top is left alone.
void Gui::setTop(Widget* widget) {
    if (Widget* old = liveTop()) {
        old->setFocusHandler(nullptr);
    }
    if (widget != nullptr) {
        widget->setFocusHandler(focusHandler.get());
    }
    top = widget;
}

void Gui::focusNone() {
    focusHandler->focusNone();
}

void Gui::addGlobalKeyListener(KeyListener* listener) {
    listAppend(keyListeners, listener);
}

void Gui::removeGlobalKeyListener(KeyListener* listener) {
    listRemoveAll(keyListeners, listener);
}

// [SECTION] Frame: logic and drawing

void Gui::logic() {
    // Checked before anything else, so a frame without a top throws before any input is polled.
    Widget* t = requireTop();
    // Modal changes are handled before the queued inputs, so the enter and exit events of this
    // frame already match the current modal state.
    handleModalFocus();
    handleModalMouseInputFocus();
    // Without an input source, only the top's own logic runs.
    if (input != nullptr) {
        input->pollInput();
        handleKeyInput();
        handleMouseInput();
    }
    // The dispatch may have destroyed the top.
    if (exists(t)) {
        t->logic();
    }
}

void Gui::draw() {
    Widget* t = requireTop();
    if (graphics == nullptr) {
        throwException("No graphics set", "gui", __LINE__, "No graphics set\n");
    }
    // An invisible top draws nothing, not even its children.
    if (!t->isVisible()) {
        return;
    }
    // The frame object lives until drawChild returns, so it wraps the drawing of the whole tree.
    const DrawingFrame frame(graphics);
    drawChild(graphics, t);
}

// [SECTION] Key input

void Gui::handleKeyInput() {
    // The input is checked again on each pass, and the whole key queue is drained within one
    // frame.
    while (input != nullptr && !input->isKeyQueueEmpty()) {
        const KeyInput keyInput = input->dequeueKeyInput();
        debugPrint(RtString("A key is pressed\n"));
        // The modifiers are stored on the Gui, so mouse events built later in the same frame carry
        // the latest key state.
        shiftPressed = keyInput.isShiftPressed();
        controlPressed = keyInput.isControlPressed();
        altPressed = keyInput.isAltPressed();
        metaPressed = keyInput.isMetaPressed();

        // Global listeners see the event first, with no source. If one of them consumes it, no
        // widget sees it and Tab does not move the focus.
        KeyEvent globalEvent(nullptr, shiftPressed, controlPressed, altPressed, metaPressed, keyInput.getType(),
                             keyInput.isNumericPad(), keyInput.getKey(), keyInput.getText());
        globalEvent.setLetGoElsewhere(keyInput.isLetGoElsewhere());
        distributeKeyEventToGlobalKeyListeners(globalEvent);
        if (globalEvent.isConsumed()) {
            continue;
        }
        bool consumed = false;
        if (Widget* focused = focusHandler->getFocused()) {
            KeyEvent event(getKeyEventSource(), shiftPressed, controlPressed, altPressed, metaPressed,
                           keyInput.getType(), keyInput.isNumericPad(), keyInput.getKey(), keyInput.getText());
            event.setLetGoElsewhere(keyInput.isLetGoElsewhere());
            // A focused widget that is no longer focusable loses the focus and gets nothing. The
            // event stays unconsumed, so Tab can still move the focus.
            if (!focused->isFocusable()) {
                focusHandler->focusNone();
            } else {
                distributeKeyEvent(event);
            }
            consumed = event.isConsumed();
        }
        // Tabbing runs only on an unconsumed press, so a widget that consumes Tab keeps it.
        // Shift+Tab moves backwards.
        if (!consumed && tabbingEnabled && keyInput.getKey().getValue() == Key::Tab &&
            keyInput.getType() == KeyInput::Pressed) {
            if (keyInput.isShiftPressed()) {
                focusHandler->tabPrevious();
            } else {
                focusHandler->tabNext();
            }
        }
    }
}

void Gui::distributeKeyEventToGlobalKeyListeners(KeyEvent& keyEvent) {
    // Working on a snapshot lets listeners add or remove global listeners while they are being
    // called. The first listener that consumes the event ends the loop.
    const RtArray<KeyListener*> listeners = listSnapshot(keyListeners);
    for (int32_t i = 0; i < listCount(listeners); ++i) {
        callKeyListener(listAt(listeners, i), keyEvent);
        if (keyEvent.isConsumed()) {
            break;
        }
    }
}

void Gui::distributeKeyEvent(KeyEvent& keyEvent) {
    Widget* source = keyEvent.getSource();
    // The source comes from getKeyEventSource and may be null or already destroyed.
    if (!exists(source)) {
        return;
    }
    // While a modal focus or a modal mouse input focus is held, a source outside it gets nothing.
    Widget* modal = focusHandler->getModalFocused();
    if ((modal != nullptr && !source->isModalFocused()) ||
        (focusHandler->getModalMouseInputFocused() != nullptr && !source->isModalMouseInputFocused())) {
        return;
    }
    // The event bubbles from the source up through its parents. Disabled widgets are skipped, but
    // the walk goes on past them.
    Widget* widget = source;
    while (widget != nullptr && exists(widget)) {
        // The parent is read before the listeners run, since they may destroy the widget.
        Widget* parent = widget->getParent();
        // Every listener gets the event, consumed or not, while its source lives.
        if (widget->isEnabled() &&
            !callListeners(widget->getKeyListeners(), source, widget,
                           [&](KeyListener* l) { callKeyListener(l, keyEvent); }) &&
            !exists(source)) {
            return;
        }
        widget = parent;
        if (widget == nullptr || !exists(widget)) {
            break;
        }
        // Bubbling stops at the first ancestor that is outside the modal focus.
        if (focusHandler->getModalFocused() != nullptr && !widget->isModalFocused()) {
            break;
        }
    }
}

// [SECTION] Mouse input

void Gui::handleMouseInput() {
    while (input != nullptr && !input->isMouseQueueEmpty()) {
        const MouseInput mouseInput = input->dequeueMouseInput();
        // The last pointer position is kept for the modal focus handlers, which send enter and
        // exit events at it when no mouse input comes.
        lastMouseX = mouseInput.getX();
        lastMouseY = mouseInput.getY();
        switch (mouseInput.getType()) {
        case MouseInput::Moved:
            handleMouseMoved(mouseInput);
            break;
        case MouseInput::Pressed:
            handleMousePressed(mouseInput);
            break;
        case MouseInput::Released:
            handleMouseReleased(mouseInput);
            break;
        case MouseInput::WheelMovedDown:
            handleMouseWheelMovedDown(mouseInput);
            break;
        case MouseInput::WheelMovedUp:
            handleMouseWheelMovedUp(mouseInput);
            break;
        default:
            throwException("Unknown mouse input type.", "gui", __LINE__, "Unknown mouse input type\n");
        }
    }
}

bool Gui::isOutside(const Widget* widget, int32_t x, int32_t y) const {
    int32_t ax = 0;
    int32_t ay = 0;
    widget->getAbsolutePosition(ax, ay);
    // The right and bottom edges are computed in 64 bits so that position plus size cannot
    // overflow. A widget at x 10 with width 20 covers 10 to 29, so 30 is outside.
    return x < ax || y < ay || int64_t(x) >= int64_t(ax) + widget->getWidth() ||
           int64_t(y) >= int64_t(ay) + widget->getHeight();
}

void Gui::exitAll(int32_t button, int32_t x, int32_t y) {
    // Each pass removes the entry it just handled, dead or alive, so the loop ends even when
    // listeners destroy widgets. Exited is forced past the modal and enabled checks, and it goes
    // to that widget only.
    while (listCount(widgetsWithMouse) > 0) {
        Widget* widget = listAt(widgetsWithMouse, 0);
        if (exists(widget)) {
            distributeMouseEvent(widget, MouseEvent::Exited, button, x, y, true, true);
        }
        listRemoveFirst(widgetsWithMouse, widget);
    }
}

void Gui::enterFrom(Widget* widget, int32_t button, int32_t x, int32_t y, bool force) {
    // Walks from the widget up to the root and sends Entered only to widgets that do not hold the
    // mouse yet. Each new entry is put at the front of the list.
    while (widget != nullptr && exists(widget)) {
        Widget* parent = widget->getParent();  // read first: a listener may destroy the widget
        if (!listContains(widgetsWithMouse, widget)) {
            distributeMouseEvent(widget, MouseEvent::Entered, button, x, y, force, true);
            listInsertFront(widgetsWithMouse, widget);
        }
        widget = parent;
    }
}

void Gui::handleMouseMoved(const MouseInput& mouseInput) {
    const int32_t x = mouseInput.getX();
    const int32_t y = mouseInput.getY();
    const int32_t button = mouseInput.getButton();

    // Leaving the interface: everything is exited and nothing moves.
    Widget* t = liveTop();
    // This only runs when some widget holds the mouse. A point left of or above the origin, or
    // outside the top's dimension, exits all of them.
    if (listCount(widgetsWithMouse) > 0 &&
        (x < 0 || y < 0 || t == nullptr || !t->getDimension().isPointInRect(x, y))) {
        exitAll(button, x, y);
        return;
    }

    // Exits: one removal per pass, until a pass removes nothing.
    bool removed = true;
    // The scan starts over after each removal, because the removal shifts the later entries and
    // the Exited listeners may destroy other widgets.
    while (removed) {
        removed = false;
        for (int32_t i = 0; i < listCount(widgetsWithMouse); ++i) {
            Widget* widget = listAt(widgetsWithMouse, i);
            // A destroyed widget is dropped without an Exited event.
            if (!exists(widget)) {
                listRemoveAt(widgetsWithMouse, i);
                removed = true;
                break;
            }
            if (isOutside(widget, x, y) || !widget->isVisible()) {
                distributeMouseEvent(widget, MouseEvent::Exited, button, x, y, true, true);
                // Leaving a widget resets the click count to 1 and clears the time stamp of the
                // last press.
                clickCount = 1;
                lastMousePressTimeStamp = 0;
                listRemoveFirst(widgetsWithMouse, widget);
                removed = true;
                break;
            }
        }
    }

    // Entries, unless the pointer is outside the widget holding modal mouse input focus.
    Widget* source = getMouseEventSource(x, y);
    Widget* modal = focusHandler->getModalMouseInputFocused();
    // getMouseEventSource returns the modal widget for a point over any widget outside it. When
    // that point is also outside the modal widget's own rectangle, nothing is entered.
    const bool outsideModal = modal != nullptr && source == modal && exists(modal) && isOutside(modal, x, y);
    if (!outsideModal) {
        enterFrom(source, button, x, y, true);
    }

    // During a drag, the dragged widget gets Dragged with the button that started the drag,
    // instead of the widget under the pointer getting Moved.
    if (Widget* dragged = focusHandler->getDraggedWidget()) {
        distributeMouseEvent(dragged, MouseEvent::Dragged, lastMouseDragButton, x, y, false, false);
    } else {
        distributeMouseEvent(getMouseEventSource(x, y), MouseEvent::Moved, button, x, y, false, false);
    }
}

void Gui::handleMousePressed(const MouseInput& mouseInput) {
    const int32_t x = mouseInput.getX();
    const int32_t y = mouseInput.getY();
    const int32_t button = mouseInput.getButton();

    // A dragged widget keeps getting the press even when the pointer is over another widget.
    Widget* source = getMouseEventSource(x, y);
    if (Widget* dragged = focusHandler->getDraggedWidget()) {
        source = dragged;
    }
    // Focus is requested unless a modal focus is held and the source is outside it.
    if (exists(source) && !(focusHandler->getModalFocused() != nullptr && !source->isModalFocused())) {
        source->requestFocus();
    }
    // With the same button, presses at 1000 and 1200 give 200, which is below 250, so clickCount
    // becomes 2. Had the second press come at 1300, 300 is not below 250 and the count resets to
    // 1.
    if (int64_t(mouseInput.getTimeStamp()) - lastMousePressTimeStamp < DoubleClickTime &&
        button == lastMousePressButton) {
        ++clickCount;
    } else {
        clickCount = 1;
    }
    // Pressed goes through the modal checks and bubbles up to the parents.
    distributeMouseEvent(source, MouseEvent::Pressed, button, x, y, false, false);
    // A listener may have destroyed the source: the slots never keep a dead widget.
    Widget* pressed = exists(source) ? source : nullptr;
    focusHandler->setLastWidgetPressed(pressed);
    // The pressed widget becomes the dragged widget until the next release.
    focusHandler->setDraggedWidget(pressed);
    lastMouseDragButton = button;
    lastMousePressButton = button;
    lastMousePressTimeStamp = mouseInput.getTimeStamp();
}

void Gui::handleMouseReleased(const MouseInput& mouseInput) {
    const int32_t x = mouseInput.getX();
    const int32_t y = mouseInput.getY();
    const int32_t button = mouseInput.getButton();

    Widget* source = getMouseEventSource(x, y);
    if (Widget* dragged = focusHandler->getDraggedWidget()) {
        // When the release lands on a widget other than the one pressed, the pending click is
        // cancelled.
        if (focusHandler->getLastWidgetPressed() != source) {
            focusHandler->setLastWidgetPressed(nullptr);
        }
        source = dragged;
    }
    // A release let go in another window ends the press and makes no click.
    const bool letGoElsewhere = mouseInput.isLetGoElsewhere();
    if (exists(source)) {
        MouseEvent event = mouseEventFor(source, MouseEvent::Released, button);
        event.setLetGoElsewhere(letGoElsewhere);
        distributeMouseEvent(event, x, y, false, false);
    }
    // A click needs a release made here, the same button as the press, and the pressed widget as
    // source. Otherwise the last press button and the click count are cleared.
    if (!letGoElsewhere && button == lastMousePressButton && source != nullptr &&
        focusHandler->getLastWidgetPressed() == source) {
        distributeMouseEvent(source, MouseEvent::Clicked, button, x, y, false, false);
        focusHandler->setLastWidgetPressed(nullptr);
    } else {
        lastMousePressButton = 0;
        clickCount = 0;
    }
    // Any release ends the drag.
    if (focusHandler->getDraggedWidget() != nullptr) {
        focusHandler->setDraggedWidget(nullptr);
    }
}

void Gui::handleMouseWheelMovedDown(const MouseInput& mouseInput) {
    Widget* source = getMouseEventSource(mouseInput.getX(), mouseInput.getY());
    // During a drag, wheel events go to the dragged widget, as presses and releases do.
    if (Widget* dragged = focusHandler->getDraggedWidget()) {
        source = dragged;
    }
    distributeMouseEvent(source, MouseEvent::WheelMovedDown, mouseInput.getButton(), mouseInput.getX(),
                         mouseInput.getY(), false, false);
}

void Gui::handleMouseWheelMovedUp(const MouseInput& mouseInput) {
    Widget* source = getMouseEventSource(mouseInput.getX(), mouseInput.getY());
    if (Widget* dragged = focusHandler->getDraggedWidget()) {
        source = dragged;
    }
    distributeMouseEvent(source, MouseEvent::WheelMovedUp, mouseInput.getButton(), mouseInput.getX(),
                         mouseInput.getY(), false, false);
}

// [SECTION] Modal focus changes

void Gui::handleModalFocus() {
    Widget* last = focusHandler->getLastWidgetWithModalFocus();
    Widget* current = focusHandler->getModalFocused();
    // A move from one modal widget straight to another takes two frames. This frame handles the
    // release, and the next one, finding no last widget, handles the gain.
    if (last == current) {
        return;
    }
    if (last == nullptr) {
        handleModalFocusGained();
        focusHandler->setLastWidgetWithModalFocus(current);
    } else {
        handleModalFocusReleased();
        focusHandler->setLastWidgetWithModalFocus(nullptr);
    }
}

void Gui::handleModalMouseInputFocus() {
    // The same bookkeeping for the modal mouse input focus, with the same two-frame handling when
    // it moves between widgets.
    Widget* last = focusHandler->getLastWidgetWithModalMouseInputFocus();
    Widget* current = focusHandler->getModalMouseInputFocused();
    if (last == current) {
        return;
    }
    if (last == nullptr) {
        handleModalFocusGained();
        focusHandler->setLastWidgetWithModalMouseInputFocus(current);
    } else {
        handleModalFocusReleased();
        focusHandler->setLastWidgetWithModalMouseInputFocus(nullptr);
    }
}

void Gui::handleModalFocusGained() {
    // Every widget holding the mouse gets Exited at the last known pointer position, which empties
    // the list of widgets with the mouse.
    exitAll(lastMousePressButton, lastMouseX, lastMouseY);
    focusHandler->setLastWidgetWithModalMouseInputFocus(focusHandler->getModalMouseInputFocused());
}

void Gui::handleModalFocusReleased() {
    // Enters the widgets under the last known pointer again. This is not forced, so the modal
    // checks in the distribution still apply.
    enterFrom(getMouseEventSource(lastMouseX, lastMouseY), lastMousePressButton, lastMouseX, lastMouseY, false);
}

// [SECTION] Mouse event distribution

void Gui::distributeMouseEvent(Widget* source, int32_t type, int32_t button, int32_t x, int32_t y, bool force,
                               bool toSourceOnly) {
    if (!exists(source)) {
        return;
    }
    MouseEvent event = mouseEventFor(source, type, button);
    distributeMouseEvent(event, x, y, force, toSourceOnly);
}

MouseEvent Gui::mouseEventFor(Widget* source, int32_t type, int32_t button) const {
    // Coordinates start at 0; the distribution sets them for each receiver.
    return MouseEvent(source, shiftPressed, controlPressed, altPressed, metaPressed, type, button, 0, 0, clickCount);
}

void Gui::distributeMouseEvent(MouseEvent& event, int32_t x, int32_t y, bool force, bool toSourceOnly) {
    Widget* source = event.getSource();
    const int32_t type = event.getType();
    // A forced event skips both modal checks, and the enabled check below as well.
    if (!force) {
        if (focusHandler->getModalFocused() != nullptr && !source->isModalFocused()) {
            return;
        }
        if (focusHandler->getModalMouseInputFocused() != nullptr && !source->isModalMouseInputFocused()) {
            return;
        }
    }
    Widget* widget = source;
    while (widget != nullptr && exists(widget)) {
        Widget* parent = widget->getParent();
        if (widget->isEnabled() || force) {
            if (!isKnownMouseEventType(type)) {
                throwException("Unknown mouse event type.", "gui", __LINE__, "Unknown mouse event type.\n");
            }
            int32_t ax = 0;
            int32_t ay = 0;
            widget->getAbsolutePosition(ax, ay);
            // Each receiver gets the point relative to itself: screen point 50,40 on a widget at
            // 30,10 gives 20,30.
            event.x = x - ax;
            event.y = y - ay;
            if (!callListeners(widget->getMouseListeners(), source, widget,
                               [&](MouseListener* l) { callMouseListener(l, event); }) &&
                !exists(source)) {
                return;
            }
            // With toSourceOnly set, the walk stops after the first widget that received the
            // event.
            if (toSourceOnly) {
                break;
            }
        }
        widget = parent;
        if (widget == nullptr || !exists(widget)) {
            break;
        }
        // Bubbling stops at the first ancestor outside a held modal focus or modal mouse input
        // focus.
        if (focusHandler->getModalFocused() != nullptr && !widget->isModalFocused()) {
            break;
        }
        if (focusHandler->getModalMouseInputFocused() != nullptr && !widget->isModalMouseInputFocused()) {
            break;
        }
    }
}

// [SECTION] Event sources

Widget* Gui::getWidgetAt(int32_t x, int32_t y) {
    Widget* widget = liveTop();
    while (widget != nullptr) {
        int32_t ax = 0;
        int32_t ay = 0;
        widget->getAbsolutePosition(ax, ay);
        // Each widget is asked with coordinates relative to itself. An answer of null or of the
        // widget itself marks the deepest hit.
        Widget* child = widget->getWidgetAt(x - ax, y - ay);
        if (child == nullptr || child == widget) {
            return widget;
        }
        widget = child;
    }
    return nullptr;
}

Widget* Gui::getMouseEventSource(int32_t x, int32_t y) {
    Widget* widget = getWidgetAt(x, y);
    Widget* modal = focusHandler->getModalMouseInputFocused();
    // With a modal mouse input focus, a point over any widget outside it goes to the modal widget.
    // A point with no hit stays null.
    if (modal != nullptr && widget != nullptr && !widget->isModalMouseInputFocused()) {
        return modal;
    }
    return widget;
}

Widget* Gui::getKeyEventSource() {
    Widget* widget = focusHandler->getFocused();
    while (widget != nullptr) {
        FocusHandler* internal = widget->getInternalFocusHandler();
        // Follows nested focus handlers down to the innermost focused widget. Stopping when a
        // handler names the widget itself prevents an endless loop.
        if (internal == nullptr || internal->getFocused() == nullptr || internal->getFocused() == widget) {
            break;
        }
        widget = internal->getFocused();
    }
    return widget;
}

}  // namespace lmt
