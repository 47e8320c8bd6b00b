// render2d: the render object's 2D view: the viewport's rectangle in the
// top-left coordinates of what is drawn into, whether the screen is turned on
// the window, and the global alpha drawing takes. The render object's view
// commands set it; the GL state they set with it lives in GL.
#pragma once

#include <cstdint>  // Required for: fixed-width fields

class RenderView {
public:
    int32_t x() const { return left; }
    int32_t y() const { return top; }
    int32_t width() const { return viewWidth; }
    int32_t height() const { return viewHeight; }
    bool portrait() const { return turned; }     // turned by 90 degrees from the next view set
    float globalAlpha() const { return alpha; }  // 0 until the first view is set

    void setRect(int32_t x, int32_t y, int32_t width, int32_t height) {
        left = x;
        top = y;
        viewWidth = width;
        viewHeight = height;
    }
    void setPortrait(bool on) { turned = on; }
    void setGlobalAlpha(float newAlpha) { alpha = newAlpha; }

private:
    int32_t left = 0;
    int32_t top = 0;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    bool turned = false;
    float alpha = 0.0f;
};
