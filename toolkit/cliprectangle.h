// toolkit: one area of the lmt::Graphics clip stack, in screen coordinates:
// the part that shows (x, y, width and height, from its visible corner) and
// the screen position of the drawing origin (originX, originY). The two differ
// where the area is cut at its parent's left or top edge, or scrolled: the
// origin then lies left of or above the visible corner. Every rule of what a
// clip area means lives here.
#pragma once

#include <cstdint>

#include "toolkit/rectangle.h"

namespace lmt {

class ClipRectangle : public Rectangle {
public:
    ClipRectangle() = default;
    ClipRectangle(int32_t x, int32_t y, int32_t width, int32_t height, int32_t originX, int32_t originY);

    // The outermost area: all of it shows and its origin is its corner.
    static ClipRectangle outermost(const Rectangle& area);
    // `area`, given relative to this one's origin, keeps its own origin and
    // shows only what lies inside this one: an edge moved in shrinks it.
    ClipRectangle inner(const Rectangle& area) const;
    bool showsNothing() const { return width <= 0 || height <= 0; }
    // How far right of and below the origin the visible corner lies.
    int64_t cornerFromOriginX() const { return int64_t(x) - originX; }
    int64_t cornerFromOriginY() const { return int64_t(y) - originY; }

    // Takes the area of a rectangle and keeps the origin.
    ClipRectangle& operator=(const Rectangle& other);

    int32_t originX = 0;
    int32_t originY = 0;
};

}  // namespace lmt
