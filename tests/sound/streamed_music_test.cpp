// Music from a file through the FFmpeg media layer and the device's mixer:
// streamed, every sample exact, a restart back at the first sample at once,
// the volume applied.
#include <algorithm>
#include <random>
#include <thread>

#include "runtime/sound/media_backend.h"
#include "runtime/sound/media_commands.h"
#include "runtime/sound/music_loop.h"
#include "runtime/sound/sound_engines.h"
#include "runtime/sound/sound_tables.h"
#include "tests/sound/slots_fixture.h"

namespace {

class StreamedMusic : public SoundSlots {
protected:
    // Pulls frames until `count` frames of sound (not the silence of a
    // decoder that is behind) have come or the music has gone quiet for good;
    // the left side of those frames.
    std::vector<int16_t> soundFrames(size_t count) {
        std::vector<int16_t> got;
        for (int quiet = 0; got.size() < count && quiet < 2000;) {
            // Never past the frames wanted: what comes after them is left for the next pull.
            const std::vector<int16_t> out = pull(static_cast<int>(std::min<size_t>(512, count - got.size())));
            bool heard = false;
            for (size_t i = 0; i < out.size() && got.size() < count; i += 2) {
                EXPECT_EQ(out[i], out[i + 1]) << "a mono file plays the same on both sides";
                if (out[i] == 0) continue;
                got.push_back(out[i]);
                heard = true;
            }
            quiet = heard ? 0 : quiet + 1;
            if (!heard) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return got;
    }
};

// The ramp's frames from `first` on, its zeros (where the 16-bit value wraps)
// left out as soundFrames leaves them out.
std::vector<int16_t> rampFrom(uint32_t first, uint32_t end) {
    std::vector<int16_t> out;
    for (uint32_t i = first; i < end; ++i) {
        if (static_cast<int16_t>(i) != 0) out.push_back(static_cast<int16_t>(i));
    }
    return out;
}

TEST_F(StreamedMusic, EverySamplePlaysExactlyAndARestartIsBackAtTheFirstAtOnce) {
    constexpr uint32_t kFrames = 22050 * 9;  // past the kept start and the buffer ahead
    const std::string path = ramp(kFrames);
    std::unique_ptr<MusicPlayer> music = mediaBackend().openMusic(path, soundDevice());
    EXPECT_EQ(music->lengthMs(), 9000);
    EXPECT_TRUE(music->lengthKnown());
    music->play();
    const std::vector<int16_t> first = rampFrom(1, 22050 * 5);
    EXPECT_EQ(soundFrames(first.size()), first);

    music->seekToStart();
    music->play();
    const std::vector<int16_t> start = pull(1000);  // no wait: the first seconds are kept
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(start[2 * i], i) << i;
    const std::vector<int16_t> rest = rampFrom(1000, kFrames);
    EXPECT_EQ(soundFrames(rest.size()), rest);
    EXPECT_EQ(pull(100), std::vector<int16_t>(200, 0));

    music->seekToStart();
    music->setVolume(500);
    music->play();
    const std::vector<int16_t> half = pull(1000);
    EXPECT_EQ(half[2 * 998], 499);
    EXPECT_EQ(half[2 * 999 + 1], 500);  // 999 / 2 rounded to even
}

// The clock runs on while the device takes nothing (the process stopped, the
// device starved): looping music is heard to its end before it starts again.
TEST_F(StreamedMusic, LoopingMusicBehindTheClockIsHeardToItsEndBeforeItStartsAgain) {
    static double now;
    now = 1000.0;
    runtimeServices().mediaClock = [] { return now; };
    playMusic(RtString(ramp(22050).c_str()), 1);  // one second
    MusicPlayer* music = musicWindow();
    ASSERT_NE(music, nullptr);
    while (!music->lengthKnown()) std::this_thread::yield();
    serviceMusicLoop();
    EXPECT_EQ(soundTables().musicLoopEnd, 2000.0);

    // Half of it heard, in whole pulls.
    std::vector<int16_t> heard;
    while (heard.size() < 11025) {
        const std::vector<int16_t> out = pull(441);
        for (size_t i = 0; i < out.size(); i += 2) {
            if (out[i] != 0) heard.push_back(out[i]);
        }
        std::this_thread::yield();
    }
    EXPECT_EQ(heard, rampFrom(1, static_cast<uint32_t>(heard.size()) + 1));
    now += 1500.0;
    serviceMusicLoop();
    const std::vector<int16_t> rest = rampFrom(static_cast<uint32_t>(heard.size()) + 1, 22050);
    EXPECT_EQ(soundFrames(rest.size()), rest);

    // The next pass follows at the very next frame, whatever the frame's
    // service does.
    serviceMusicLoop();
    const std::vector<int16_t> again = pull(1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(again[2 * i], i) << i;
    stopMusic();
    runtimeServices().mediaClock = nullptr;
}

}  // namespace

namespace {

// A mono file at the output rate whose frame i holds i + 1: no frame of
// its sound is silent.
std::vector<int16_t> countFrom1(uint32_t frames) {
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(i + 1);
    return samples;
}

// The frames the device takes in one frame of the program, and the time
// that frame moves the clock on.
struct Step {
    int frames;
    double ms;
};

}  // namespace

// Looping music through the device under the frame rates of a game, and a
// random schedule of frames, stalls and clock jumps: every pass is heard
// whole, and the next follows it at the very next sample (a sound shorter
// than half a second after silence up to half a second).
TEST_F(StreamedMusic, LoopingMusicJoinsEachPassToTheNextSampleForSampleWhateverTheFrameRate) {
    static double now;
    runtimeServices().mediaClock = [] { return now; };
    std::mt19937 random(66);
    std::vector<Step> randomSteps;
    for (int i = 0; i < 400; ++i) {
        const int kind = static_cast<int>(random() % 10);
        // A stall: the clock runs on and the device takes nothing.
        if (kind == 0) randomSteps.push_back({0, 1500.0});
        else randomSteps.push_back({static_cast<int>(1 + random() % 4000), static_cast<double>(random() % 200)});
    }
    struct Case {
        const char* name;
        uint32_t frames;
        std::vector<Step> steps;
    } cases[] = {
        {"one second at 60 fps", 22050, std::vector<Step>(400, Step{368, 1000.0 / 60.0})},
        {"one second at 9 fps", 22050, std::vector<Step>(60, Step{2450, 1000.0 / 9.0})},
        {"one second, random frames", 22050, randomSteps},
        {"a fifth of a second at 60 fps", 4410, std::vector<Step>(200, Step{368, 1000.0 / 60.0})},
        {"a fifth of a second, random frames", 4410, randomSteps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = 1000.0;
        const std::vector<int16_t> sound = countFrom1(c.frames);
        playMusic(RtString(write("loop.wav", wave_bytes::riff({wave_bytes::fmt(1, 1, 22050, 16),
                                                                wave_bytes::data16(sound)}))
                               .c_str()),
                  1);
        // The first pass is heard as the decoder delivers it, with silence
        // while it is behind; then, after silence up to half a second, the
        // second pass begins.
        EXPECT_EQ(soundFrames(sound.size()), sound);
        int16_t first = 0;
        for (int pulls = 0; first == 0 && pulls < 10'000'000; ++pulls) {
            first = pull(1)[0];
            if (first == 0) std::this_thread::yield();
        }
        ASSERT_EQ(first, 1);

        // From there on every sample is known: the whole file is kept.
        const uint64_t pass = std::max<uint64_t>(c.frames, 11025);
        uint64_t at = 1;  // into the second pass
        for (const Step& step : c.steps) {
            now += step.ms;
            serviceMusicLoop();
            if (step.frames == 0) continue;
            const std::vector<int16_t> out = pull(step.frames);
            for (int i = 0; i < step.frames; ++i, ++at) {
                const uint64_t inPass = at % pass;
                const int16_t want = inPass < c.frames ? sound[inPass] : 0;
                ASSERT_EQ(out[2 * i], want) << "frame " << at << " of the second pass on";
            }
        }
        EXPECT_GT(at, 3 * pass);
        stopMusic();
    }
    runtimeServices().mediaClock = nullptr;
}
