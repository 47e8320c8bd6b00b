// render2d: the 2D commands of the language. Each converts its arguments and
// forwards to the render object; only the loaders hold logic.
#include <algorithm>  // Required for: std::clamp
#include <cmath>      // Required for: truncation of numbers
#include <limits>     // Required for: std::numeric_limits

#include "runtime/core/error_slot.h"
#include "runtime/core/runtime_state.h"
#include "runtime/files/resource_archive.h"
#include "runtime/files/runtime_archives.h"
#include "runtime/render2d/render2d.h"
#include "runtime/render2d/render_object.h"

namespace {

// A number the language passes where an int is wanted: truncated toward zero,
// saturated instead of overflowing.
int32_t toInt(double value) {
    // NaN is the only value unequal to itself, so a NaN argument gives 0 here and never reaches
    // the cast, where turning NaN into an integer would be undefined.
    if (!(value == value)) return 0;
    // The value is truncated toward zero first and then clamped to the int32_t range, so the cast
    // always gets a value that fits: 3.9 gives 3, -3.9 gives -3, and 1e12 or +infinity gives
    // 2147483647.
    return static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// A font number outside 0 to kFontCount-1 is pulled to the nearer end, so -5 selects font 0 and a
// number past the last selects the last one; a bad number never fails.
int32_t clampFont(int32_t font) { return std::clamp(font, 0, kFontCount - 1); }

// Frame sizes are stored as uint16_t, so only 0 to 65535 pass; a negative or larger value would
// wrap in setAnimSize's cast.
bool fitsFrameSize(int32_t v) { return v >= 0 && v <= std::numeric_limits<uint16_t>::max(); }

}  // namespace

// The path is looked up in the main archive through archiveFetch; true when that returns nonzero,
// with the name to open left in `resolved`.
bool resolveResourceName(const RtString& path, std::string& resolved) {
    return archiveFetch(mainArchive(), path.data, resolved, 1) != 0;
}

// ---- Screen, view and frame ----

void clearScreen() {
    // Every command first asks for the render object; without one it does nothing, reports zeros
    // or sets an error, and never dereferences null.
    if (OpenGLRainbows* r = renderObject()) r->clearScreen();
}

void setViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (OpenGLRainbows* r = renderObject()) {
        // When the runtime has a beforeViewportCommand installed, it runs before the viewport
        // changes, and only when a render object exists.
        if (const auto endFirst = runtimeServices().beforeViewportCommand) endFirst();
        r->setViewport(x, y, w, h);
    }
}

void getViewport(int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    // The outputs are zeroed first, so with no render object the caller gets 0, 0, 0, 0.
    x = y = w = h = 0;
    if (const OpenGLRainbows* r = renderObject()) {
        const RenderView& view = r->view();
        x = view.x();
        y = view.y();
        w = view.width();
        h = view.height();
    }
}

void getViewport(double& x, double& y, double& w, double& h) {
    int32_t ix = 0, iy = 0, iw = 0, ih = 0;
    // The double overload reads through the int overload, so its values are always whole numbers.
    getViewport(ix, iy, iw, ih);
    x = ix;
    y = iy;
    w = iw;
    h = ih;
}

void getScreenSize(int32_t& w, int32_t& h) {
    w = h = 0;
    if (const OpenGLRainbows* r = renderObject()) {
        const RenderWindow& window = r->window();
        // In a portrait view the window's sides swap: an 800 x 600 window reports a screen 600
        // wide and 800 high.
        w = r->view().portrait() ? window.height() : window.width();
        h = r->view().portrait() ? window.width() : window.height();
    }
}

void getScreenSize(double& w, double& h) {
    int32_t iw = 0, ih = 0;
    getScreenSize(iw, ih);
    w = iw;
    h = ih;
}

void setFrameRate(double fps) {
    // The rate goes through toInt, so 59.9 becomes 59 and NaN becomes 0.
    if (OpenGLRainbows* r = renderObject()) r->frameLimiter().setFrameRate(toInt(fps));
}

int32_t isFullscreen() {
    const OpenGLRainbows* r = renderObject();
    // Any nonzero fullscreen value of the window is reported as 1.
    return r != nullptr && r->window().fullscreen() != 0 ? 1 : 0;
}

double lastFrameTime() {
    const RuntimeState& rs = runtimeState();
    const double d = rs.frameTime - rs.previousFrameTime;
    // A zero or negative difference, such as frameTime and previousFrameTime both 10.0, reports
    // 1.0 instead, so the result is always positive.
    return d > 0.0 ? d : 1.0;
}

