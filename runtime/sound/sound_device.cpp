// sound: opening and releasing the output device and its mixer.
#include "runtime/sound/sound_device.h"

#include <string>  // Required for: std::string

#include "runtime/files/error_log.h"

namespace {

void logSoundOff(const std::string& reason) {
    appendErrorLog((reason.empty() ? std::string("Sound is off") : "Sound is off: " + reason).c_str());
}

// Called on the output's own thread; the mixer goes on where it is, heard
// again once the device is back.
void logChange(platform::AudioChange change) {
    if (change == platform::AudioChange::Lost) {
        logSoundOff("the sound device went away; it is opened again once a sound server is there");
    } else {
        appendErrorLog("Sound is on again");
    }
}

}  // namespace

int SoundDevice::init(uint32_t newWindow, size_t voices) {
    release();
    window = newWindow;
    mixer = std::make_unique<Mixer>(kOutputRate, voices);
    Mixer* m = mixer.get();
    std::string failure;
    output = platform::AudioOutput::open(
        kOutputRate, [m](int16_t* samples, int frames) { m->render(samples, frames); }, &logChange, failure);
    if (output == nullptr) {
        mixer.reset();
        logSoundOff(failure);
        return 0;
    }
    getCaps();
    return 1;
}

void SoundDevice::setCooperativeLevel(uint32_t newWindow) {
    if (isOpen()) window = newWindow;
}

void SoundDevice::getCaps() {
    if (!isOpen()) return;
    caps = {mixer->outputRate(), kOutputChannels, kOutputBits, static_cast<uint32_t>(mixer->capacity())};
}

void SoundDevice::release() {
    output.reset();
    mixer.reset();
}
