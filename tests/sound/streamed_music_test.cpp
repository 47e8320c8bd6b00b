// Music from a file through the FFmpeg media layer and the device's mixer:
// streamed, every sample exact, a restart back at the first sample at once,
// the volume applied.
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
            const std::vector<int16_t> out = pull(512);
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
    EXPECT_EQ(pull(100), std::vector<int16_t>(200, 0));

    serviceMusicLoop();
    const std::vector<int16_t> again = pull(1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(again[2 * i], i) << i;
    stopMusic();
    runtimeServices().mediaClock = nullptr;
}

}  // namespace