void noOperation() {}

// ---- Primitives and polygons ----

void drawPoint(int32_t x, int32_t y, int32_t colour) {
    OpenGLRainbows* r = renderObject();
    if (r == nullptr) return;
    // Between beginBatch2D and endBatch2D the render object gathers shapes, and the point goes
    // into the batch instead of being drawn at once.
    if (r->gatheringShapes()) {
        r->gatherFill(x, y, 1, 1, static_cast<uint32_t>(colour));  // a point sets the pixel a 1 x 1 fill does
    } else {
        r->drawPoint(x, y, static_cast<uint32_t>(colour));
    }
}

void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    OpenGLRainbows* r = renderObject();
    if (r == nullptr) return;
    if (r->gatheringShapes()) {
        r->gatherLine(x1, y1, x2, y2, static_cast<uint32_t>(colour));
    } else {
        r->drawLine(x1, y1, x2, y2, static_cast<uint32_t>(colour));
    }
}

void fillRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
    OpenGLRainbows* r = renderObject();
    if (r == nullptr) return;
    if (r->gatheringShapes()) {
        r->gatherFill(x, y, w, h, static_cast<uint32_t>(colour));
    } else {
        r->fillRect(x, y, w, h, static_cast<uint32_t>(colour));
    }
}

int32_t readPixel(int32_t x, int32_t y) {
    OpenGLRainbows* r = renderObject();
    // The pixel's uint32_t colour is cast to int32_t, so a colour with its top bit set comes back
    // negative.
    return r != nullptr ? static_cast<int32_t>(r->readPixel(x, y)) : 0;
}

void startPolygon(int32_t sprite, int32_t mode) {
    if (OpenGLRainbows* r = renderObject()) r->startPolygon(sprite, mode);
}

void addPolygonVertex(double x, double y, double u, double v, int32_t colour) {
    // Positions and texture coordinates are narrowed to float; the colour's bits pass unchanged as
    // uint32_t.
    if (OpenGLRainbows* r = renderObject())
        r->addPolygonVertex(static_cast<float>(x), static_cast<float>(y), static_cast<float>(u),
                            static_cast<float>(v), static_cast<uint32_t>(colour));
}

void newPolygonStrip() {
    if (OpenGLRainbows* r = renderObject()) r->newPolygonStrip();
}

void endPolygon() {
    if (OpenGLRainbows* r = renderObject()) r->endPolygon();
}

// ---- Sprites ----

namespace {

void loadSpriteWith(const RtString& path, int32_t n, bool normalMap) {
    clearError();
    OpenGLRainbows* r = renderObject();
    // A missing render object and an invalid sprite number both report kErrorNoSuchFile, like a
    // missing file.
    if (r == nullptr || !isSpriteNumber(n)) {
        setError(kErrorNoSuchFile);
        return;
    }
    // The slot is released before the load, so a failed load leaves sprite n empty instead of
    // keeping its old image.
    r->releaseSprite(n);
    std::string resolved;
    // The name is resolved first; loadSprite only runs when that succeeds, and uses the sprite
    // table's current colour key.
    if (!resolveResourceName(path, resolved) || !r->loadSprite(n, resolved.c_str(), r->sprites().colourKey(), normalMap))
        setError(kErrorNoSuchFile);
}

}  // namespace

void loadSprite(const RtString& path, int32_t n) { loadSpriteWith(path, n, false); }

void loadNormalMapSprite(const RtString& path, int32_t n) { loadSpriteWith(path, n, true); }

void loadAnim(const RtString& path, int32_t n, int32_t frameWidth, int32_t frameHeight) {
    // setAnimSize runs even after a failed load; it sets a frame size only when the sprite then
    // has a width above 0.
    loadSprite(path, n);
    setAnimSize(n, frameWidth, frameHeight);
}

void setAnimSize(int32_t n, int32_t frameWidth, int32_t frameHeight) {
    OpenGLRainbows* r = renderObject();
    if (r == nullptr || !fitsFrameSize(frameWidth) || !fitsFrameSize(frameHeight)) return;
    int w = 0, h = 0;
    r->getSpriteSize(n, w, h);
    // Frame sizes already passed fitsFrameSize, so the casts to uint16_t keep their values.
    if (w > 0) r->setSpriteFrameSize(n, static_cast<uint16_t>(frameWidth), static_cast<uint16_t>(frameHeight));
}

void setColourKey(int32_t colour) {
    // The same colour is given as both colour keys.
    if (OpenGLRainbows* r = renderObject()) r->setColourKeys(static_cast<uint32_t>(colour), static_cast<uint32_t>(colour));
}

