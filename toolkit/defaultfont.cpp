// toolkit: the built-in stand-by font; draws through the runtime's services.
#include "toolkit/defaultfont.h"

#include "runtime/core/runtime_state.h"
#include "toolkit/characters.h"

namespace lmt {

namespace {

void print(const RtString& text, int32_t x, int32_t y) {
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

void DefaultFont::drawString(Graphics*, const RtString& text, int32_t x, int32_t y) {
    print(text, x, y);
}

int32_t DefaultFont::drawGlyph(Graphics*, unsigned char glyph, int32_t x, int32_t y) {
    const char text[2] = {char(glyph), 0};
    print(RtString(text), x, y);
    return glyphWidth;
}

}  // namespace lmt
