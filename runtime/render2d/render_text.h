// render2d: the render object's text: the key colour fonts are loaded with,
// the built-in font's texture, and the vertices of the string being drawn.
// The fonts themselves are sprites of the render object's sprite store.
#pragma once

#include <cstdint>  // Required for: fixed-width fields

#include "runtime/core/block_vector.h"
#include "runtime/render2d/sprite_record.h"
#include "runtime/render2d/text_layout.h"

class RenderText {
public:
    uint32_t fontColourKey() const { return fontKey; }
    void setFontColourKey(uint32_t key) { fontKey = key; }

    // What the next vertex draw of the render object draws: the last string
    // laid out, or what the 3D billboards put there as scratch space.
    BlockVector<TextVertex>& vertices() { return textVertices; }
    const BlockVector<TextVertex>& vertices() const { return textVertices; }
    // Lays out `text` in `font` into vertices(), as layoutText does.
    void layout(const SpriteRecord& font, const char* text, float x, float y, float z) {
        layoutText(font, text, x, y, z, textVertices);
    }

    // Makes the built-in font's texture into the released record `font` and
    // sizes it; leaves it empty when the image cannot be made.
    static void makeDefaultFont(SpriteRecord& font);

private:
    BlockVector<TextVertex> textVertices{128, 512};
    uint32_t fontKey = 0;
};
