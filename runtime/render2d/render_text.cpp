// render2d: the built-in font made into a font's texture.
#include "runtime/render2d/render_text.h"

#include "runtime/render2d/default_font.h"
#include "runtime/render2d/pixel_buffer.h"
#include "runtime/render2d/texture_upload.h"

void RenderText::makeDefaultFont(SpriteRecord& font) {
    PixelBuffer image;
    if (!buildDefaultFontTexture(image)) return;
    createTexture(image, 0, 0, 0, 0, &font.texture, nullptr, false, true);
    // The picture is the lower half, codes 0..127; the upper half holds the rest.
    setSpriteSize(font, 128, 64, 128, 128);
    font.highCells = true;
}
