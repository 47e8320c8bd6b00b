// toolkit: the clip rectangle value and how one area nests in another.
#include "toolkit/cliprectangle.h"

#include <algorithm>
#include <climits>

namespace lmt {

namespace {

// Saturates a 64-bit value into the int32 range, so coordinates near the limits stay at the limit
// instead of wrapping; 2147483647 plus 10 gives 2147483647.
int32_t clampToInt(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

ClipRectangle::ClipRectangle(int32_t x, int32_t y, int32_t width, int32_t height, int32_t originX,
                             int32_t originY)
    : Rectangle(x, y, width, height), originX(originX), originY(originY) {}

ClipRectangle ClipRectangle::outermost(const Rectangle& area) {
    return ClipRectangle(area.x, area.y, area.width, area.height, area.x, area.y);
}

// The work is done in 64 bits so that origin offsets and far edges cannot overflow. The result is
// the shifted area intersected with this one. With this at (10,10,100,50), origin (10,10), and
// area (-5,0,30,20): left is 5, x0 is 10 and x1 is min(35,110) = 35. That gives width 25, and the
// origin stays at 5, so the visible corner lies 5 right of it.
ClipRectangle ClipRectangle::inner(const Rectangle& area) const {
    const int64_t left = int64_t(area.x) + originX;
    const int64_t upper = int64_t(area.y) + originY;
    const int64_t x0 = std::max(left, int64_t(x));
    const int64_t y0 = std::max(upper, int64_t(y));
    const int64_t x1 = std::min(left + area.width, int64_t(x) + width);
    const int64_t y1 = std::min(upper + area.height, int64_t(y) + height);
    // An empty intersection gets width or height 0 with its corner at x0, y0, so showsNothing
    // holds for it.
    return ClipRectangle(clampToInt(x0), clampToInt(y0), x1 > x0 ? clampToInt(x1 - x0) : 0,
                         y1 > y0 ? clampToInt(y1 - y0) : 0, clampToInt(left), clampToInt(upper));
}

ClipRectangle& ClipRectangle::operator=(const Rectangle& other) {
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    return *this;
}

}  // namespace lmt
