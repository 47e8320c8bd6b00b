// platform: the sound output device. The device pulls 16-bit signed stereo
// frames from a callback on its own thread; lock() holds the callback off
// while the main thread changes what the callback reads.
#pragma once

#include <cstdint>     // Required for: int16_t
#include <functional>  // Required for: std::function
#include <memory>      // Required for: std::unique_ptr
#include <string>      // Required for: std::string

namespace platform {

// Fills `frames` interleaved stereo frames (2 x frames samples).
using AudioCallback = std::function<void(int16_t* samples, int frames)>;

// What became of an open output's device: lost (its server gone) or open
// again on a server that is there once more.
enum class AudioChange { Lost, Back };
using AudioReport = std::function<void(AudioChange change)>;

// The default output, kept for the life of the object.
class AudioOutput {
public:
    // Opens the default device at `frequency` samples per second, 16-bit
    // stereo (the device converts when it plays another format) and starts
    // pulling from `callback`. The open waits a couple of seconds at most for
    // the sound server: null when no device opened by then, with `failure`
    // saying why. A device lost later is opened again once a server is there,
    // off the caller's thread; `report` hears of each change on that thread,
    // never once the output is destroyed. The sound library's complaints stay
    // off stderr either way.
    static std::unique_ptr<AudioOutput> open(int frequency, AudioCallback callback, AudioReport report,
                                             std::string& failure);
    // The callback is never called again once the destructor has begun, and
    // the destructor waits a couple of seconds at most for a device that hangs
    // with its server.
    virtual ~AudioOutput() = default;

    // While locked the callback does not run. Not recursive.
    virtual void lock() {}
    virtual void unlock() {}

    // Test seam: open() returns what the hook makes of its arguments; an
    // empty hook restores the device.
    using OpenHook = std::function<std::unique_ptr<AudioOutput>(int frequency, AudioCallback callback,
                                                                AudioReport report, std::string& failure)>;
    static void setOpenHook(OpenHook hook);
};

}  // namespace platform
