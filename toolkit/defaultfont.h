// toolkit: the stand-by font every widget falls back on: the runtime's built-in
// font 0 with an 8 x 8 cell, printed through the graphics it is given.
#pragma once

#include <cstdint>

#include "toolkit/font.h"

namespace lmt {

class DefaultFont : public Font {
public:
    int32_t getFontNumber() const override { return 0; }
    int32_t getWidth(const RtString& text) const override;
    int32_t getHeight() const override { return glyphHeight; }
    int32_t getStringIndexAt(const RtString& text, int32_t x) const override;
    // Prints with the graphics' selected runtime font at (x, y) of its top
    // clip area; nothing without graphics.
    void drawString(Graphics* graphics, const RtString& text, int32_t x, int32_t y) override;
    // Prints one byte the same way; returns the advance.
    virtual int32_t drawGlyph(Graphics* graphics, unsigned char glyph, int32_t x, int32_t y);

private:
    int32_t glyphWidth = 8;
    int32_t glyphHeight = 8;
};

}  // namespace lmt
