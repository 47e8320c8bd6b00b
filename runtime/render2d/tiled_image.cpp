// render2d: tiled images: pictures loaded or grabbed in tiles of one texture
// each and drawn back upright. At most 8 x 8 tiles: larger pictures are
// refused rather than cut.
#include <GL/gl.h>  // Required for: texture calls

#include <algorithm>  // Required for: std::min, std::max

#include "runtime/render2d/colour_key.h"
#include "runtime/render2d/gl_extensions.h"
#include "runtime/render2d/image_files.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render2d/sprite_drawing.h"
#include "runtime/render2d/texture_upload.h"

namespace {

// The tile edge for loaded pictures, lowered to the largest texture size when that is smaller.
constexpr int32_t kLoadTileEdge = 512;
// The starting edge for screen grabs, doubled until it covers the window or reaches the texture
// limit.
constexpr int32_t kGrabTileEdge = 128;

// Tiles are stored column by column: column 2, row 3 is index 2 * kMaxTilesPerSide + 3.
int tileIndex(int column, int row) { return column * kMaxTilesPerSide + row; }

}  // namespace

bool OpenGLRainbows::loadTiledImage(int slot, const char* path) {
    if (!isTiledImageSlot(slot)) return false;
    PixelBuffer image;
    if (path == nullptr || !loadImageRgba(image, path, kNoColourKey) || image.width == 0 || image.height == 0)
        return false;
    const int32_t edge = std::min(maxTextureSize(), kLoadTileEdge);
    // Rounds up: a 1300 x 700 picture with edge 512 needs 3 columns and 2 rows.
    const int32_t columns = (image.width + edge - 1) / edge, rows = (image.height + edge - 1) / edge;
    // Too many tiles are refused before the slot is freed, so the slot keeps its old picture.
    if (columns > kMaxTilesPerSide || rows > kMaxTilesPerSide) return false;
    freeTiledImage(slot);
    TiledImage& t = tiledImages[static_cast<size_t>(slot)];
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int i = tileIndex(column, row);
            if (!loadedOrOutOfMemory(path, [&] {
                    return createTexture(image, column * edge, row * edge, edge, edge,
                                         &t.texture[static_cast<size_t>(i)], nullptr, false, false);
                })) {
                // The tiles of this row made so far go as well.
                t.columns = columns;
                t.rows = row + 1;
                freeTiledImage(slot);
                return false;
            }
            t.textureWidth[static_cast<size_t>(i)] = t.textureHeight[static_cast<size_t>(i)] = edge;
            // A loaded tile's used size is always the full edge, even for tiles past the picture's
            // right or bottom edge.
            t.usedWidth[static_cast<size_t>(i)] = t.usedHeight[static_cast<size_t>(i)] = edge;
        }
        t.columns = columns;
        // The row count grows after each finished row, so it always matches the tiles that exist.
        t.rows = row + 1;
    }
    return true;
}

void OpenGLRainbows::grabScreenToTiledImage(int slot) {
    if (!isTiledImageSlot(slot)) return;
    const int32_t limit = maxTextureSize();
    const int32_t width = renderWindow.width(), height = renderWindow.height();
    int32_t edge = kGrabTileEdge;
    while (edge < std::max(width, height) && edge < limit) edge *= 2;
    const int32_t columns = (width + edge - 1) / edge, rows = (height + edge - 1) / edge;
    // A zero-size window or one needing too many tiles leaves the slot untouched.
    if (columns > kMaxTilesPerSide || rows > kMaxTilesPerSide || columns <= 0 || rows <= 0) return;
    TiledImage& t = tiledImages[static_cast<size_t>(slot)];
    const int32_t sourceHeight = drawTargetHeight();
    flushPendingClear();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const auto i = static_cast<size_t>(tileIndex(column, row));
            // Textures already made at this edge are reused; others are replaced with blank edge x
            // edge textures.
            if (t.texture[i] == 0 || t.textureWidth[i] != edge || t.textureHeight[i] != edge) {
                if (t.texture[i] != 0) glDeleteTextures(1, &t.texture[i]);
                createBlankTexture(&t.texture[i], edge, edge);
            } else {
                glBindTexture(GL_TEXTURE_2D, t.texture[i]);
            }
            const int32_t x = column * edge, y = row * edge;
            // Right and bottom tiles are partial: with edge 512 and width 800, the second column
            // is 288 wide.
            const int32_t w = std::min(edge, width - x), h = std::min(edge, height - y);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, sourceHeight - y - h, w, h);
            t.textureWidth[i] = t.textureHeight[i] = edge;
            t.usedWidth[i] = w;
            t.usedHeight[i] = h;
        }
    }
    t.columns = columns;
    t.rows = rows;
}

