// render2d: fonts as sprites 65504..65535 and text output as one triangle
// strip per string.
#include <GL/gl.h>  // Required for: GL_TRIANGLE_STRIP

#include "runtime/render2d/open_gl_rainbows.h"

// Font n is loaded as sprite 65504 + n with the font key and never as a normal map.
bool OpenGLRainbows::loadFont(int font, const char* path) {
    if (!isFontNumber(font)) return false;
    return loadSprite(kFirstFontSprite + font, path, renderText.fontColourKey(), false);
}

// The sprite is freed before RenderText fills its record with the built-in font.
void OpenGLRainbows::installDefaultFont(int font) {
    if (!isFontNumber(font)) return;
    const int n = kFirstFontSprite + font;
    releaseSprite(n);
    RenderText::makeDefaultFont(spriteStore.record(n));
}

FontCell OpenGLRainbows::getFontCharSize(int font) const {
    if (!isFontNumber(font)) return {};
    return fontCellSize(spriteStore.record(kFirstFontSprite + font));
}

// A null or empty text draws nothing. The layout fills renderText's vertices before the font is
// bound with clamp-to-edge wrapping and the strip is drawn.
void OpenGLRainbows::printText(int font, const char* text, float x, float y, float z) {
    if (!isFontNumber(font) || text == nullptr || *text == '\0') return;
    const int n = kFirstFontSprite + font;
    renderText.layout(spriteStore.record(n), text, x, y, z);
    bindSprite(n, -1, false, nullptr, TextureWrap::clampToEdge);
    drawVertexBuffer(GL_TRIANGLE_STRIP);
}
