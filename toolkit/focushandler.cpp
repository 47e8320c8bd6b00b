// toolkit: the focus handler. Knows widgets only through their focus questions
// and focus listeners.
#include "toolkit/focushandler.h"

#include "toolkit/event.h"
#include "toolkit/exception.h"
#include "toolkit/focuslistener.h"
#include "toolkit/listenercalls.h"
#include "toolkit/rtlist.h"
#include "toolkit/widget.h"

namespace lmt {

// Empties the list from its end. The loop advances only if setFocusHandler(nullptr) takes the
// widget out of the list. A widget that no longer exists, or belongs to another handler, is
// dropped directly.
FocusHandler::~FocusHandler() {
    while (listCount(widgets) > 0) {
        Widget* widget = listAt(widgets, -1);
        if (Widget::widgetExists(widget) && widget->getFocusHandler() == this) {
            widget->setFocusHandler(nullptr);  // a container lets its children go too
        } else {
            listRemoveAt(widgets, -1);
        }
    }
}

// [SECTION] Events

void FocusHandler::distributeFocusLostEvent(const Event& event) {
    // Listeners are reached only through a live source widget; an event for a destroyed widget is
    // dropped.
    Widget* source = event.getSource();
    if (!Widget::widgetExists(source)) {
        return;
    }
    callListeners(source->getFocusListeners(), source, [&](FocusListener* l) { l->focusLost(event); });
}

void FocusHandler::distributeFocusGainedEvent(const Event& event) {
    Widget* source = event.getSource();
    if (!Widget::widgetExists(source)) {
        return;
    }
    callListeners(source->getFocusListeners(), source, [&](FocusListener* l) { l->focusGained(event); });
}

void FocusHandler::sendFocusLost(Widget* widget) {
    distributeFocusLostEvent(Event(widget));
}

void FocusHandler::sendFocusGained(Widget* widget) {
    distributeFocusGainedEvent(Event(widget));
}

// [SECTION] Requests

void FocusHandler::requestFocus(Widget* widget) {
    // A null or already focused widget sends no events. Otherwise the widget must have been added,
    // or it throws before anything changes.
    if (widget == nullptr || widget == focused) {
        return;
    }
    if (!listContains(widgets, widget)) {
        throwException("Trying to focus a none existing widget.", "focushandler", __LINE__,
                       "Trying to focus a none existing widget.\n");
    }
    // focused changes before the events, so listeners already see the new widget. Here lost goes
    // out before gained, unlike in cyclicMove.
    Widget* old = focused;
    focused = widget;
    if (old != nullptr) {
        sendFocusLost(old);
    }
    sendFocusGained(widget);
}

void FocusHandler::requestModalFocus(Widget* widget) {
    // Only one widget may hold modal focus; asking again for the same one is allowed. A focused
    // widget outside the modal one then loses focus.
    if (modalFocused != nullptr && modalFocused != widget) {
        throwException("Another widget already has modal focus.", "focushandler", __LINE__,
                       "Another widget already has modal focus.\n");
    }
    modalFocused = widget;
    if (focused != nullptr && !focused->isModalFocused()) {
        focusNone();
    }
}

void FocusHandler::requestModalMouseInputFocus(Widget* widget) {
    if (modalMouseInputFocused != nullptr && modalMouseInputFocused != widget) {
        throwException("Another widget already has modal input focus.", "focushandler", __LINE__,
                       "Another widget already has modal input focus.\n");
    }
    modalMouseInputFocused = widget;
}

// A release by a widget that does not hold the focus does nothing.
void FocusHandler::releaseModalFocus(Widget* widget) {
    if (modalFocused == widget) {
        modalFocused = nullptr;
    }
}

void FocusHandler::releaseModalMouseInputFocus(Widget* widget) {
    if (modalMouseInputFocused == widget) {
        modalMouseInputFocused = nullptr;
    }
}

void FocusHandler::focusNone() {
    if (focused != nullptr) {
        Widget* old = focused;
        focused = nullptr;
        sendFocusLost(old);
    }
}

// [SECTION] Membership

void FocusHandler::add(Widget* widget) {
    listAppend(widgets, widget);
}

// Every slot pointing at the widget is cleared so none keeps it after removal. Only its first list
// entry is removed, so a widget added twice stays listed once.
void FocusHandler::remove(Widget* widget) {
    if (widget == focused) {
        focused = nullptr;
    }
    listRemoveFirst(widgets, widget);
    Widget** slots[] = {&draggedWidget, &spareWidget, &lastWidgetWithModalFocus,
                        &lastWidgetWithModalMouseInputFocus, &lastWidgetPressed};
    for (Widget** slot : slots) {
        if (*slot == widget) {
            *slot = nullptr;
        }
    }
}

// [SECTION] Moving the focus

bool FocusHandler::passes(Test test, Widget* candidate) const {
    // focusNext and focusPrevious check only focusability. Tabbing also needs tab-in enabled and,
    // while a widget holds modal focus, the candidate to be modal focused.
    if (!candidate->isFocusable()) {
        return false;
    }
    if (test == Test::Focusable) {
        return true;
    }
    return candidate->isTabInEnabled() && (modalFocused == nullptr || candidate->isModalFocused());
}

// Walks at most n steps from the focused widget's last position, wrapping at both ends. Coming
// back to the start means no other widget passed, and focus stays. With nothing focused, start is
// −1: forward begins at 0 and backward at n − 1. With n = 4 and focus at 2, forward tries 3, 0 and
// 1, then stops at 2.
void FocusHandler::cyclicMove(Direction direction, Test test) {
    const int32_t n = listCount(widgets);
    const int32_t start = focused == nullptr ? -1 : listLastIndexOf(widgets, focused);
    Widget* old = start >= 0 ? listAt(widgets, start) : nullptr;
    int32_t i = start;
    for (int32_t step = 0; step < n; ++step) {
        if (direction == Direction::Forward) {
            i = i + 1 >= n ? 0 : i + 1;
        } else {
            i = i - 1 < 0 ? n - 1 : i - 1;
        }
        if (i == start) {
            return;
        }
        Widget* candidate = listAt(widgets, i);
        if (passes(test, candidate)) {
            // Gained comes before lost when the focus moves.
            focused = candidate;
            sendFocusGained(candidate);
            if (old != nullptr) {
                sendFocusLost(old);
            }
            return;
        }
    }
}

// An empty list clears the focus without sending focusLost.
void FocusHandler::focusNext() {
    if (listCount(widgets) == 0) {
        focused = nullptr;
    }
    cyclicMove(Direction::Forward, Test::Focusable);
}

void FocusHandler::focusPrevious() {
    if (listCount(widgets) == 0) {
        focused = nullptr;
    }
    cyclicMove(Direction::Backward, Test::Focusable);
}

void FocusHandler::tabNext() {
    // A focused widget with tab-out disabled keeps the focus when Tab is pressed.
    if (focused != nullptr && !focused->isTabOutEnabled()) {
        return;
    }
    if (listCount(widgets) == 0) {
        focused = nullptr;
    }
    cyclicMove(Direction::Forward, Test::Tabbable);
}

void FocusHandler::tabPrevious() {
    if (focused != nullptr && !focused->isTabOutEnabled()) {
        return;
    }
    if (listCount(widgets) == 0) {
        focused = nullptr;
    }
    cyclicMove(Direction::Backward, Test::Tabbable);
}

}  // namespace lmt
