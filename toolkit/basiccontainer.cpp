// toolkit: children in drawing order, their drawing inside clip areas, hit tests,
// reordering and focus moves among them.
#include "toolkit/basiccontainer.h"

#include "runtime/core/string_operators.h"  // Required for: RtString ==
#include "toolkit/cliparea.h"
#include "toolkit/drawchild.h"
#include "toolkit/exception.h"
#include "toolkit/rtlist.h"

namespace lmt {

namespace {

constexpr const char* NoSuchWidget = "There is no such widget in this container.";
constexpr const char* NoSuchWidgetLine = "There is no such widget in this container.\n";

// Focuses the first focusable child met stepping from start in direction (+1
// or -1), wrapping around; the walk ends unfocused on reaching focusedIndex.
void focusFirstFocusable(const RtArray<Widget*>& children, int32_t focusedIndex, int32_t start,
                         int32_t direction) {
    // Callers return early on an empty list, so n is at least 1 and the modulo never divides by
    // zero.
    const int32_t n = listCount(children);
    for (int32_t step = 1; step <= n; ++step) {
        // Adding n before the second modulo wraps negative sums into 0..n-1. For example, with n
        // 4, start 0 and direction -1, step 1 gives (-1 % 4 + 4) % 4 = 3. With start -1 and
        // direction +1, step 1 gives 0. When focusedIndex is -1 the check below never matches, so
        // all n children are tried.
        const int32_t i = ((start + direction * step) % n + n) % n;
        // Coming back round to the focused child means no other child is focusable, and focus
        // stays where it was.
        if (i == focusedIndex) {
            return;
        }
        Widget* child = listAt(children, i);
        if (child->isFocusable()) {
            child->requestFocus();
            return;
        }
    }
}

}  // namespace

BasicContainer::~BasicContainer() {
    // Children are detached, not deleted. Their parent, focus handler and death listener links are
    // cleared here.
    BasicContainer::clear();
}

int32_t BasicContainer::childCount() const {
    return listCount(children);
}

// [SECTION] Membership

void BasicContainer::add(Widget* widget) {
    // Null is ignored. Nothing checks for duplicates, so a widget added twice is listed twice.
    if (widget == nullptr) {
        return;
    }
    listAppend(children, widget);
    // Children share the container's internal focus handler when it has one, otherwise the
    // container's own handler.
    FocusHandler* internal = getInternalFocusHandler();
    widget->setFocusHandler(internal != nullptr ? internal : getFocusHandler());
    widget->setParent(this);
    // This registration is what lets death() drop the child from the list when the child is
    // destroyed.
    widget->addDeathListener(this);
}

// Undoes the three links that add() set up, but leaves the children list alone; callers remove the
// entry themselves.
void BasicContainer::detach(Widget* widget) {
    widget->setFocusHandler(nullptr);
    widget->setParent(nullptr);
    widget->removeDeathListener(this);
}

void BasicContainer::remove(Widget* widget) {
    const int32_t i = listIndexOf(children, widget);
    if (i < 0) {
        // Removing a widget that is not a child throws and leaves both the list and the widget
        // untouched.
        throwException(NoSuchWidget, "basiccontainer", 326, NoSuchWidgetLine);
    }
    listRemoveAt(children, i);
    detach(widget);
}

void BasicContainer::clear() {
    // Every child is detached first, then the list is emptied in one step.
    for (int32_t i = 0; i < childCount(); ++i) {
        detach(listAt(children, i));
    }
    listClear(children);
}

void BasicContainer::death(const Event& event) {
    // findWidgetIndex returns 1-based positions, which is why the entry removed is position - 1.
    const int32_t position = findWidgetIndex(0, childCount(), event.getSource());
    if (position < 0) {
        throwException(NoSuchWidget, "basiccontainer", 143);
    }
    listRemoveAt(children, position - 1);
}

// Searches the 0-based indices start..end-1 after clamping them to 0..childCount, and returns the
// index plus one, or -1. For example, a widget at index 2 searched with 0..3 gives 3.
int32_t BasicContainer::findWidgetIndex(int32_t start, int32_t end, const Widget* widget) const {
    if (start < 0) {
        start = 0;
    }
    if (end > childCount()) {
        end = childCount();
    }
    for (int32_t position = start + 1; position <= end; ++position) {
        if (listAt(children, position - 1) == widget) {
            return position;
        }
    }
    return -1;
}

bool BasicContainer::isLastChild(const Widget* widget) const {
    const int32_t n = childCount();
    // The last child is the one drawn last. The n > 0 test covers the empty list, where a -1
    // result would otherwise be compared with 0.
    return n > 0 && findWidgetIndex(0, n, widget) == n;
}

// Depth-first in drawing order. A child's own id is checked before its descendants, and the first
// match wins. Only BasicContainer children are searched inside.
Widget* BasicContainer::findWidgetById(const RtString& id) {
    for (int32_t i = 0; i < childCount(); ++i) {
        Widget* child = listAt(children, i);
        if (child->getId() == id) {
            return child;
        }
        if (auto* container = dynamic_cast<BasicContainer*>(child)) {
            if (Widget* found = container->findWidgetById(id)) {
                return found;
            }
        }
    }
    return nullptr;
}

// [SECTION] Order

void BasicContainer::moveToTop(Widget* widget) {
    const int32_t i = listIndexOf(children, widget);
    if (i < 0) {
        throwException(NoSuchWidget, "basiccontainer", 76, NoSuchWidgetLine);
    }
    listRemoveAt(children, i);
    // Appending puts the widget last, so it is drawn on top of the others and is tried first by
    // getWidgetAt.
    listAppend(children, widget);
}

void BasicContainer::moveToBottom(Widget* widget) {
    const int32_t position = findWidgetIndex(0, childCount(), widget);
    if (position < 0) {
        throwException(NoSuchWidget, "basiccontainer", 106, NoSuchWidget);
    }
    listRemoveAt(children, position - 1);
    // Moving the widget to the front makes it drawn first, underneath every other child.
    listInsertFront(children, widget);
}

// [SECTION] Focus

void BasicContainer::setFocusHandler(FocusHandler* handler) {
    Widget::setFocusHandler(handler);
    // A container with an internal handler keeps that handler for its children, so only its own
    // handler changes.
    if (getInternalFocusHandler() != nullptr) {
        return;
    }
    for (int32_t i = 0; i < childCount(); ++i) {
        listAt(children, i)->setFocusHandler(handler);
    }
}

void BasicContainer::setInternalFocusHandler(FocusHandler* handler) {
    // Setting or clearing the internal handler re-targets every child. Null falls back to the
    // container's outer handler.
    Widget::setInternalFocusHandler(handler);
    FocusHandler* internal = getInternalFocusHandler();
    FocusHandler* target = internal != nullptr ? internal : getFocusHandler();
    for (int32_t i = 0; i < childCount(); ++i) {
        listAt(children, i)->setFocusHandler(target);
    }
}

void BasicContainer::focusNext() {
    const int32_t n = childCount();
    if (n == 0) {
        return;
    }
    int32_t focusedIndex = -1;
    // The search stops at the first focused child from the front.
    for (int32_t i = 0; i < n && focusedIndex < 0; ++i) {
        if (listAt(children, i)->isFocused()) {
            focusedIndex = i;
        }
    }
    // With no child focused every child is a candidate, the first one included.
    focusFirstFocusable(children, focusedIndex, focusedIndex, 1);
}

void BasicContainer::focusPrevious() {
    const int32_t n = childCount();
    if (n == 0) {
        return;
    }
    int32_t focusedIndex = -1;
    // This scans from the back, so the last focused child is found.
    for (int32_t i = n - 1; i >= 0 && focusedIndex < 0; --i) {
        if (listAt(children, i)->isFocused()) {
            focusedIndex = i;
        }
    }
    // With no child focused, start is n, so the first candidate is n-1. For example, n 3 gives ((3
    // - 1) % 3 + 3) % 3 = 2, the last child.
    focusFirstFocusable(children, focusedIndex, focusedIndex < 0 ? n : focusedIndex, -1);
}

void BasicContainer::showWidgetPart(Widget* widget, Rectangle part) {
    if (widget == nullptr) {
        return;
    }
    // Shifts the widget so that part, given in the widget's own coordinates, falls inside the
    // children area. For example, with area width 100, widget x 50 and part x 70 width 20, x0 is
    // 120 and 140 > 100, so x becomes 50 - 120 - 20 + 100 = 10.
    const Rectangle area = getChildrenArea();
    const int32_t x0 = part.x + widget->getX();
    const int32_t y0 = part.y + widget->getY();
    if (x0 + part.width > area.width) {
        widget->setX(widget->getX() - x0 - part.width + area.width);
    }
    if (y0 + part.height > area.height) {
        widget->setY(widget->getY() - y0 - part.height + area.height);
    }
    if (x0 < 0) {
        // For example, x0 of -15 moves the widget 15 pixels right.
        widget->setX(widget->getX() - x0);
    }
    if (y0 < 0) {
        widget->setY(widget->getY() - y0);
    }
}

// [SECTION] Geometry, drawing and logic

Rectangle BasicContainer::getChildrenArea() const {
    // getWidgetAt and drawChildren both use this area. Here it starts at 0,0 and covers the whole
    // widget.
    return Rectangle(0, 0, getWidth(), getHeight());
}

Widget* BasicContainer::getWidgetAt(int32_t x, int32_t y) {
    const Rectangle area = getChildrenArea();
    if (!area.isPointInRect(x, y)) {
        return nullptr;
    }
    // The search runs from the last child back to the first, so the topmost visible child under
    // the point wins. The point is moved into the area's coordinates before the test. Only direct
    // children are returned.
    for (int32_t i = childCount() - 1; i >= 0; --i) {
        Widget* child = listAt(children, i);
        if (child->isVisible() && child->getDimension().isPointInRect(x - area.x, y - area.y)) {
            return child;
        }
    }
    return nullptr;
}

void BasicContainer::drawChildren(Graphics* graphics) {
    // The clip area is popped when this scope ends, even if a child's draw throws.
    const ClipArea area(graphics, getChildrenArea());
    // The count is read again each step: children added while drawing are drawn too.
    for (int32_t i = 0; i < childCount(); ++i) {
        Widget* child = listAt(children, i);
        if (child->isVisible()) {
            drawChild(graphics, child);
        }
    }
}

void BasicContainer::logicChildren() {
    // Children run their logic in drawing order. The count is read again each step.
    for (int32_t i = 0; i < childCount(); ++i) {
        listAt(children, i)->logic();
    }
}

void BasicContainer::logic() {
    logicChildren();
}

}  // namespace lmt
