// render2d: the render object's gathered 2D drawing: the shapes gathered
// between startShapeBatch and endShapeBatch, the buffer they are drawn from,
// and what the render object keeps of the batch between its commands. The
// render object's gather commands fill it and draw it (shape_batch_drawing.cpp).
#pragma once

#include <array>    // Required for: the base view
#include <cstdint>  // Required for: fixed-width fields

#include "runtime/render2d/shape_batch.h"
#include "runtime/render2d/shape_vertex_buffer.h"

class GatheredShapes {
public:
    ShapeBatch& batch() { return shapes; }
    const ShapeBatch& batch() const { return shapes; }
    ShapeVertexBuffer& vertexBuffer() { return vertices; }
    const std::array<int32_t, 4>& baseView() const { return base; }  // x, y, w, h the batch was opened in
    bool clipsAsViewports() const { return viewportClips; }  // a rotated view: each clip area is set as a viewport
    bool interrupted() const { return otherGlUsed; }  // another command used GL since the last clip area
    bool drawing() const { return drawingNow; }       // the render object is drawing them now

    // A batch opens in the view `view`; asViewports sets its clip areas as viewports.
    void open(const std::array<int32_t, 4>& view, bool asViewports) {
        base = view;
        otherGlUsed = false;
        viewportClips = asViewports;
    }
    void stopClippingByViewports() { viewportClips = false; }
    void setInterrupted(bool on) { otherGlUsed = on; }
    void setDrawing(bool on) { drawingNow = on; }

private:
    ShapeBatch shapes;
    ShapeVertexBuffer vertices;
    std::array<int32_t, 4> base{};
    bool viewportClips = false;
    bool otherGlUsed = false;
    bool drawingNow = false;
};
