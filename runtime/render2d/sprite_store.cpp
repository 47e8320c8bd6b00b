// render2d: the sprite store: loading pictures into sprites, grabbing screen
// rectangles, releasing. GL only through texture_upload.cpp and plain calls.
#include <GL/gl.h>  // Required for: texture and read-back calls

#include <GL/glext.h>  // Required for: GL_BGRA

#include <algorithm>  // Required for: std::min
#include <vector>     // Required for: std::vector

#include "runtime/render2d/image_files.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render2d/texture_image.h"
#include "runtime/render2d/texture_upload.h"

// Resets sprite n to a free record (width 0) and drops its alpha copy and its atlas entry;
// out-of-range numbers are ignored. The frame size is left as it was.
void OpenGLRainbows::releaseSprite(int n) {
    if (!isSpriteNumber(n)) return;
    SpriteRecord& s = spriteStore.record(n);
    // Without a live context the GL deletes are skipped and the texture ids stay in the record,
    // but the sizes below are still reset.
    if (renderWindow.contextAlive() != 0) {
        if (s.texture != 0) glDeleteTextures(1, &s.texture);
        if (s.mipTexture != 0) glDeleteTextures(1, &s.mipTexture);
        s.texture = 0;
        s.mipTexture = 0;
    }
    s.textureWidth = s.textureHeight = -1;
    s.width = s.height = 0;
    s.uMax = s.vMax = 1.0f;
    s.plainU = s.plainV = -1.0f;
    s.highCells = false;
    spriteStore.pixelCopy(n).reset();
    spriteAtlas.remove(n);
}

// Walks every sprite number, fonts and the render-target backup included. The point path, atlas
// and shape buffer are released only with a live context, and each tiled image slot is freed last.
void OpenGLRainbows::releaseAll() {
    for (int n = 0; n < kSpriteCount; ++n) releaseSprite(n);
    if (renderWindow.contextAlive() != 0) {
        pointPath.release();
        spriteAtlas.release();
        gatheredShapes.vertexBuffer().release();
    }
    for (int slot = 0; slot < kTiledImageCount; ++slot) freeTiledImage(slot);
}

// The sprite is released first, so every failed load leaves n free: a bad number, null path,
// failed decode, empty picture, or a texture that could not be made.
bool OpenGLRainbows::loadSprite(int n, const char* path, uint32_t colourKey, bool normalMap) {
    if (!isSpriteNumber(n)) return false;
    releaseSprite(n);
    PixelBuffer image;
    if (path == nullptr || !loadImageRgba(image, path, colourKey) || image.width == 0 || image.height == 0)
        return false;
    SpriteRecord& s = spriteStore.record(n);
    // Sprites 65504 and above are fonts: they get no mip copy, no normal map, no atlas entry, and
    // they get their plain texels.
    const bool font = n >= kFirstFontSprite;
    if (!loadedOrOutOfMemory(path, [&] {
            return createTexture(image, 0, 0, 0, 0, &s.texture, font ? nullptr : &s.mipTexture,
                                 font ? false : normalMap, font);
        })) {
        // A second release clears whatever createTexture left in the record before failing.
        releaseSprite(n);
        return false;
    }
    // The record holds what the texture holds: sizes past the largest texture are cut.
    const int32_t limit = maxTextureSize();
    const int32_t w = std::min(image.width, limit), h = std::min(image.height, limit);
    setSpriteSize(s, w, h, textureSizeFor(w), textureSizeFor(h));
    // Only plain sprites go into the atlas.
    if (!font && !normalMap) spriteAtlas.add(n, s);
    if (font) {
        // Plain shapes drawn among the font's text take their white from it.
        glBindTexture(GL_TEXTURE_2D, s.texture);
        addPlainTexels(s.textureWidth, s.textureHeight, w, h, s.plainU, s.plainV);
    }
    return true;
}

// The rectangle (x, y, w, h) uses top-left screen coordinates. The frame size, alpha copy and
// atlas entry are dropped because the picture changes.
bool OpenGLRainbows::grabSprite(int n, int x, int y, int w, int h) {
    if (!isSpriteNumber(n) || w <= 0 || h <= 0) return false;
    const int32_t limit = maxTextureSize();
    w = std::min(w, limit);
    h = std::min(h, limit);
    SpriteRecord& s = spriteStore.record(n);
    s.frameWidth = s.frameHeight = 0;
    spriteStore.pixelCopy(n).reset();
    spriteAtlas.remove(n);
    const int32_t tw = textureSizeFor(w), th = textureSizeFor(h);
    auto bindTexture = [&s] { glBindTexture(GL_TEXTURE_2D, s.texture); };
    // The texture is kept only if it exists at exactly the needed size; otherwise both it and the
    // mip copy are deleted and a blank texture is made.
    if (s.texture == 0 || s.textureWidth != tw || s.textureHeight != th) {
        if (s.texture != 0) glDeleteTextures(1, &s.texture);
        if (s.mipTexture != 0) glDeleteTextures(1, &s.mipTexture);
        s.texture = 0;
        s.mipTexture = 0;
        createBlankTexture(&s.texture, tw, th);
    } else {
        bindTexture();
    }
    setSpriteSize(s, w, h, tw, th);

    // GL counts rows from the bottom: on a 600-high target with y 100 and h 50, glY = 600 - 100 -
    // 50 = 450.
    const int32_t glY = drawTargetHeight() - y - h;
    flushPendingClear();
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    // With framebuffer alpha, only the w x h corner of the texture is overwritten and the alpha
    // comes straight from the screen.
    if (alphaBits > 0) {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, glY, w, h);
        return true;
    }
    // No alpha in the framebuffer: the key colour, as the framebuffer holds it, becomes transparent.
    std::vector<uint8_t> bgra(static_cast<size_t>(tw) * static_cast<size_t>(th) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, glY, tw, th, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    const uint32_t key = readBackColourKey();
    // A key of 0 turns keying off. With no alpha buffer, GL reads alpha as full, so only matching
    // pixels become transparent.
    if (key != 0) {
        for (size_t i = 0; i < bgra.size(); i += 4) {
            // The buffer is in BGRA order, so blue is compared with key bits 8..15, green with
            // bits 16..23 and red with bits 24..31. For example, key 0xFF00FF00 clears red 255,
            // green 0, blue 255.
            if (bgra[i] == static_cast<uint8_t>(key >> 8) && bgra[i + 1] == static_cast<uint8_t>(key >> 16) &&
                bgra[i + 2] == static_cast<uint8_t>(key >> 24))
                bgra[i + 3] = 0;
        }
    }
    bindTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    return true;
}

// Stored as given, with no check against the picture size; 0 means the sprite is not an animation
// strip.
void OpenGLRainbows::setSpriteFrameSize(int n, uint16_t frameWidth, uint16_t frameHeight) {
    if (!isSpriteNumber(n)) return;
    spriteStore.record(n).frameWidth = frameWidth;
    spriteStore.record(n).frameHeight = frameHeight;
}

// Both sizes are 0 for an out-of-range or free sprite.
void OpenGLRainbows::getSpriteSize(int n, int& w, int& h) const {
    w = h = 0;
    if (!isSpriteNumber(n)) return;
    w = spriteStore.record(n).width;
    h = spriteStore.record(n).height;
}

// Only the stored keys change. loadFont reads the font key when a font loads, so fonts already
// loaded are not rekeyed.
void OpenGLRainbows::setColourKeys(uint32_t spriteKey, uint32_t fontKey) {
    spriteStore.setColourKey(spriteKey);
    renderText.setFontColourKey(fontKey);
}