int32_t grabSprite(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h) {
    OpenGLRainbows* r = renderObject();
    return r != nullptr && r->grabSprite(n, x, y, w, h) ? 1 : 0;
}

int32_t spriteTextureId(int32_t n) {
    OpenGLRainbows* r = renderObject();
    if (r == nullptr || !isSpriteNumber(n)) return 0;
    // forgetSharedCopy runs for the sprite before its texture id is handed out; 0 comes back with
    // no render object or an invalid number.
    r->forgetSharedCopy(n);
    return static_cast<int32_t>(r->sprites().record(n).texture);
}

void getSpriteSize(double n, double& w, double& h) {
    int32_t iw = 0, ih = 0;
    // The sprite number is truncated through toInt, so 2.7 selects sprite 2.
    getSpriteSize(toInt(n), iw, ih);
    w = iw;
    h = ih;
}

void getSpriteSize(int32_t n, int32_t& w, int32_t& h) {
    w = h = 0;
    if (const OpenGLRainbows* r = renderObject()) r->getSpriteSize(n, w, h);
}

int32_t firstFreeSprite() {
    const OpenGLRainbows* r = renderObject();
    if (r == nullptr) return -1;
    // Slots 0 to kLastUserSprite, both included, are scanned for the first record of width 0; -1
    // when all are taken or there is no render object.
    for (int32_t n = 0; n <= kLastUserSprite; ++n) {
        if (r->sprites().record(n).width == 0) return n;
    }
    return -1;
}

void drawSprite(int32_t n, int32_t x, int32_t y) {
    if (OpenGLRainbows* r = renderObject()) r->drawSprite(n, x, y);
}

void drawSpriteStretched(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h) {
    OpenGLRainbows* r = renderObject();
    if (r == nullptr) return;
    if (r->gatheringShapes()) {
        r->gatherSprite(n, x, y, w, h);
    } else {
        r->drawSpriteStretched(n, x, y, w, h);
    }
}

void drawSpriteZoomed(int32_t n, int32_t x, int32_t y, double zoomX, double zoomY) {
    OpenGLRainbows* r = renderObject();
    if (r == nullptr) return;
    int w0 = 0, h0 = 0;
    r->getSpriteSize(n, w0, h0);
    // The zoomed size passes through float and the sprite is kept centred: a sprite 40 wide at
    // zoomX 1.5 is drawn 60 wide at x - 10, since (60 - 40) * 0.5 = 10.
    const double w = static_cast<float>(zoomX * w0), h = static_cast<float>(zoomY * h0);
    r->drawSpriteStretched(n, toInt(x - (w - w0) * 0.5), toInt(y - 0.5 * (h - h0)), toInt(w), toInt(h));
}

void drawSpriteRotated(int32_t n, int32_t x, int32_t y, double angle) {
    // A rotation alone is a roto-zoom at zoom 1.
    if (OpenGLRainbows* r = renderObject()) r->drawSpriteRotoZoom(n, x, y, static_cast<float>(angle), 1.0f);
}

void drawSpriteRotoZoom(int32_t n, int32_t x, int32_t y, double angle, double zoom) {
    if (OpenGLRainbows* r = renderObject())
        r->drawSpriteRotoZoom(n, x, y, static_cast<float>(angle), static_cast<float>(zoom));
}

void drawAnim(int32_t n, int32_t frame, int32_t x, int32_t y) {
    if (OpenGLRainbows* r = renderObject()) r->drawAnim(n, frame, x, y);
}

void drawAnimStretched(int32_t n, int32_t frame, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (OpenGLRainbows* r = renderObject()) r->drawAnimStretched(n, frame, x, y, w, h);
}

void drawAnimRotoZoom(int32_t n, int32_t frame, int32_t x, int32_t y, double angle, double zoom) {
    if (OpenGLRainbows* r = renderObject())
        r->drawAnimRotoZoom(n, frame, x, y, static_cast<float>(angle), static_cast<float>(zoom));
}

int32_t spriteCollision(int32_t a, int32_t xa, int32_t ya, int32_t b, int32_t xb, int32_t yb) {
    OpenGLRainbows* r = renderObject();
    return r != nullptr && r->spriteCollision(a, b, xa, ya, xb, yb) ? 1 : 0;
}

int32_t animCollision(int32_t a, int32_t frameA, int32_t xa, int32_t ya, int32_t b, int32_t frameB, int32_t xb,
                      int32_t yb) {
    OpenGLRainbows* r = renderObject();
    return r != nullptr && r->animCollision(a, frameA, xa, ya, b, frameB, xb, yb) ? 1 : 0;
}