// An empty slot draws nothing. Alpha test and texture unit 1 are turned off so each tile draws
// opaque from unit 0 alone.
void OpenGLRainbows::drawTiledImage(int slot) {
    if (!isTiledImageSlot(slot)) return;
    const TiledImage& t = tiledImages[static_cast<size_t>(slot)];
    if (t.columns == 0) return;
    endSpritePoints();
    glDisable(GL_ALPHA_TEST);
    const GlExtensions& ext = glExtensions();
    if (ext.glActiveTextureARB != nullptr) {
        ext.glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        ext.glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glEnable(GL_TEXTURE_2D);
    for (int row = 0; row < t.rows; ++row) {
        for (int column = 0; column < t.columns; ++column) {
            const auto i = static_cast<size_t>(tileIndex(column, row));
            if (t.texture[i] == 0) continue;
            glBindTexture(GL_TEXTURE_2D, t.texture[i]);
            // Nearest filtering copies the pixels one to one; applySmoothing at the end is called
            // after the tiles have set nearest filtering.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            // Tiles sit at multiples of their texture size; a loaded tile's used size is the whole texture.
            const float x = static_cast<float>(column * t.textureWidth[i]), y = static_cast<float>(row * t.textureHeight[i]);
            const float w = static_cast<float>(t.usedWidth[i]), h = static_cast<float>(t.usedHeight[i]);
            const float u = w / static_cast<float>(t.textureWidth[i]), v = h / static_cast<float>(t.textureHeight[i]);
            // t 0 goes to the tile's lower screen edge (y + h) and t v to its top, matching
            // textures whose first row is the picture's bottom row, as glCopyTexSubImage2D leaves
            // them.
            const QuadVertex quad[4] = {{x, y + h, 0.0f, 0.0f}, {x + w, y + h, u, 0.0f}, {x + w, y, u, v}, {x, y, 0.0f, v}};
            drawQuadFan(quad, true);
        }
    }
    // The alpha test is turned back on and the sprite binding cleared for the drawing that
    // follows.
    glEnable(GL_ALPHA_TEST);
    bindSprite(-1, -1, false);
    applySmoothing();
}

void OpenGLRainbows::freeTiledImage(int slot) {
    if (!isTiledImageSlot(slot)) return;
    TiledImage& t = tiledImages[static_cast<size_t>(slot)];
    // Textures are deleted only inside the recorded columns x rows and only with a live context;
    // the record is reset either way.
    if (renderWindow.contextAlive() != 0 && t.rows > 0) {
        for (int row = 0; row < t.rows; ++row) {
            for (int column = 0; column < t.columns; ++column) {
                const auto i = static_cast<size_t>(tileIndex(column, row));
                if (t.texture[i] != 0) glDeleteTextures(1, &t.texture[i]);
            }
        }
    }
    t = TiledImage{};
}

void OpenGLRainbows::clearScreen() {
    // Clearing the screen also empties the background tiled image slot.
    freeTiledImage(kTiledImageBackground);
    flushPendingClear();
    glClear(GL_COLOR_BUFFER_BIT);
}
