// core: the runtime's process-wide state. Every field has one owning subsystem;
// this header only gathers them so that every layer reads the same record.
// The engines are owned by `engines` and each library's tables by `tables`,
// by slot: core never knows their types, and each library reaches its own
// through an accessor of its own. Calls up the layers go through `services`.
#pragma once

#include <cstdint>  // Required for: fixed-width fields

#include "runtime/core/random_state.h"
#include "runtime/core/rt_string.h"
#include "runtime/core/runtime_engines.h"
#include "runtime/core/runtime_services.h"

struct DataBlock;

struct RuntimeState {
    // Project settings, written by the program's settings hook before start-up.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t framesPerSecond = 0;
    int32_t fullscreen = 0;
    int32_t multisampleCount = 0;
    int32_t debugFlag = 0;
    int32_t hidePointer = 0;
    RtString title;

    // Program position and errors.
    int32_t currentLine = 0;
    int32_t errorCode = 0;
    int32_t errorLine = 0;
    RtString errorFile;  // the file the last fatal error concerns; "" when none

    // Random generator and the DATA block that READ takes from.
    RandomState random;
    DataBlock* currentDataBlock = nullptr;

    // The window and the drawing settings around it.
    uint32_t window = 0;  // the platform window's id; 0 = none
    RtString windowTitle;
    // The program bound an OpenGL function with DECLARE: it may draw behind the
    // renderer's back, so each present clears the back buffer at once.
    uint8_t programCallsGl = 0;
    int32_t currentFont = 0;

    // The frame and its pause, shared by the renderer, input and the frame.
    double frameTime = 0.0;
    double previousFrameTime = 0.0;
    uint8_t autoPause = 0;
    uint8_t paused = 0;

    // The calls up the layers, filled by start-up or a test.
    RuntimeServices services;

    // Each library's tables, made on first use through the library's own
    // accessor; they outlive shut-down and go with a reset or the process.
    LibraryTables tables;
    // The engines, owned from their making to shut-down. Last: destroyed
    // first, while the rest of the record still holds.
    RuntimeEngines engines;
};

// The one instance, constructed before anything else of the runtime runs.
RuntimeState& runtimeState();
// Its table of calls up the layers.
inline RuntimeServices& runtimeServices() { return runtimeState().services; }

// Forgets everything the runtime holds, as in a process that just started:
// destroys the engines (newest first), ends the worker threads (platform/
// worker_thread.h), then the libraries' tables (closing
// channels and sockets, unloading bound libraries), then clears every field.
// Test fixtures call it between tests.
void resetRuntime();
