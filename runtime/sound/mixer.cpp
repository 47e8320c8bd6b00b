// sound: the mixer; plain computation over voices, no device and no locking.
#include "runtime/sound/mixer.h"

#include <algorithm>  // Required for: std::clamp, std::min
#include <cmath>      // Required for: std::lrint
#include <utility>    // Required for: std::move

namespace {

// Each pass of render() mixes at most this many frames, so both the float accumulator and a
// stream's read buffer fit on the stack.
constexpr int kChunkFrames = 256;  // frames mixed per pass of the float accumulator

// Adds n frames of 16-bit samples (one or two channels) with their gains.
template <uint32_t Channels>
void addFrames(const int16_t* source, float* accum, int n, float left, float right) {
    // For a mono source (Channels 1), both indexes read the same sample, so it goes to both sides;
    // for stereo they read the left and right samples of frame i.
    for (int i = 0; i < n; ++i) {
        accum[2 * i] += static_cast<float>(source[Channels * i]) * left;
        accum[2 * i + 1] += static_cast<float>(source[Channels * i + Channels - 1]) * right;
    }
}

}  // namespace

// Free ids are pushed from highest to lowest, so back() hands out voice 0 first, then 1, and so
// on.
Mixer::Mixer(uint32_t outputRate, size_t voiceCapacity) : rate(outputRate), voices(voiceCapacity) {
    freeVoices.reserve(voiceCapacity);
    for (size_t i = voiceCapacity; i > 0; --i) freeVoices.push_back(static_cast<int32_t>(i - 1));
    // Each id is in `active` or `freeVoices` at most once, so neither list grows past this
    // reserve.
    active.reserve(voiceCapacity);
}

bool Mixer::valid(int32_t voice) const {
    return voice >= 0 && static_cast<size_t>(voice) < voices.size() && voices[voice].inUse;
}

int32_t Mixer::createVoice(std::shared_ptr<const PcmSound> sound) {
    // An empty sound is refused here, so setPosition's frames() - 1 never wraps below zero.
    if (freeVoices.empty() || sound == nullptr || sound->frames() == 0 || sound->rate != rate) return -1;
    int32_t id = freeVoices.back();
    freeVoices.pop_back();
    Voice& v = voices[id];
    // Clears everything the voice's last user left: position, gain, looping and active slot.
    v = Voice{};
    v.sound = std::move(sound);
    v.inUse = true;
    return id;
}

int32_t Mixer::createStreamVoice(std::shared_ptr<StreamedAudio> stream) {
    if (freeVoices.empty() || stream == nullptr || stream->rate() != rate) return -1;
    int32_t id = freeVoices.back();
    freeVoices.pop_back();
    Voice& v = voices[id];
    v = Voice{};
    v.stream = std::move(stream);
    v.inUse = true;
    return id;
}

int32_t Mixer::duplicateVoice(int32_t voice) {
    // A stream keeps one position of its own, so a stream voice cannot be duplicated.
    if (!valid(voice) || voices[voice].stream != nullptr) return -1;
    return createVoice(voices[voice].sound);
}

void Mixer::releaseVoice(int32_t voice) {
    if (!valid(voice)) return;
    Voice& v = voices[voice];
    // Taken out of `active` first; otherwise render() would still visit this id after it is reset
    // or reused.
    deactivate(v);
    v = Voice{};
    freeVoices.push_back(voice);
}

void Mixer::play(int32_t voice, bool looping) {
    if (!valid(voice)) return;
    Voice& v = voices[voice];
    v.looping = looping;
    // A voice that is already playing only has its looping flag changed; it is not added to
    // `active` twice.
    if (v.activeIndex >= 0) return;
    v.activeIndex = static_cast<int32_t>(active.size());
    active.push_back(voice);
}

void Mixer::stop(int32_t voice) {
    if (valid(voice)) deactivate(voices[voice]);
}

void Mixer::setPosition(int32_t voice, uint32_t frame) {
    if (!valid(voice) || voices[voice].stream != nullptr) return;
    Voice& v = voices[voice];
    // Clamped to the last frame: for a 100-frame sound, frame 500 becomes 99.
    v.position = std::min(frame, v.sound->frames() - 1);
}

void Mixer::setGain(int32_t voice, StereoGain gain) {
    if (valid(voice)) voices[voice].gain = gain;
}

bool Mixer::isPlaying(int32_t voice) const { return valid(voice) && voices[voice].activeIndex >= 0; }

uint32_t Mixer::positionFrames(int32_t voice) const {
    if (!valid(voice)) return 0;
    const Voice& v = voices[voice];
    return v.stream != nullptr ? static_cast<uint32_t>(v.stream->position()) : v.position;
}

// Swap-remove: the last active id fills the vacated slot and its activeIndex is updated. When v is
// itself last, it is moved onto itself and then popped.
void Mixer::deactivate(Voice& v) {
    if (v.activeIndex < 0) return;
    int32_t moved = active.back();
    active[v.activeIndex] = moved;
    voices[moved].activeIndex = v.activeIndex;
    active.pop_back();
    v.activeIndex = -1;
}

bool Mixer::mixStream(Voice& v, float* accum, int frames) {
    int16_t samples[2 * kChunkFrames];
    const auto got = static_cast<int>(v.stream->read(samples, static_cast<size_t>(frames)));
    addFrames<2>(samples, accum, got, v.gain.left, v.gain.right);
    // A stream that is behind plays silence and goes on.
    return got == frames || !v.stream->ended();
}

bool Mixer::mixVoice(Voice& v, float* accum, int frames) {
    if (v.stream != nullptr) return mixStream(v, accum, frames);
    const PcmSound& s = *v.sound;
    const uint32_t length = s.frames();
    int done = 0;
    while (done < frames) {
        // At the end the position goes back to 0 even when not looping, so the next play() starts
        // over.
        if (v.position >= length) {
            v.position = 0;
            if (!v.looping) return false;
        }
        // For length 100, position 90 and 256 frames wanted, n is 10. If looping, the next pass
        // wraps to 0 and fills the remaining 246.
        const int n = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(frames - done), length - v.position));
        const int16_t* source = s.samples.data() + static_cast<size_t>(v.position) * s.channels;
        if (s.channels == 2) {
            addFrames<2>(source, accum + 2 * done, n, v.gain.left, v.gain.right);
        } else {
            addFrames<1>(source, accum + 2 * done, n, v.gain.left, v.gain.right);
        }
        v.position += static_cast<uint32_t>(n);
        done += n;
    }
    return true;
}

void Mixer::render(int16_t* out, int frames) {
    float accum[2 * kChunkFrames];
    while (frames > 0) {
        const int n = std::min(frames, kChunkFrames);
        std::fill(accum, accum + 2 * n, 0.0f);
        // Walking backward, a swap-remove in deactivate only pulls in an entry from a higher index
        // that was already mixed, so each voice is mixed once per pass.
        for (size_t i = active.size(); i > 0; --i) {
            Voice& v = voices[active[i - 1]];
            if (!mixVoice(v, accum, n)) deactivate(v);
        }
        for (int i = 0; i < 2 * n; ++i) {
            // Rounded to the nearest integer and clipped to the 16-bit range, with long bounds to
            // match lrint's result.
            out[i] = static_cast<int16_t>(std::clamp(std::lrint(accum[i]), -32768L, 32767L));
        }
        out += 2 * n;
        frames -= n;
    }
}
