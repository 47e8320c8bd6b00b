// platform/sdl: SDL's audio subsystem and one device on it, under the
// process's audio lock.
#include "runtime/platform/sdl/sdl_audio_device.h"

#include <dlfcn.h>  // Required for: dlopen, dlsym (the ALSA library's message hook)

#include <mutex>  // Required for: std::mutex, std::lock_guard

namespace platform::sdl {
namespace {

constexpr Uint16 kCallbackFrames = 512;  // about 23 ms at 22050 Hz

// Outlives every thread: its destructor does nothing.
std::mutex audioLock;

// The ALSA library writes its complaints (no sound card, no "default"
// device, underruns) to stderr. While SDL opens the device through it they
// are dropped instead; a device that stays closed is the caller's to report,
// once. The hook stays in the library for as long as SDL keeps it loaded.
class QuietAlsa {
public:
    QuietAlsa() : library(dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        if (library == nullptr) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(&dropComplaint);
    }
    ~QuietAlsa() {
        if (library != nullptr) dlclose(library);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    static void dropComplaint(const char*, int, const char*, int, const char*, ...) {}
    void* library;
};

}  // namespace

AudioDevice::AudioDevice(const std::string& wantedDriver, int frequency, SDL_AudioCallback fill, void* userdata) {
    const std::lock_guard<std::mutex> guard(audioLock);
    const QuietAlsa quiet;
    // A device opened again stays on its driver: with its server gone for a
    // moment, the next driver in SDL's list could take the sound card from
    // under the server that comes back. The variable SDL_AUDIODRIVER, when
    // set, still wins over the hint.
    if (!wantedDriver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, wantedDriver.c_str());
    subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!wantedDriver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
    if (!subsystem) {
        why = SDL_GetError();
        return;
    }
    if (const char* name = SDL_GetCurrentAudioDriver()) driver = name;
    SDL_AudioSpec wanted{};
    wanted.freq = frequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kCallbackFrames;
    wanted.callback = fill;
    wanted.userdata = userdata;
    // No allowed changes: SDL converts to whatever the hardware plays.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        why = SDL_GetError();
        return;
    }
    SDL_PauseAudioDevice(device, 0);
}

void AudioDevice::prepareDriverChoice() {
    // The entry of the driver hint, empty: a device opened again only
    // changes its value, which no other thread reads.
    if (SDL_GetHint(SDL_HINT_AUDIODRIVER) == nullptr) SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
}

AudioDevice::~AudioDevice() {
    const std::lock_guard<std::mutex> guard(audioLock);
    if (device != 0) SDL_CloseAudioDevice(device);
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::alive() const {
    const std::lock_guard<std::mutex> guard(audioLock);
    return device != 0 && SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED;
}

}  // namespace platform::sdl
