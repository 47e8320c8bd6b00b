// toolkit: the widget base class. Talks to its focus handler, its parent and its
// listeners; draws only through lmt::Graphics.
#include "toolkit/widget.h"

#include <new>  // Required for: the stand-by font built in place

#include "toolkit/actionevent.h"
#include "toolkit/actionlistener.h"
#include "toolkit/deathlistener.h"
#include "toolkit/defaultfont.h"
#include "toolkit/exception.h"
#include "toolkit/focushandler.h"
#include "toolkit/focuslistener.h"
#include "toolkit/graphics.h"
#include "toolkit/keylistener.h"
#include "toolkit/listenercalls.h"
#include "toolkit/mouselistener.h"
#include "toolkit/rtlist.h"
#include "toolkit/widgetlistener.h"

namespace lmt {

// [SECTION] Class-wide values

namespace {

// Every constructed and not yet destroyed widget, in order of construction.
// Made with the first widget and freed with the last, never by the process's
// exit: a widget held by an object that is destroyed at process exit still
// leaves the registry then, whatever order the exit handlers run in.
RtArray<Widget*>*& registryTable() {
    // Stays null until the first widget is constructed, and is set back to null by the destructor
    // of the last one.
    static RtArray<Widget*>* widgets = nullptr;
    return widgets;
}

// With no widgets alive, an empty static array is returned, so lookups work before the first
// widget and after the last one.
const RtArray<Widget*>& registry() {
    static const RtArray<Widget*> none;
    const RtArray<Widget*>* widgets = registryTable();
    return widgets != nullptr ? *widgets : none;
}

Font*& globalFont() {
    static Font* font = nullptr;
    return font;
}

// Built in static storage and never destroyed: it holds nothing to free, and a
// widget destroyed late in the process's exit may still ask for it.
DefaultFont& defaultFont() {
    alignas(DefaultFont) static unsigned char storage[sizeof(DefaultFont)];
    // Placement new in static storage registers no destructor at exit.
    static DefaultFont* font = new (storage) DefaultFont;
    return *font;
}

}  // namespace

// [SECTION] Life cycle

Widget::Widget() {
    RtArray<Widget*>*& widgets = registryTable();
    if (widgets == nullptr) {
        widgets = new RtArray<Widget*>;
    }
    listAppend(*widgets, this);
}

// Death listeners are told first, while this widget is still whole. They get a snapshot, because a
// listener may remove itself or others during its call. Then the focus handler lets go, and last
// the registry entry goes.
Widget::~Widget() {
    const Event event(this);
    const RtArray<DeathListener*> listeners = listSnapshot(deathListeners);
    for (int32_t i = 0; i < listCount(listeners); ++i) {
        try {
            listAt(listeners, i)->death(event);
        } catch (const Exception&) {
            // A listener that no longer knows this widget has nothing to let go of;
            // a destructor must not throw.
        }
    }
    if (focusHandler != nullptr) {
        // Both modal focuses go, so the handler never points at a destroyed widget.
        focusHandler->releaseModalFocus(this);
        focusHandler->releaseModalMouseInputFocus(this);
        focusHandler->remove(this);
        focusHandler = nullptr;
    }
    RtArray<Widget*>*& widgets = registryTable();
    // Every entry for this widget is removed. The array is freed once the last widget leaves.
    listRemoveAll(*widgets, this);
    if (listCount(*widgets) == 0) {
        delete widgets;
        widgets = nullptr;
    }
}

// [SECTION] Drawing

void Widget::drawFrame(Graphics* graphics) {
    // Draws frameSize rings around the widget, ring i inset i pixels: dark on top and left, light
    // on right and bottom. With frame 1 and width 10, w is 12 and the top line runs from x 0 to
    // 11. Both colours keep the base's alpha, whatever the colour arithmetic left in it.
    const int32_t frame = int32_t(frameSize);
    const int32_t w = getWidth() + 2 * frame;
    const int32_t h = getHeight() + 2 * frame;
    Color dark = baseColor - Color(0x303030);
    dark.a = baseColor.a;
    Color light = baseColor + Color(0x303030);
    light.a = baseColor.a;
    for (int32_t i = 0; i < frame; ++i) {
        graphics->setColor(dark);
        graphics->drawLine(i, i, w - 1 - i, i);
        graphics->drawLine(i, i + 1, i, h - 2 - i);
        graphics->setColor(light);
        graphics->drawLine(w - 1 - i, i + 1, w - 1 - i, h - 1 - i);
        graphics->drawLine(i, h - 1 - i, w - 2 - i, h - 1 - i);
    }
}

// [SECTION] Focus and modal focus

FocusHandler* Widget::requireFocusHandler() const {
    // Throws when the widget has no focus handler, which it gets when it is added to the gui.
    if (focusHandler == nullptr) {
        throwException("No focushandler set (did you add the widget to the gui?).", "widget", __LINE__);
    }
    return focusHandler;
}

bool Widget::isFocused() const {
    return focusHandler != nullptr && focusHandler->isFocused(this);
}

// Throws without a handler even when the widget is not focusable.
void Widget::requestFocus() {
    FocusHandler* handler = requireFocusHandler();
    if (isFocusable()) {
        handler->requestFocus(this);
    }
}

// Modal focus and membership with the old handler are dropped before the new one is set. Passing
// the same handler removes the widget from it and adds it back.
void Widget::setFocusHandler(FocusHandler* handler) {
    if (focusHandler != nullptr) {
        releaseModalFocus();
        releaseModalMouseInputFocus();
        focusHandler->remove(this);
    }
    if (handler != nullptr) {
        handler->add(this);
    }
    focusHandler = handler;
}

void Widget::requestModalFocus() {
    requireFocusHandler()->requestModalFocus(this);
}

void Widget::requestModalMouseInputFocus() {
    requireFocusHandler()->requestModalMouseInputFocus(this);
}

void Widget::releaseModalFocus() {
    if (focusHandler != nullptr) {
        focusHandler->releaseModalFocus(this);
    }
}

void Widget::releaseModalMouseInputFocus() {
    if (focusHandler != nullptr) {
        focusHandler->releaseModalMouseInputFocus(this);
    }
}

// True when this widget or any ancestor holds modal focus. Throws without a focus handler.
bool Widget::isModalFocused() const {
    const FocusHandler* handler = requireFocusHandler();
    if (handler->getModalFocused() == this) {
        return true;
    }
    return parent != nullptr && parent->isModalFocused();
}

bool Widget::isModalMouseInputFocused() const {
    const FocusHandler* handler = requireFocusHandler();
    if (handler->getModalMouseInputFocused() == this) {
        return true;
    }
    return parent != nullptr && parent->isModalMouseInputFocused();
}

// Focus is dropped before the flag changes, so no unfocusable widget stays focused.
void Widget::setFocusable(bool b) {
    if (!b && isFocused()) {
        focusHandler->focusNone();
    }
    focusable = b;
}

// isEnabled already requires isVisible, so the visibility test is repeated.
bool Widget::isFocusable() const {
    return focusable && isVisible() && isEnabled();
}

// [SECTION] Hierarchy

void Widget::requestMoveToTop() {
    if (parent != nullptr) {
        parent->moveToTop(this);
    }
}

void Widget::requestMoveToBottom() {
    if (parent != nullptr) {
        parent->moveToBottom(this);
    }
}

// Adds up the position of each ancestor and the offset of its children area. A child at (5, 5) in
// a root window at (100, 50) whose children area starts at (1, 20) ends up at (106, 75).
void Widget::getAbsolutePosition(int32_t& x, int32_t& y) const {
    if (parent == nullptr) {
        x = dimension.x;
        y = dimension.y;
        return;
    }
    int32_t parentX = 0;
    int32_t parentY = 0;
    parent->getAbsolutePosition(parentX, parentY);
    const Rectangle area = parent->getChildrenArea();
    x = parentX + dimension.x + area.x;
    y = parentY + dimension.y + area.y;
}

// The base widget has no children to hit.
Widget* Widget::getWidgetAt(int32_t, int32_t) {
    return nullptr;
}

void Widget::showPart(Rectangle rectangle) {
    if (parent != nullptr) {
        parent->showWidgetPart(this, rectangle);
    }
}

// [SECTION] Dimension, visibility and state

void Widget::setDimension(const Rectangle& rectangle) {
    // The new rectangle is stored before any listener runs, so listeners read the new values. When
    // nothing changed, no event is sent. A false return from the resize call ends the method
    // before widgetMoved.
    const Rectangle old = dimension;
    dimension = rectangle;
    const bool resized = old.width != rectangle.width || old.height != rectangle.height;
    const bool moved = old.x != rectangle.x || old.y != rectangle.y;
    if (!resized && !moved) {
        return;
    }
    const Event event(this);
    if (resized && !callListeners(widgetListeners, this, [&](WidgetListener* l) { l->widgetResized(event); })) {
        return;
    }
    if (moved) {
        callListeners(widgetListeners, this, [&](WidgetListener* l) { l->widgetMoved(event); });
    }
}

void Widget::setX(int32_t x) {
    setDimension(Rectangle(x, dimension.y, dimension.width, dimension.height));
}

void Widget::setY(int32_t y) {
    setDimension(Rectangle(dimension.x, y, dimension.width, dimension.height));
}

void Widget::setWidth(int32_t width) {
    setDimension(Rectangle(dimension.x, dimension.y, width, dimension.height));
}

void Widget::setHeight(int32_t height) {
    setDimension(Rectangle(dimension.x, dimension.y, dimension.width, height));
}

void Widget::setPosition(int32_t x, int32_t y) {
    setDimension(Rectangle(x, y, dimension.width, dimension.height));
}

void Widget::setSize(int32_t width, int32_t height) {
    setDimension(Rectangle(dimension.x, dimension.y, width, height));
}

bool Widget::isVisible() const {
    return visible && (parent == nullptr || parent->isVisible());
}

// Focus is dropped first. The flag is set only after the listeners run, and only when
// callListeners returns true, so listeners still see the old visibility.
void Widget::setVisible(bool b) {
    if (!b && isFocused()) {
        focusHandler->focusNone();
    }
    const Event event(this);
    const bool alive = callListeners(widgetListeners, this, [&](WidgetListener* l) {
        if (b) {
            l->widgetShown(event);
        } else {
            l->widgetHidden(event);
        }
    });
    if (alive) {
        visible = b;
    }
}

bool Widget::isEnabled() const {
    return enabledFlag && isVisible();
}

// [SECTION] Fonts

Font* Widget::getFont() const {
    if (font != nullptr) {
        return font;
    }
    if (globalFont() != nullptr) {
        return globalFont();
    }
    return &defaultFont();
}

void Widget::setFont(Font* newFont) {
    font = newFont;
    fontChanged();
}

// Only widgets without a font of their own are told. The loop runs over a snapshot, and each
// widget is checked again, since an earlier fontChanged may have created or destroyed widgets.
void Widget::setGlobalFont(Font* newFont) {
    globalFont() = newFont;
    const RtArray<Widget*> widgets = listSnapshot(registry());
    for (int32_t i = 0; i < listCount(widgets); ++i) {
        Widget* widget = listAt(widgets, i);
        if (widgetExists(widget) && widget->font == nullptr) {
            widget->fontChanged();
        }
    }
}

bool Widget::widgetExists(const Widget* widget) {
    return widget != nullptr && listContains(registry(), const_cast<Widget*>(widget));
}

// [SECTION] Listeners

void Widget::addMouseListener(MouseListener* listener) {
    listAppend(mouseListeners, listener);
}

void Widget::addKeyListener(KeyListener* listener) {
    listAppend(keyListeners, listener);
}

void Widget::addActionListener(ActionListener* listener) {
    listAppend(actionListeners, listener);
}

void Widget::addDeathListener(DeathListener* listener) {
    listAppend(deathListeners, listener);
}

void Widget::addFocusListener(FocusListener* listener) {
    listAppend(focusListeners, listener);
}

void Widget::addWidgetListener(WidgetListener* listener) {
    listAppend(widgetListeners, listener);
}

// Only the first entry is removed: a listener added twice must be removed twice.
void Widget::removeMouseListener(MouseListener* listener) {
    listRemoveFirst(mouseListeners, listener);
}

void Widget::removeKeyListener(KeyListener* listener) {
    listRemoveFirst(keyListeners, listener);
}

void Widget::removeActionListener(ActionListener* listener) {
    listRemoveFirst(actionListeners, listener);
}

void Widget::removeDeathListener(DeathListener* listener) {
    listRemoveFirst(deathListeners, listener);
}

void Widget::removeFocusListener(FocusListener* listener) {
    listRemoveFirst(focusListeners, listener);
}

void Widget::removeWidgetListener(WidgetListener* listener) {
    listRemoveFirst(widgetListeners, listener);
}

void Widget::distributeActionEvent() {
    const ActionEvent event(this, actionEventId);
    callListeners(actionListeners, this, [&](ActionListener* l) { l->action(event); });
}

}  // namespace lmt
