// toolkit: the clip stack and text alignment shared by every drawing backend;
// the drawing itself is the backend's. Selects the runtime font through the
// runtime state and touches nothing else of the runtime.
#include "toolkit/graphics.h"

#include <algorithm>
#include <climits>

#include "runtime/core/runtime_state.h"
#include "toolkit/exception.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/rtlist.h"

namespace lmt {

namespace {

void pushOnto(RtArray<ClipRectangle>& stack, int32_t& depth, const ClipRectangle& area) {
    if (depth < listCount(stack)) {
        listAt(stack, depth) = area;
    } else {
        listAppend(stack, area);
    }
    ++depth;
}

int32_t clampToInt(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

bool Graphics::pushClipArea(Rectangle area) {
    if (area.width < 0 || area.height < 0) {
        pushOnto(clipStack, clipDepth, ClipRectangle());
        return true;
    }
    if (clipDepth == 0) {
        pushOnto(clipStack, clipDepth, ClipRectangle(area.x, area.y, area.width, area.height, area.x, area.y));
        return true;
    }
    const ClipRectangle top = listAt(clipStack, clipDepth - 1);
    // The area keeps its origin and shows only what lies inside the top: an
    // edge moved in shrinks it, so nothing beyond the widget's own far edge
    // shows either.
    const int64_t left = int64_t(area.x) + top.xOffset;
    const int64_t upper = int64_t(area.y) + top.yOffset;
    const int64_t x0 = std::max(left, int64_t(top.x));
    const int64_t y0 = std::max(upper, int64_t(top.y));
    const int64_t x1 = std::min(left + area.width, int64_t(top.x) + top.width);
    const int64_t y1 = std::min(upper + area.height, int64_t(top.y) + top.height);
    ClipRectangle carea(clampToInt(x0), clampToInt(y0), x1 > x0 ? clampToInt(x1 - x0) : 0,
                        y1 > y0 ? clampToInt(y1 - y0) : 0, clampToInt(left), clampToInt(upper));
    const bool visible = carea.isIntersecting(top);
    pushOnto(clipStack, clipDepth, carea);
    return visible;
}

void Graphics::popClipArea() {
    if (clipDepth == 0) {
        throwException("Tried to pop clip area from empty stack.", "graphics", __LINE__,
                       "Tried to pop clip area from empty stack.\n");
    }
    --clipDepth;
}

const ClipRectangle& Graphics::getCurrentClipArea() {
    if (clipDepth == 0) {
        throwException("The clip area stack is empty.", "graphics", __LINE__);
    }
    return listAt(clipStack, clipDepth - 1);
}

bool Graphics::toVisibleCorner(int32_t& x, int32_t& y) const {
    if (clipDepth == 0) {
        return true;
    }
    const ClipRectangle& top = listAt(clipStack, clipDepth - 1);
    if (top.width <= 0 || top.height <= 0) {
        return false;
    }
    x = clampToInt(int64_t(x) + top.xOffset - top.x);
    y = clampToInt(int64_t(y) + top.yOffset - top.y);
    return true;
}

void Graphics::drawImage(const Image* image, int32_t x, int32_t y) {
    if (image == nullptr) {
        return;
    }
    drawImage(image, x, y, image->getWidth(), image->getHeight());
}

void Graphics::setFont(Font* newFont) {
    font = newFont;
    if (font == nullptr) {
        return;
    }
    const int32_t number = font->getFontNumber();
    runtimeState().currentFont = number < 0 ? 0 : (number > 31 ? 31 : number);
}

void Graphics::drawText(const RtString& text, int32_t x, int32_t y, int32_t alignment) {
    if (font == nullptr) {
        throwException("No font set.", "graphics", __LINE__, "No font set.\n");
    }
    switch (alignment) {
    case Left:
        font->drawString(this, text, x, y);
        break;
    case Center:
        font->drawString(this, text, x - font->getWidth(text) / 2, y);
        break;
    case Right:
        font->drawString(this, text, x - font->getWidth(text), y);
        break;
    default:
        throwException("Unknown alignment.", "graphics", __LINE__);
    }
}

}  // namespace lmt
