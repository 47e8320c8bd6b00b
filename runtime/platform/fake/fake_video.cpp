// platform/fake: the scripted window backend.
#include "runtime/platform/fake/fake_video.h"

#include "runtime/platform/clock.h"

namespace platform::fake {

// Destroyed windows are skipped, so calls on their ids change nothing.
FakeVideo::Window* FakeVideo::find(uint32_t id) {
    for (Window& w : windows) {
        if (w.id == id && !w.destroyed) return &w;
    }
    return nullptr;
}

// The call is logged even when creation fails, and 0 means failure. Destroyed windows stay in the
// vector, so ids count up from 1 and are never reused.
uint32_t FakeVideo::createWindow(const char* title, int width, int height, int samples) {
    calls.push_back("createWindow");
    if (failWindowCreation) return 0;
    Window w;
    w.id = static_cast<uint32_t>(windows.size() + 1);
    w.title = title;
    w.width = width;
    w.height = height;
    w.samples = samples;
    windows.push_back(w);
    return w.id;
}

// A destroyed window that was current leaves nothing current.
void FakeVideo::destroyWindow(uint32_t window) {
    calls.push_back("destroyWindow");
    if (Window* w = find(window)) w->destroyed = true;
    if (current == window) current = 0;
}

void FakeVideo::setTitle(uint32_t window, const char* title) {
    if (Window* w = find(window)) w->title = title;
}

void FakeVideo::showWindow(uint32_t window, bool shown) {
    calls.push_back(shown ? "showWindow" : "hideWindow");
    if (Window* w = find(window)) w->shown = shown;
}

void FakeVideo::raiseWindow(uint32_t) { calls.push_back("raiseWindow"); }

void FakeVideo::setWindowSize(uint32_t window, int width, int height) {
    if (Window* w = find(window)) {
        w->width = width;
        w->height = height;
    }
}

// An unknown or destroyed window reports 0 x 0.
void FakeVideo::drawableSize(uint32_t window, int& width, int& height) {
    const Window* w = find(window);
    width = w != nullptr ? w->width : 0;
    height = w != nullptr ? w->height : 0;
}

// Going back to windowed works even when fullscreenWorks is false. The call is logged before any
// check.
bool FakeVideo::setFullscreen(uint32_t window, bool fullscreen) {
    calls.push_back(fullscreen ? "fullscreen" : "windowed");
    Window* w = find(window);
    if (w == nullptr || (fullscreen && !fullscreenWorks)) return false;
    w->fullscreen = fullscreen;
    return true;
}

void FakeVideo::desktopMode(int& width, int& height, int& bitsPerPixel) {
    width = 1920;
    height = 1080;
    bitsPerPixel = 24;
}

// Fails when the window asks for more samples than maxSamples. On success the window becomes
// current.
bool FakeVideo::createContext(uint32_t window) {
    calls.push_back("createContext");
    Window* w = find(window);
    if (w == nullptr || w->samples > maxSamples) return false;
    context = true;
    current = window;
    return true;
}

// Any id is accepted once a context exists; the window is not looked up.
bool FakeVideo::makeCurrent(uint32_t window) {
    if (!context) return false;
    current = window;
    return true;
}

// Logged only when a context existed, so a second delete leaves no trace.
void FakeVideo::deleteContext() {
    if (context) calls.push_back("deleteContext");
    context = false;
    current = 0;
}

void FakeVideo::swapBuffers(uint32_t) { ++swaps; }

void FakeVideo::pumpEvents() {
    ++pumps;
    if (onPump) onPump(pumps);
}

// With waitsForEvents off, nothing is recorded and false is returned. Otherwise the wait is
// recorded, and onWait, when set, replaces the real sleep.
bool FakeVideo::waitForEvent(int ms) {
    if (!waitsForEvents) return false;
    waits.push_back(ms);
    if (onWait) {
        onWait(ms);
    } else {
        platform::sleepMillis(ms);
    }
    return true;
}

// Returns the oldest queued message for this window; other windows' messages are passed over and
// stay queued.
bool FakeVideo::peekWindowEvent(uint32_t window, WindowMessage& out, bool remove) {
    for (auto it = queued.begin(); it != queued.end(); ++it) {
        if (it->window != window) continue;
        out = *it;
        if (remove) queued.erase(it);
        return true;
    }
    return false;
}

}  // namespace platform::fake
