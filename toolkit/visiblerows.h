// toolkit: which rows of a widget made of equal rows the current clip area
// shows, so that a list of thousands of rows draws only the few in view.
#pragma once

#include <algorithm>
#include <cstdint>

#include "toolkit/cliprectangle.h"

namespace lmt {

// Rows first to end - 1; empty when first == end.
struct RowRange {
    int32_t first = 0;
    int32_t end = 0;
};

// The rows of `count` rows, `rowHeight` high from the widget's top, that reach
// into the clip area (the widget's own clip, in screen coordinates with the
// widget's origin at the clip's origin).
inline RowRange visibleRows(const ClipRectangle& clip, int32_t rowHeight, int32_t count) {
    if (rowHeight <= 0 || count <= 0 || clip.showsNothing()) {
        return {};
    }
    const int64_t top = clip.cornerFromOriginY();
    const int64_t bottom = top + clip.height;
    if (bottom <= 0) {
        return {};
    }
    const int64_t first = std::min<int64_t>(top > 0 ? top / rowHeight : 0, count);
    const int64_t end = std::min<int64_t>((bottom + rowHeight - 1) / rowHeight, count);
    return {int32_t(first), int32_t(std::max(first, end))};
}

}  // namespace lmt
