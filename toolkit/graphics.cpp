// toolkit: the clip stack and text alignment shared by every drawing backend;
// the drawing itself, text and font selection included, is the backend's.
#include "toolkit/graphics.h"

#include <algorithm>
#include <climits>

#include "toolkit/exception.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/rtlist.h"

namespace lmt {

namespace {

// A slot kept from an earlier, deeper stack is overwritten; only a stack deeper than any before
// appends.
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

// A negative size pushes an empty area that shows nothing, yet still counts so the caller's pop
// matches. The first push takes the area as given in screen coordinates; later ones are relative
// to the top's origin and cut to it.
bool Graphics::pushClipArea(Rectangle area) {
    if (area.width < 0 || area.height < 0) {
        pushOnto(clipStack, clipDepth, ClipRectangle());
        return true;
    }
    if (clipDepth == 0) {
        pushOnto(clipStack, clipDepth, ClipRectangle::outermost(area));
        return true;
    }
    const ClipRectangle top = listAt(clipStack, clipDepth - 1);
    const ClipRectangle inner = top.inner(area);
    // The flag only reports; the area is pushed in any case so each push keeps its pop.
    const bool visible = inner.isIntersecting(top);
    pushOnto(clipStack, clipDepth, inner);
    return visible;
}

// Popping only lowers the depth; the slot stays for the next push.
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
    if (top.showsNothing()) {
        return false;
    }
    // With the visible corner at x 30 and the origin at x 20 (cut 10 on the left), x 15 from the
    // origin becomes 5 from the corner.
    x = clampToInt(int64_t(x) - top.cornerFromOriginX());
    y = clampToInt(int64_t(y) - top.cornerFromOriginY());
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
    // Out-of-range font numbers are clamped: −3 selects 0 and 40 selects 31.
    selectRuntimeFont(number < 0 ? 0 : (number > 31 ? 31 : number));
}

void Graphics::selectRuntimeFont(int32_t) {}

void Graphics::printText(const RtString&, int32_t, int32_t) {}

// Center and Right move x left by half or all of the text width in the current font. Width 50 at x
// 100 starts at 75 centred and at 50 right-aligned. Any other alignment throws.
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
