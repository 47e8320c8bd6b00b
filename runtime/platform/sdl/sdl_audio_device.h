// platform/sdl: one SDL audio device with the audio subsystem under it. Every
// call into SDL's audio is made here, under one lock for the process: SDL's
// audio is not made for calls from several threads, and a thread that hangs
// in a stopped server's library keeps the lock, so that the next open waits
// behind it instead of racing it.
#pragma once

#include <SDL.h>  // Required for: SDL_AudioCallback, SDL_AudioDeviceID

#include <string>  // Required for: std::string

namespace platform::sdl {

class AudioDevice {
public:
    // Starts the audio subsystem (on `driver` unless it is empty, else on the
    // first driver that works), opens its default device at `frequency`, 16-bit
    // stereo, and starts pulling from `fill` with `userdata`. May wait for as
    // long as the sound server does not answer.
    AudioDevice(const std::string& driver, int frequency, SDL_AudioCallback fill, void* userdata);
    // Closes the device and the subsystem; waits for SDL's device thread,
    // which a stopped server holds up.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    // On the thread that makes SDL's other calls, before any device thread:
    // SDL's table of hints is not guarded, and an entry added there while that
    // thread adds another could be lost.
    static void prepareDriverChoice();
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isOpen() const { return device != 0; }
    // False once SDL has given the device up (its server went away).
    bool alive() const;
    // The driver the subsystem started on.
    const std::string& driverName() const { return driver; }
    // Why the device did not open, in SDL's words.
    const std::string& failure() const { return why; }

private:
    bool subsystem = false;
    SDL_AudioDeviceID device = 0;
    std::string driver;
    std::string why;
};

}  // namespace platform::sdl
