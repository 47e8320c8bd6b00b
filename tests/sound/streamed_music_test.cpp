// Music from a file through the FFmpeg media layer and the device's mixer:
// streamed, every sample exact, a restart back at the first sample at once,
// the volume applied.
#include <thread>

#include "runtime/sound/media_backend.h"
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

}  // namespace
