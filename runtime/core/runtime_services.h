// core: the one table of calls up the layers. A lower library never includes
// a higher one; where it must tell one above that something happened, or
// needs what only a higher one has (the clock, a frame on the screen, the
// program's end), it calls a slot here. Start-up (system) fills the slots,
// the toolkit's backend fills the toolkit's, and a test fills what it needs
// with fakes. An empty slot is never an error: each slot says what its
// callers do without it, and a command used before start-up does nothing.
#pragma once

#include <cstdint>  // Required for: int32_t

#include "runtime/core/rt_string.h"

struct RuntimeServices {
    // ---- core ----
    // Ends the program after a fatal error; must not return. Start-up: the
    // program frame's terminateOnFatalError. Empty: core's default, which
    // writes fatalErrorText to standard error and exits with status 1.
    void (*fatalHandler)() = nullptr;

    // ---- render2d ----
    // Called by the viewport command before it sets a viewport, to end what
    // must end first. Start-up: render3d's endShadowPass3D. Empty: nothing
    // to end.
    void (*beforeViewportCommand)() = nullptr;

    // ---- input ----
    // Shows one frame of the program, for the text-line input, which runs
    // frames of its own. Start-up: system's showScreen. Empty: the text-line
    // input returns at once and leaves the text as it was.
    void (*showFrame)() = nullptr;

    // ---- sound ----
    // The runtime's clock in milliseconds, which times looping music.
    // Start-up: system's elapsedMillis. Empty: 0, a clock that stands still,
    // so looping music is never restarted.
    double (*mediaClock)() = nullptr;
    // Presents a frame of a movie's own loop, pumping the window's messages
    // and pacing the loop; false once the window has been closed. Start-up:
    // system's presentOwnLoopFrame. Empty: nothing is presented and the movie
    // plays on.
    bool (*presentMovieFrame)() = nullptr;
    // Ends the program after its window was closed during a movie; must not
    // return. Start-up: system's terminateProgram. Empty: the movie stops and
    // its command returns.
    void (*endProgramAfterMovie)() = nullptr;

    // ---- toolkit ----
    // Where the toolkit's debugger output goes; the text carries its own
    // "\n". The backend: the runtime's debugPrint. Empty: nowhere.
    void (*toolkitDebugOutput)(const RtString& text) = nullptr;
};
