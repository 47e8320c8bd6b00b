// toolkit: the built-in stand-by font; prints through the graphics it is given.
#include "toolkit/defaultfont.h"

#include "toolkit/characters.h"
#include "toolkit/graphics.h"

namespace lmt {

int32_t DefaultFont::getWidth(const RtString& text) const {
    return glyphWidth * characterCount(text);
}

// Within the text the index is the cell under x: x = 20 with 8-pixel cells gives 2. Any x past the
// last cell's right edge gives the character count.
int32_t DefaultFont::getStringIndexAt(const RtString& text, int32_t x) const {
    const int32_t length = characterCount(text);
    if (int64_t(x) <= int64_t(glyphWidth) * length) {
        return x / glyphWidth;
    }
    return length;
}

void DefaultFont::drawString(Graphics* graphics, const RtString& text, int32_t x, int32_t y) {
    if (graphics != nullptr) {
        graphics->printText(text, x, y);
    }
}

// Builds a one-byte, zero-terminated string so the glyph prints through drawString. The advance is
// the cell width whatever the byte.
int32_t DefaultFont::drawGlyph(Graphics* graphics, unsigned char glyph, int32_t x, int32_t y) {
    const char text[2] = {char(glyph), 0};
    drawString(graphics, RtString(text), x, y);
    return glyphWidth;
}

}  // namespace lmt
