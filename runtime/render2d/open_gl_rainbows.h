// render2d: the render object. It owns the window, the OpenGL context and the
// 2D rendering state; the window and context come from platform/window.h.
#pragma once

#include <array>    // Required for: the fixed tables
#include <cstdint>  // Required for: fixed-width fields

#include "runtime/platform/window.h"
#include "runtime/render2d/clear_state.h"
#include "runtime/render2d/frame_limiter.h"
#include "runtime/render2d/gathered_shapes.h"
#include "runtime/render2d/pixel_buffer.h"
#include "runtime/render2d/polygon_batch.h"
#include "runtime/render2d/render_targets.h"
#include "runtime/render2d/render_text.h"
#include "runtime/render2d/render_view.h"
#include "runtime/render2d/render_window.h"
#include "runtime/render2d/sprite_atlas.h"
#include "runtime/render2d/sprite_binding.h"
#include "runtime/render2d/sprite_drawing.h"
#include "runtime/render2d/sprite_points.h"
#include "runtime/render2d/sprite_record.h"
#include "runtime/render2d/sprite_store.h"
#include "runtime/render2d/tiled_image.h"

class OpenGLRainbows {
public:
    // Runs before each window event when the program asks for it.
    using MessageCallback = void (*)(const platform::WindowMessage& message);

    OpenGLRainbows();
    virtual ~OpenGLRainbows();
    OpenGLRainbows(const OpenGLRainbows&) = delete;
    OpenGLRainbows& operator=(const OpenGLRainbows&) = delete;

    // --- Window and context ---------------------------------------------
    // Makes the window and the context; 0 for width, height or colourDepth
    // takes the desktop's. False when no window can be made.
    bool createWindow(void* instance, int width, int height, int colourDepth, int fps,
                      int samples, int flag);
    bool setScreen(int width, int height, int colourDepth, int fullscreen);
    bool setFullscreen();
    bool setWindowed();
    bool leaveFullscreen();  // hides the window
    void destroyWindow();
    void setScreenSize(int width, int height);
    // Takes the size the window has now, where a window manager or the user
    // gave it another: the frame is drawn, read back and saved at that size.
    void followWindowSize();
    const RenderWindow& window() const { return renderWindow; }

    // --- Messages, present and frame limiter ----------------------------
    // Dispatches the window's waiting events; 0 when the program must end.
    int pumpMessages(MessageCallback callback);
    // Presents the back buffer, leaves its clear pending and waits for the
    // frame's due time; 0 when the program must end.
    int showScreen(MessageCallback callback);
    FrameLimiter& frameLimiter() { return limiter; }
    const FrameLimiter& frameLimiter() const { return limiter; }
    // The window procedure: 0 when the event ends the program.
    int windowProc(const platform::WindowMessage& message);

    // --- 2D view state --------------------------------------------------
    void setViewport(int x, int y, int w, int h);
    // Blending off, alpha test on, white colour and global alpha 1.
    void restoreOpaqueDrawing();
    // Alpha mode 0 draws opaque; a negative one blends by alpha, a positive
    // one adds; either at the global alpha |mode| (at most 1).
    void setAlphaMode(double mode);
    // Frees the background picture and clears the colour of what is drawn into.
    void clearScreen();
    // Turns the screen by 90 degrees on the window from the next view set:
    // it is then `height` wide and `width` tall. No command turns it.
    void setPortrait(bool on) { renderView.setPortrait(on); }
    const RenderView& view() const { return renderView; }
    // Takes back the view and the binding a SavedDrawState kept, once it has
    // put the GL state they describe back.
    void restoreKeptState(const RenderView& view, const SpriteBinding& binding) {
        renderView = view;
        spriteBinding = binding;
    }

    // --- Drawing with GL directly -----------------------------------------
    // Every command of the render object first carries out what is left
    // pending (the frame's clear, gathered shapes, sprites drawn as points),
    // so no caller flushes. Code that goes to GL itself (the 3D engine, a
    // movie, the program's own GL calls) calls beginRawGl at its own entry,
    // saying what its GL does.
    enum class RawGl : uint8_t {
        changesState,  // matrices, colour or shader: what is gathered is drawn first
        draws,         // draws into the window or target: the frame's clear is done first too
        usesDepth,     // switches the depth test on or clears depth: the depth clear too
    };
    void beginRawGl(RawGl what);

    // --- Render targets (render_target.cpp) ------------------------------
    void createRenderTarget(int n, int sprite, int w, int h);
    void useRenderTarget(int n);
    void useScreen();
    const RenderTargets& targets() const { return renderTargets; }

