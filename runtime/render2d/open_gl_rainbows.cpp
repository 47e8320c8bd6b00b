// render2d: construction and destruction of the render object. Uses only
// platform/window.h and OpenGL; never touches SDL or the system directly.
#include "runtime/render2d/open_gl_rainbows.h"

OpenGLRainbows::OpenGLRainbows() = default;

OpenGLRainbows::~OpenGLRainbows() {
    if (renderWindow.contextAlive() != 0 && renderWindow.handle() != 0) {
        useScreen();
        renderTargets.releaseAll();
    }
    destroyWindow();
    renderWindow.deleteContext();
}
