// toolkit: the begin and end of a frame's drawing; touches lmt::Graphics only.
#include "toolkit/drawingframe.h"

#include "toolkit/graphics.h"

namespace lmt {

namespace {

void popDownTo(Graphics* graphics, int32_t depth) {
    while (graphics->getClipDepth() > depth) {
        graphics->popClipArea();
    }
}

}  // namespace

DrawingFrame::DrawingFrame(Graphics* graphics) : graphics(graphics) {
    // Areas a caller pushed by hand and never popped belong to no frame.
    popDownTo(graphics, 0);
    graphics->beginDraw();
    depthAfterBegin = graphics->getClipDepth();
}

DrawingFrame::~DrawingFrame() {
    popDownTo(graphics, depthAfterBegin);
    graphics->endDraw();
}

}  // namespace lmt
