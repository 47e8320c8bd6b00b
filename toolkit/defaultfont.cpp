// toolkit: the built-in stand-by font; draws through the runtime's services.
#include "toolkit/defaultfont.h"

#include "runtime/core/runtime_state.h"
#include "toolkit/characters.h"
#include "toolkit/graphics.h"

namespace lmt {

namespace {

// The runtime prints relative to the clip area's visible corner, which is not
// the widget's origin when the widget is cut at its parent's left or top edge.
void print(const Graphics* graphics, const RtString& text, int32_t x, int32_t y) {
    if (graphics != nullptr && !graphics->toVisibleCorner(x, y)) {
        return;
    }
    if (const auto printer = runtimeServices().standbyFontText) {
        printer(text, x, y);
    }
}

}  // namespace

int32_t DefaultFont::getWidth(const RtString& text) const {
    return glyphWidth * characterCount(text);
}

int32_t DefaultFont::getStringIndexAt(const RtString& text, int32_t x) const {
    const int32_t length = characterCount(text);
    if (int64_t(x) <= int64_t(glyphWidth) * length) {
        return x / glyphWidth;
    }
    return length;
}

void DefaultFont::drawString(Graphics* graphics, const RtString& text, int32_t x, int32_t y) {
    print(graphics, text, x, y);
}

int32_t DefaultFont::drawGlyph(Graphics* graphics, unsigned char glyph, int32_t x, int32_t y) {
    const char text[2] = {char(glyph), 0};
    print(graphics, RtString(text), x, y);
    return glyphWidth;
}

}  // namespace lmt
