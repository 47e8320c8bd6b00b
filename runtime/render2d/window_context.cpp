// render2d: the render object's window commands: the window and context
// (render_window.h) with the software-renderer warning, the first clear and
// the GL extensions, and the view set again after every change.
#include <GL/gl.h>  // Required for: glClear, glGetString

#include <cstring>  // Required for: std::strncmp

#include "runtime/files/error_log.h"
#include "runtime/platform/window.h"
#include "runtime/render2d/gl_extensions.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render2d/software_renderer.h"

bool isSoftwareRenderer(const char* renderer) {
    if (renderer == nullptr) return false;
    static constexpr const char* kSoftware[] = {"llvmpipe", "softpipe", "Software Rasterizer"};
    for (const char* prefix : kSoftware) {
        if (std::strncmp(renderer, prefix, std::strlen(prefix)) == 0) return true;
    }
    return false;
}

bool OpenGLRainbows::createWindow(void* newInstance, int newWidth, int newHeight,
                                  int newColourDepth, int fps, int newSamples, int /*flag*/) {
    limiter.setFrameRate(fps);
    if (!renderWindow.open(newInstance, newWidth, newHeight, newColourDepth, newSamples)) return false;

    warnOnceIfSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    clearPending = false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    limiter.restart();
    loadGlExtensions();

    renderWindow.showFirstTime();
    setViewport(0, 0, 0, 0);
    return true;
}

bool OpenGLRainbows::setScreen(int newWidth, int newHeight, int newColourDepth, int full) {
    renderWindow.setSize(newWidth != 0 ? newWidth : renderWindow.width(),
                         newHeight != 0 ? newHeight : renderWindow.height());
    if (newColourDepth != 0) renderWindow.setColourDepth(newColourDepth);
    return full != 0 ? setFullscreen() : setWindowed();
}

bool OpenGLRainbows::setFullscreen() {
    flushPendingDepthClear();
    if (!renderWindow.enterFullscreen()) {
        appendErrorLog("No Fullscreen Mode available");
        setWindowed();
        return false;
    }
    setViewport(0, 0, 0, 0);
    return true;
}

bool OpenGLRainbows::setWindowed() {
    flushPendingDepthClear();
    renderWindow.enterWindowed();
    setViewport(0, 0, 0, 0);
    return true;
}

bool OpenGLRainbows::leaveFullscreen() {
    flushPendingDepthClear();
    renderWindow.hide();
    return true;
}

void OpenGLRainbows::destroyWindow() {
    if (renderWindow.handle() == 0) return;
    clearPending = false;  // nothing of the window is seen again
    releaseAll();
    renderWindow.close();
}

void OpenGLRainbows::setScreenSize(int newWidth, int newHeight) {
    renderWindow.setSize(newWidth, newHeight);
    setViewport(0, 0, 0, 0);
}

void OpenGLRainbows::followWindowSize() {
    const int32_t oldWidth = renderWindow.width(), oldHeight = renderWindow.height();
    int width = 0, height = 0;
    platform::video().drawableSize(renderWindow.handle(), width, height);
    if (width <= 0 || height <= 0 || (width == oldWidth && height == oldHeight)) return;
    renderWindow.setSize(width, height);
    // Drawing into a target goes on; the window's view is set when it ends.
    if (renderTargets.current() != -1) return;
    // A view of the whole window grows or shrinks with it; a part of it
    // stays where it was, counted from the top-left corner.
    const bool rotated = renderView.portrait();
    const bool whole = renderView.x() == 0 && renderView.y() == 0 &&
                       renderView.width() == (rotated ? oldHeight : oldWidth) &&
                       renderView.height() == (rotated ? oldWidth : oldHeight);
    if (whole) {
        setViewport(0, 0, 0, 0);
    } else {
        setViewport(renderView.x(), renderView.y(), renderView.width(), renderView.height());
    }
}
