// render2d: making and remaking the render window and its OpenGL context and
// the windowed/fullscreen switch. The window stays the same object through
// every switch, and so does the context. Uses only platform/window.h.
#include "runtime/render2d/render_window.h"

#include "runtime/platform/window.h"

bool RenderWindow::makeWindow(int samplesWanted) {
    platform::VideoBackend& video = platform::video();
    // Each failed try halves the sample count, so a request of 6 tries 6, 3, 1 and then 0; a
    // negative request starts at 0, and a failure at 0 ends the search.
    for (int n = samplesWanted > 0 ? samplesWanted : 0;; n /= 2) {
        uint32_t window = video.createWindow("Korvane", clientWidth, clientHeight, n);
        if (window == 0) {
            if (n == 0) return false;
            continue;
        }
        // The context is made only once; every later window, such as one made after close, only
        // makes that same context current in it.
        bool ready = glContext ? video.makeCurrent(window) : video.createContext(window);
        if (ready) {
            windowHandle = window;
            glContext = true;
            return true;
        }
        // The window without a working context is destroyed before the next, smaller count is
        // tried.
        video.destroyWindow(window);
        if (n == 0) return false;
    }
}

bool RenderWindow::open(void* instance, int width, int height, int colourDepth, int samples) {
    programInstance = instance;
    samplesAsked = samples;
    int desktopWidth = 0, desktopHeight = 0, desktopBits = 0;
    platform::video().desktopMode(desktopWidth, desktopHeight, desktopBits);
    // A 0 argument takes the desktop's value, so open(instance, 0, 0, 0, 0) opens at the desktop's
    // size and depth.
    clientWidth = width != 0 ? width : desktopWidth;
    clientHeight = height != 0 ? height : desktopHeight;
    bitsPerPixel = colourDepth != 0 ? colourDepth : desktopBits;
    fullscreenMode = 0;
    return makeWindow(samplesAsked);
}

void RenderWindow::showFirstTime() {
    platform::VideoBackend& video = platform::video();
    video.showWindow(windowHandle, true);
    video.disableScreenSaver();
    // Only here does contextAlive become 1.
    alive = 1;
}

void RenderWindow::setSize(int width, int height) {
    clientWidth = width;
    clientHeight = height;
}

void RenderWindow::setColourDepth(int bits) { bitsPerPixel = bits; }

bool RenderWindow::enterFullscreen() {
    platform::VideoBackend& video = platform::video();
    // The size is set first, so the fullscreen switch uses the client size asked for.
    video.setWindowSize(windowHandle, clientWidth, clientHeight);
    // On failure fullscreenMode keeps its old value.
    if (!video.setFullscreen(windowHandle, true)) return false;
    video.showWindow(windowHandle, true);
    video.raiseWindow(windowHandle);
    fullscreenMode = 1;
    return true;
}

void RenderWindow::enterWindowed() {
    platform::VideoBackend& video = platform::video();
    if (fullscreenMode != 0) video.setFullscreen(windowHandle, false);
    video.setWindowSize(windowHandle, clientWidth, clientHeight);
    video.showWindow(windowHandle, true);
    video.raiseWindow(windowHandle);
    fullscreenMode = 0;
}

void RenderWindow::hide() {
    platform::VideoBackend& video = platform::video();
    if (fullscreenMode != 0) video.setFullscreen(windowHandle, false);
    video.showWindow(windowHandle, false);
    fullscreenMode = 0;
}

void RenderWindow::close() {
    platform::VideoBackend& video = platform::video();
    // Back to the desktop's own display mode; the window is not shown again
    // only to disappear (a program started hidden stays hidden to its end).
    if (fullscreenMode != 0) video.setFullscreen(windowHandle, false);
    fullscreenMode = 0;
    // The context is released from the window before that window is destroyed; glContext stays
    // true, so the next makeWindow reuses the context.
    video.makeCurrent(0);
    video.destroyWindow(windowHandle);
    windowHandle = 0;
    clientWidth = 0;
    clientHeight = 0;
}

void RenderWindow::deleteContext() {
    // Because glContext is checked and then cleared, a second call does nothing.
    if (!glContext) return;
    platform::video().deleteContext();
    glContext = false;
}