    // --- Sprite store (sprite_store.cpp) ----------------------------------
    void releaseSprite(int n);
    void releaseAll();
    bool loadSprite(int n, const char* path, uint32_t colourKey, bool normalMap);
    bool grabSprite(int n, int x, int y, int w, int h);
    void setSpriteFrameSize(int n, uint16_t frameWidth, uint16_t frameHeight);
    void getSpriteSize(int n, int& w, int& h) const;
    // The key colours of sprites and of fonts loaded from now on.
    void setColourKeys(uint32_t spriteKey, uint32_t fontKey);
    const SpriteStore& sprites() const { return spriteStore; }
    // Sprite n is drawn from its own texture from now on: the program may
    // change that texture through its name.
    void forgetSharedCopy(int n) { spriteAtlas.remove(n); }
    const SpriteAtlas& atlas() const { return spriteAtlas; }
    const SpritePoints& spritePoints() const { return pointPath; }

    // --- Drawing (sprite_drawing.cpp, primitives.cpp, tiled_image.cpp) ----
    // How unit 0's texture is wrapped for the draw that follows the bind.
    enum class TextureWrap : uint8_t { repeat, clampToEdge };
    void bindSprite(int sprite, int secondSprite, bool useMipTexture, const uint32_t* idTable = nullptr,
                    TextureWrap wrap = TextureWrap::repeat);
    void setSmoothing(uint8_t flag) { spriteBinding.setSmoothing(flag); }
    const SpriteBinding& binding() const { return spriteBinding; }
    void applySmoothing();
    void drawSprite(int n, int x, int y);
    void drawSpriteStretched(int n, int x, int y, int w, int h);
    void drawSpriteRotoZoom(int n, int x, int y, float angle, float zoom);
    void drawAnim(int n, int frame, int x, int y);
    void drawAnimRotoZoom(int n, int frame, int x, int y, float angle, float zoom);
    void drawAnimStretched(int n, int frame, int x, int y, int w, int h);
    void drawVertexBuffer(uint32_t mode);
    void drawPoint(int x, int y, uint32_t colour);
    void drawLine(int x1, int y1, int x2, int y2, uint32_t colour);
    void fillRect(int x, int y, int w, int h, uint32_t colour);
    void startPolygon(int sprite, int mode);
    void addPolygonVertex(float x, float y, float u, float v, uint32_t colour);
    void newPolygonStrip();
    void endPolygon();
    bool loadTiledImage(int slot, const char* path);
    void grabScreenToTiledImage(int slot);
    bool tiledImageLoaded(int slot) const {
        return isTiledImageSlot(slot) && tiledImage(slot).columns != 0;
    }
    // slot must be a tiled image slot (isTiledImageSlot).
    const TiledImage& tiledImage(int slot) const { return tiledImages[static_cast<size_t>(slot)]; }
    void drawTiledImage(int slot);
    void freeTiledImage(int slot);

    // --- Gathered 2D drawing (shape_batch_drawing.cpp) ---------------------
    // Opens a batch in the view now in force: the gather commands below add
    // shapes to it, drawn in their order when it ends or before anything else
    // uses GL. Their coordinates are relative to the clip area's corner.
    void startShapeBatch();
    // The area of the view (x, y, w, h) the following shapes are placed in
    // and cut to, as a viewport of that area would place and cut them.
    void clipShapeBatch(int x, int y, int w, int h);
    void endShapeBatch();
    bool gatheringShapes() const { return gatheredShapes.batch().gathering(); }
    void gatherFill(int x, int y, int w, int h, uint32_t colour);
    void gatherLine(int x1, int y1, int x2, int y2, uint32_t colour);
    void gatherText(int font, const char* text, float x, float y);
    void gatherSprite(int n, int x, int y, int w, int h);  // as drawSpriteStretched

    // --- Fonts and text (text_output.cpp) ---------------------------------
    bool loadFont(int font, const char* path);
    void installDefaultFont(int font);
    FontCell getFontCharSize(int font) const;
    void printText(int font, const char* text, float x, float y, float z);
    RenderText& text() { return renderText; }
    const RenderText& text() const { return renderText; }

    // --- Image files (image_save.cpp) -------------------------------------
    bool saveSprite(int n, const char* name);
    bool saveScreen(const char* name);

