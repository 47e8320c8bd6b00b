// render2d: the render window: the platform window the render object draws
// into, its size and mode, and the one OpenGL context the platform keeps.
// The render object calls it between its own flushes and view resets.
#pragma once

#include <cstdint>  // Required for: fixed-width fields

class RenderWindow {
public:
    uint32_t handle() const { return windowHandle; }  // platform window id; 0 = none
    int32_t width() const { return clientWidth; }
    int32_t height() const { return clientHeight; }
    int32_t colourDepth() const { return bitsPerPixel; }
    uint8_t fullscreen() const { return fullscreenMode; }
    int32_t samples() const { return samplesAsked; }
    int32_t contextAlive() const { return alive; }
    void* instance() const { return programInstance; }

    // Makes the window and the context (or makes the context current in it);
    // 0 for width, height or colourDepth takes the desktop's. False when no
    // window can be made.
    bool open(void* instance, int width, int height, int colourDepth, int samples);
    // Shows the window made by open and keeps the screen saver off; the
    // context is now alive.
    void showFirstTime();
    void setSize(int width, int height);
    void setColourDepth(int bits);
    // False, leaving the mode as it was, where the platform has no such mode.
    bool enterFullscreen();
    void enterWindowed();
    void hide();  // and back to the desktop's mode
    // Back to the desktop's mode and the window gone; the context stays.
    void close();
    void deleteContext();

private:
    // Tries the multisample counts n, n / 2, ..., 1 and then none; the first
    // window with a working context wins.
    bool makeWindow(int samplesWanted);

    uint32_t windowHandle = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t bitsPerPixel = 0;
    uint8_t fullscreenMode = 0;
    int32_t samplesAsked = 0;
    int32_t alive = 0;
    void* programInstance = nullptr;
    bool glContext = false;  // the platform keeps the one context; true once made
};
