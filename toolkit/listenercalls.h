// toolkit: how a widget's listeners are called. Each gets the event in turn
// from a copy of the list, so listeners may add or remove listeners meanwhile;
// once a listener has deleted the event's source, or the widget whose list it
// is, no further listener of it is called: they would be handed a freed widget
// as the source, and may be parts of it themselves.
#pragma once

#include <cstdint>

#include "runtime/core/rt_array.h"
#include "toolkit/rtlist.h"
#include "toolkit/widget.h"

namespace lmt {

// Calls `call(listener)` for each listener of `owner`'s list while `source`
// and `owner` live; false when one of them was deleted on the way.
template <typename Listener, typename Call>
bool callListeners(const RtArray<Listener*>& list, const Widget* source, const Widget* owner, Call call) {
    const RtArray<Listener*> listeners = listSnapshot(list);
    for (int32_t i = 0; i < listCount(listeners); ++i) {
        call(listAt(listeners, i));
        if (!Widget::widgetExists(source) || !Widget::widgetExists(owner)) {
            return false;
        }
    }
    return true;
}

// The same for a widget's own list with itself as the source.
template <typename Listener, typename Call>
bool callListeners(const RtArray<Listener*>& list, const Widget* source, Call call) {
    return callListeners(list, source, source, call);
}

}  // namespace lmt
