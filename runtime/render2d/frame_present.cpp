// render2d: the window procedure, the message pump and the present, which
// waits for the frame limiter's due time. Window events come from
// platform/window.h.
#include <GL/gl.h>  // Required for: glClear

#include "runtime/core/runtime_state.h"
#include "runtime/platform/window.h"
#include "runtime/render2d/open_gl_rainbows.h"

int OpenGLRainbows::windowProc(const platform::WindowMessage& message) {
    RuntimeState& rs = runtimeState();
    using Type = platform::WindowEventType;
    switch (message.type) {
        case Type::Close:
            return 0;
        case Type::FocusLost:
            if (rs.debugFlag == 0 && rs.autoPause != 0) {
                RtString paused(rs.windowTitle);
                paused += " <pause>";
                platform::video().setTitle(rs.window, paused.data);
                rs.paused = 1;
            }
            return 1;
        case Type::FocusGained:
            if (rs.debugFlag == 0 && rs.autoPause != 0) {
                platform::video().setTitle(rs.window, rs.windowTitle.data);
                rs.paused = 0;
            }
            return 1;
        case Type::Resized:
            followWindowSize();
            return 1;
        default:
            return 1;
    }
}

int OpenGLRainbows::pumpMessages(MessageCallback callback) {
    platform::VideoBackend& video = platform::video();
    video.pumpEvents();
    platform::WindowMessage message;
    while (video.peekWindowEvent(renderWindow.handle(), message, callback == nullptr)) {
        if (callback != nullptr) {
            callback(message);
            video.peekWindowEvent(renderWindow.handle(), message, true);
        }
        if (windowProc(message) == 0) return 0;
    }
    return 1;
}

// The clear for the next frame waits for its first drawing: issued right
// after the swap, a program that waits for the GPU between frames would make
// a software rasteriser pass over the whole window for the clear alone.
void OpenGLRainbows::clearNow() {
    clearPending = false;
    const ClearState now = currentClearState();
    changeClearState(now, pendingClearState);
    GLbitfield buffers = GL_COLOR_BUFFER_BIT;
    if (glIsEnabled(GL_DEPTH_TEST) != GL_FALSE) {
        // Drawing with the depth test: the frame's depth clear too, after any older one.
        if (depthClearPending) clearDepthNow();
        buffers |= GL_DEPTH_BUFFER_BIT;
    } else if (pendingClearState.depthMask != 0) {
        deferDepthClear();
    }
    glClear(buffers);
    changeClearState(pendingClearState, now);
}

// A clear of every pixel of the window's colour comes next: the pending
// clear's colour part is left out where the next one writes all it would.
void OpenGLRainbows::overwritePendingClear() {
    GLboolean mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    const bool allChannels = mask[0] != GL_FALSE && mask[1] != GL_FALSE && mask[2] != GL_FALSE && mask[3] != GL_FALSE;
    if (!allChannels || pendingClearState.framebuffer != 0 || glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE) {
        clearPending = true;
        clearNow();
        return;
    }
    // The depth part, as clearNow leaves it with the depth test off.
    if (pendingClearState.depthMask != 0) deferDepthClear();
}

// Two depth clears with nothing drawn between: an earlier one still waiting
// matters only where the later one leaves pixels alone.
void OpenGLRainbows::deferDepthClear() {
    const ClearState& later = pendingClearState;
    if (depthClearPending && (later.scissorTest != 0 || later.framebuffer != pendingDepthClearState.framebuffer)) {
        clearDepthNow();
    }
    pendingDepthClearState = later;
    depthClearPending = true;
}

void OpenGLRainbows::clearDepthNow() {
    depthClearPending = false;
    const ClearState now = currentClearState();
    changeClearState(now, pendingDepthClearState);
    glClear(GL_DEPTH_BUFFER_BIT);
    changeClearState(pendingDepthClearState, now);
}

int OpenGLRainbows::showScreen(MessageCallback callback) {
    const RuntimeState& rs = runtimeState();
    // A render target in use ends; the view itself is set again by whoever
    // draws the next frame, so the present leaves it as it is.
    if (renderTargets.current() != -1) {
        useScreen();
    } else {
        endSpritePoints();
    }
    flushPendingClear();  // a frame with nothing drawn shows a cleared picture
    platform::video().swapBuffers(renderWindow.handle());
    if (rs.programCallsGl != 0) {
        flushPendingDepthClear();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        pendingClearState = currentClearState();
        clearPending = true;
    }

    // The rest of the period in one sleep, then one pump: the events that came
    // meanwhile all reach the program, in order, before the present returns.
    const double shownAt = limiter.waitForDue();
    if (pumpMessages(callback) == 0) return 0;
    limiter.scheduleNext(shownAt);
    return 1;
}
