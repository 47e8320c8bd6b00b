// toolkit: one frame of drawing, from the backend's begin to its end. The frame
// starts from an empty clip stack, and however it ends (a draw that throws
// included) it pops what was left above the backend's own areas and ends the
// backend's drawing, so the next frame draws whole.
#pragma once

#include <cstdint>

namespace lmt {

class Graphics;

class DrawingFrame {
public:
    explicit DrawingFrame(Graphics* graphics);
    ~DrawingFrame();
    DrawingFrame(const DrawingFrame&) = delete;
    DrawingFrame& operator=(const DrawingFrame&) = delete;

private:
    Graphics* graphics;
    int32_t depthAfterBegin = 0;
};

}  // namespace lmt
