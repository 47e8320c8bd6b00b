// platform/sdl: the X connection under SDL's X11 driver. Xlib's answer to a
// lost connection is to end the process on the spot; the program frame gets
// its say first, through displayConnectionLost. Waiting for the next event
// watches the connection itself.
#include <SDL_syswm.h>  // Required for: SDL_GetWindowWMInfo (the X display of a window)
#include <X11/Xlib.h>   // Required for: XSetIOErrorHandler, XEventsQueued, ConnectionNumber
#include <poll.h>       // Required for: poll

#include "runtime/platform/sdl/sdl_platform.h"
#include "runtime/platform/termination.h"

namespace platform::sdl {
namespace {

int onConnectionLost(Display*) { displayConnectionLost(); }

}  // namespace

void watchX11Connection() { XSetIOErrorHandler(onConnectionLost); }

void* x11DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

void waitForX11Event(void* display, int ms) {
    auto* d = static_cast<Display*>(display);
    // Events Xlib has read already, or that wait unread on the connection,
    // end the wait at once; the pump takes them.
    if (XEventsQueued(d, QueuedAfterFlush) > 0) return;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    // A signal ends the wait early, as the caller's next pass expects.
    poll(&connection, 1, ms);
}

}  // namespace platform::sdl
