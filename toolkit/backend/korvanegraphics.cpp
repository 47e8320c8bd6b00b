// toolkit/backend: clip areas to the runtime's gathered drawing, colours to the
// runtime's packing, primitives to fillRect, drawLine and drawSpriteStretched.
#include "toolkit/backend/korvanegraphics.h"

#include "toolkit/backend/runtimecommands.h"
#include "toolkit/image.h"

namespace lmt {

// Only records the target and its size; they take effect at the next beginDraw.
void KorvaneGraphics::setTarget(int32_t newTarget, int32_t width, int32_t height) {
    target = newTarget;
    targetWidth = width;
    targetHeight = height;
}

// A target of 0 or above is selected and cleared to colour 0 first; the whole-target clip area
// pushed next opens the batch when it has pixels.
void KorvaneGraphics::beginDraw() {
    if (target >= 0) {
        runtimeCommands().selectRenderTarget(target);
        runtimeCommands().fillRect(0, 0, targetWidth, targetHeight, 0);
    }
    pushClipArea(Rectangle(0, 0, targetWidth, targetHeight));
}

// Popping the outermost clip area ends the batch before target -1 is selected again.
void KorvaneGraphics::endDraw() {
    popClipArea();
    if (target >= 0) {
        runtimeCommands().selectRenderTarget(-1);
    }
}

bool KorvaneGraphics::pushClipArea(Rectangle area) {
    const bool visible = Graphics::pushClipArea(area);
    applyTopClipArea();
    return visible;
}

void KorvaneGraphics::popClipArea() {
    Graphics::popClipArea();
    // With areas left, the one now on top cuts the drawing; only an empty stack closes the batch.
    if (getClipDepth() > 0) {
        applyTopClipArea();
    } else if (gathering) {
        runtimeCommands().endBatch2D();
        gathering = false;
    }
}

void KorvaneGraphics::applyTopClipArea() {
    const ClipRectangle& top = getCurrentClipArea();
    originFromCornerX = 0;
    originFromCornerY = 0;
    // toVisibleCorner fills in the origin's offset from the visible corner, and its failure marks
    // an area without pixels.
    clipEmpty = !toVisibleCorner(originFromCornerX, originFromCornerY);
    if (clipEmpty) {
        return;
    }
    if (!gathering) {
        // The first visible area sets the view and the 2D state once; the
        // areas inside it only cut what is gathered.
        runtimeCommands().setViewport(top.x, top.y, top.width, top.height);
        runtimeCommands().beginBatch2D();
        gathering = true;
        viewX = top.x;
        viewY = top.y;
    }
    // Clip rectangles are given relative to the view: with the view at (100, 50), an area at (120,
    // 60) sized 40 x 20 is set as (20, 10, 40, 20).
    runtimeCommands().setBatchClip(top.x - viewX, top.y - viewY, top.width, top.height);
}

void KorvaneGraphics::drawImage(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (clipEmpty || image == nullptr) {
        return;
    }
    runtimeCommands().drawSpriteStretched(image->getSpriteNumber(), x + originFromCornerX, y + originFromCornerY, width, height);
}

void KorvaneGraphics::drawPoint(int32_t x, int32_t y) { drawLine(x, y, x, y); }

void KorvaneGraphics::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (clipEmpty) {
        return;
    }
    runtimeCommands().drawLine(x1 + originFromCornerX, y1 + originFromCornerY, x2 + originFromCornerX, y2 + originFromCornerY, packedColour);
}

// Lines run along the outermost pixels: a 10 x 4 rectangle at (0, 0) draws x 0 to 9 and y 0 to 3,
// so its edges lie inside the rectangle.
void KorvaneGraphics::drawRectangle(const Rectangle& r) {
    const int32_t right = r.x + r.width - 1;
    const int32_t bottom = r.y + r.height - 1;
    drawLine(r.x, r.y, right, r.y);
    drawLine(right, r.y, right, bottom);
    drawLine(r.x, bottom, right, bottom);
    drawLine(r.x, r.y, r.x, bottom);
}

void KorvaneGraphics::fillRectangle(const Rectangle& r) {
    if (clipEmpty) {
        return;
    }
    runtimeCommands().fillRect(r.x + originFromCornerX, r.y + originFromCornerY, r.width, r.height, packedColour);
}

// Red goes in the lowest byte, then green, then blue, and alpha is dropped, so (0x80, 0x80, 0x90)
// packs to 0x908080.
void KorvaneGraphics::setColor(const Color& newColor) {
    color = newColor;
    packedColour = (uint32_t(newColor.r) & 0xFFu) | ((uint32_t(newColor.g) & 0xFFu) << 8) |
                   ((uint32_t(newColor.b) & 0xFFu) << 16);
}

void KorvaneGraphics::selectRuntimeFont(int32_t number) { runtimeCommands().setFont(number); }

void KorvaneGraphics::printText(const RtString& text, int32_t x, int32_t y) {
    if (clipEmpty) {
        return;
    }
    runtimeCommands().printText(text, double(x + originFromCornerX), double(y + originFromCornerY));
}

}  // namespace lmt
