// Sounds and music at other rates than the device's, as a sound designer
// hears them: at every source rate the false copy a tone leaves (an image
// above the source's half rate, a tone above the output's folded back) lies
// at least 80 dB under the tone and THD+N of a 1 kHz tone at least 90 dB
// down, on both sides; a converted sound keeps its length and its time.
#include <algorithm>

#include "runtime/sound/ffmpeg_decoder.h"
#include "runtime/sound/rate_converter.h"
#include "tests/sound/slots_fixture.h"
#include "tests/sound/tone_analysis.h"

namespace {

using namespace tone_analysis;

constexpr uint32_t kOutput = 22050;
constexpr double kPeak = 0.5;

class RateConversion : public SoundSlots {
protected:
    // A 2 s tone at `rate`, heard as a sound (loaded into a slot and played
    // at full volume through the mixer: stereo frames) or as music (decoded
    // as its stream is: the file's channels).
    std::vector<int16_t> heard(bool music, double hz, uint32_t rate, double peak, uint16_t channels,
                               uint32_t& outChannels) {
        const std::string path = write("tone.wav", wave_bytes::riff({wave_bytes::fmt(1, channels, rate, 16),
                                                                     wave_bytes::data16(sine(hz, rate, 2 * rate, peak,
                                                                                             channels))}));
        if (music) {
            std::shared_ptr<PcmSound> sound = decodeAudioFile(path, kOutput);
            if (sound == nullptr) return {};
            outChannels = sound->channels;
            return sound->samples;
        }
        outChannels = 2;
        EXPECT_EQ(loadSound(RtString(path.c_str()), 0, 1), 1);
        EXPECT_EQ(playSound(0, 0, 1), 0);
        return pull(2 * static_cast<int>(kOutput));
    }
};

TEST_F(RateConversion, FalseCopiesLieEightyDecibelsUnderTheToneAndThdPlusNoiseNinetyDown) {
    struct Path {
        const char* name;
        bool music;
        uint16_t channels;
    } paths[] = {{"sound, mono", false, 1}, {"sound, stereo", false, 2}, {"music, mono", true, 1},
                 {"music, stereo", true, 2}};
    for (const FalseCopy& c : kFalseCopies) {
        for (const Path& p : paths) {
            SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(c.rate) + " Hz");
            uint32_t channels = 0;
            const std::vector<int16_t> copy = heard(p.music, c.tone, c.rate, kPeak, p.channels, channels);
            const std::vector<int16_t> pure = heard(p.music, 1000.0, c.rate, 0.99, p.channels, channels);
            ASSERT_FALSE(copy.empty());
            ASSERT_FALSE(pure.empty());
            for (uint32_t side = 0; side < channels; ++side) {
                SCOPED_TRACE(side);
                const double copyDb = decibels(amplitudeAt(middleOf(copy, channels, side), c.copy, kOutput) / kPeak);
                EXPECT_LT(copyDb, -80.0) << "the copy at " << c.copy << " Hz of " << c.tone << " Hz";
                EXPECT_LT(thdPlusNoiseDb(middleOf(pure, channels, side), 1000.0, kOutput), -90.0);
            }
        }
    }
}

// A click half way through a second of sound is heard half way through it,
// to the frame, and the second lasts a second, from the lowest rate a sound
// may have to the highest.
TEST(RateConverter, ASoundKeepsItsLengthAndItsTime) {
    for (uint32_t rate : {100u, 8000u, 11025u, 32000u, 44100u, 48000u, 96000u, 200000u}) {
        SCOPED_TRACE(rate);
        auto sound = std::make_shared<PcmSound>();
        sound->rate = rate;
        sound->channels = 2;
        sound->samples.assign(2 * size_t{rate}, 0);
        const uint32_t click = rate / 2;
        sound->samples[2 * click] = sound->samples[2 * click + 1] = 30000;
        std::shared_ptr<PcmSound> out = convertRate(sound, kOutput);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->rate, kOutput);
        EXPECT_EQ(out->channels, 2u);
        EXPECT_NEAR(static_cast<double>(out->frames()), kOutput, 1.0);
        const auto loudest = std::max_element(out->samples.begin(), out->samples.end());
        EXPECT_EQ((loudest - out->samples.begin()) / 2, uint64_t{click} * kOutput / rate);
    }
}

}  // namespace