// ---- Fonts and text ----

int32_t setFont(int32_t font) {
    // The clamped number is both stored and returned, so loadFont loads into the font it made
    // current.
    runtimeState().currentFont = clampFont(font);
    return runtimeState().currentFont;
}

void loadFont(const RtString& path, int32_t font) {
    clearError();
    // The font becomes current before the load, and stays current when the load fails.
    const int32_t slot = setFont(font);
    OpenGLRainbows* r = renderObject();
    if (r == nullptr) {
        setError(kErrorNoSuchFile);
        return;
    }
    std::string resolved;
    if (!resolveResourceName(path, resolved) || !r->loadFont(slot, resolved.c_str())) {
        setError(kErrorNoSuchFile);
        // On failure the slot gets the default font, so printing with it still draws text.
        r->installDefaultFont(slot);
    }
}

void getFontSize(int32_t& w, int32_t& h) {
    w = h = 0;
    if (const OpenGLRainbows* r = renderObject()) {
        // The size is that of the current font's character cell.
        const FontCell cell = r->getFontCharSize(runtimeState().currentFont);
        w = cell.width;
        h = cell.height;
    }
}

void getFontSize(double& w, double& h) {
    int32_t iw = 0, ih = 0;
    getFontSize(iw, ih);
    w = iw;
    h = ih;
}

int32_t firstFreeFont() {
    const OpenGLRainbows* r = renderObject();
    if (r == nullptr) return -1;
    // Fonts 0 to kFontCount-2 are scanned for a cell of width 0; the last slot is never returned.
    for (int32_t font = 0; font < kFontCount - 1; ++font) {
        if (r->getFontCharSize(font).width == 0) return font;
    }
    return -1;
}

void printText(const RtString& text, double x, double y) {
    OpenGLRainbows* r = renderObject();
    if (r == nullptr) return;
    // Positions are narrowed to float; text always uses the current font, gathered into the batch
    // while one is open.
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (r->gatheringShapes()) {
        r->gatherText(runtimeState().currentFont, text.data, fx, fy);
    } else {
        r->printText(runtimeState().currentFont, text.data, fx, fy, 0.0f);
    }
}

// A number is printed as the text RtString makes of it.
void printText(double value, double x, double y) { printText(RtString(value), x, y); }

// ---- Gathered 2D drawing ----

void beginBatch2D() {
    if (OpenGLRainbows* r = renderObject()) r->startShapeBatch();
}

void setBatchClip(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (OpenGLRainbows* r = renderObject()) r->clipShapeBatch(x, y, w, h);
}

void endBatch2D() {
    if (OpenGLRainbows* r = renderObject()) r->endShapeBatch();
}

// ---- Background, files, render targets ----

void grabBackground() {
    if (OpenGLRainbows* r = renderObject()) r->grabScreenToTiledImage(kTiledImageBackground);
}

void loadBackground(const RtString& path) {
    clearError();
    OpenGLRainbows* r = renderObject();
    if (r == nullptr) {
        setError(kErrorNoSuchFile);
        return;
    }
    std::string resolved;
    // The background is loaded into its tiled image and drawn at once on success.
    if (resolveResourceName(path, resolved) && r->loadTiledImage(kTiledImageBackground, resolved.c_str())) {
        r->drawTiledImage(kTiledImageBackground);
        return;
    }
    setError(kErrorNoSuchFile);
    // When the name cannot be resolved or the image cannot be loaded, the error is set and the
    // screen is cleared.
    r->clearScreen();
}

void saveScreen(const RtString& path) {
    clearError();
    OpenGLRainbows* r = renderObject();
    // The path goes to saveScreen as given, not through resolveResourceName.
    if (r == nullptr || !r->saveScreen(path.data)) setError(kErrorNoSuchFile);
}

void saveSprite(const RtString& path, int32_t n) {
    clearError();
    OpenGLRainbows* r = renderObject();
    if (r == nullptr || !r->saveSprite(n, path.data)) setError(kErrorNoSuchFile);
}

void createRenderTarget(int32_t n, int32_t sprite, int32_t w, int32_t h) {
    if (OpenGLRainbows* r = renderObject()) r->createRenderTarget(n, sprite, w, h);
}

void selectRenderTarget(int32_t n) {
    OpenGLRainbows* r = renderObject();
    if (r == nullptr) return;
    // Any negative number selects the screen; 0 and above select a render target.
    if (n < 0) {
        r->useScreen();
    } else {
        r->useRenderTarget(n);
    }
}