    // --- Collisions and read-back (pixel_readback.cpp) ---------------------
    const uint8_t* makeAlphaCopy(int n);
    bool spriteCollision(int a, int b, int xa, int ya, int xb, int yb);
    bool animCollision(int a, int frameA, int xa, int ya, int b, int frameB, int xb, int yb);
    bool pixelCollision(int a, int xa, int ya, int b, int xb, int yb, int left, int top, int right, int bottom);
    uint32_t readPixel(int x, int y);
    uint32_t readBackColourKey();
    // Height of what is drawn into now: the current framebuffer target's or the window's.
    int32_t drawTargetHeight() const;

private:
    // Carries out the clear showScreen left pending, with the state it would
    // have cleared with then. Every drawing, read-back and clear of the
    // window, and every change of the window, calls it first.
    void flushPendingClear() {
        drawGatheredShapes();
        if (clearPending) clearNow();
    }
    // The depth part of that clear waits longer: no pixel depends on the depth
    // buffer while the depth test is off, and only the 3D engine switches it
    // on. It is carried out before that, before a depth clear and before any
    // change of the window.
    void flushPendingDepthClear() {
        flushPendingClear();
        if (depthClearPending) clearDepthNow();
    }
    // Ends drawing sprites as points (sprite_points.h), putting the GL state
    // back, and draws the gathered shapes; every other draw that does not bind
    // through bindSprite, and every change of the 2D state, calls it first.
    void endSpritePoints() {
        drawGatheredShapes();
        pointPath.end();
    }
    // Draws what is gathered before another command uses GL; the batch goes
    // on, and puts the 2D state back at its next clip area.
    void drawGatheredShapes() {
        if (!gatheredShapes.batch().gathering() || gatheredShapes.drawing()) return;
        gatheredShapes.setInterrupted(true);
        if (!gatheredShapes.batch().empty()) drawShapesNow();
    }
    // Draws four vertices as one triangle fan, with texture coordinates when
    // `textured`; the bound texture is clamped to its edges.
    void drawQuadFan(const QuadVertex (&quad)[4], bool textured);
    void clearNow();
    // Called with the pending clear taken off, before a clear of the whole
    // window in the state in force: carries out what of it still matters.
    void overwritePendingClear();
    void clearDepthNow();
    void deferDepthClear();
    // bindSprite with the names already chosen for units 0 and 1.
    void bindNames(int sprite, int secondSprite, bool useMipTexture, uint32_t unitZeroName, uint32_t unitOneName,
                   TextureWrap wrap);
    // Sets the colour of an untextured primitive (alpha 0 for the key colour);
    // returns its alpha byte.
    int primitiveColour(uint32_t colour);
    // Sets up an untextured primitive; returns its alpha byte.
    int beginPrimitive(uint32_t colour);
    void endPrimitive();
    // A fill of (x, y, w, h) with the given alpha byte, in the state now in
    // force, sets every pixel of the window to its colour as a clear would.
    bool fillClearsWindow(int x, int y, int w, int h, int alpha) const;
    void clearWindowTo(uint32_t colour, int alpha);
    void drawShapesNow();
    // The colour of a gathered plain shape, as primitiveColour sets it.
    void shapeColour(uint32_t colour, uint8_t (&rgba)[4]) const;
    // Draws what is gathered, then `draw` at once in the base view.
    template <typename Draw>
    void drawShapesAlone(Draw draw);
    // Draws what is gathered, then `draw` at once in a viewport of the clip area.
    template <typename Draw>
    void drawInClipViewport(Draw draw);

    RenderWindow renderWindow;
    RenderView renderView;  // the viewport, the screen's turn and the global alpha
    RenderTargets renderTargets;  // the targets and the one drawn into now
    std::array<TiledImage, kTiledImageCount> tiledImages{};  // the background (slot 0) and the others
    SpriteAtlas spriteAtlas;  // copies of small sprites for drawing without texture switches
    SpritePoints pointPath;   // drawSprite's point path while it is on
    SpriteBinding spriteBinding;  // what the last bind left on the texture units, and smoothing
    SpriteStore spriteStore;  // the sprites' and fonts' records, alpha copies and key colour
    RenderText renderText;  // the font key colour and the vertices drawVertexBuffer draws
    FrameLimiter limiter;  // the present's wait for the frame's due time
    GatheredShapes gatheredShapes;  // the batch between startShapeBatch and endShapeBatch
    PolygonBatch polygon;           // the batch between startPolygon and endPolygon
    bool clearPending = false;      // the back buffer is still to be cleared for this frame
    ClearState pendingClearState;  // what that clear clears with
    bool depthClearPending = false;     // the depth buffer is still to be cleared
    ClearState pendingDepthClearState;  // what that depth clear clears with
};

// --- 2D view commands ----------------------------------------------------
void setAlphaMode(double mode);
void setSmoothing(double flag);
