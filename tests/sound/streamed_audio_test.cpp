// A streamed sound over scripted sources: every frame arrives once and in
// order, a track of any length holds only a few seconds, a restart plays the
// kept start at once and goes on exactly where it ends, and the mixer plays
// the stream as it comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "runtime/sound/mixer.h"
#include "runtime/sound/streamed_audio.h"

namespace {

constexpr uint32_t kRate = 22050;

// A track whose frame i holds i % 30000 (both sides the same, or one side
// for mono), handed out in pieces of 1000 frames.
class RampSource : public AudioSource {
public:
    RampSource(uint32_t channels, uint64_t frames, int32_t lengthMs, std::shared_ptr<std::atomic<uint64_t>> released)
        : channels_(channels), frames(frames), length(lengthMs), released(std::move(released)) {}
    uint32_t channels() const override { return channels_; }
    int32_t lengthMs() const override { return length; }
    bool decodeMore(std::vector<int16_t>& out) override {
        if (next == frames) return false;
        while (next >= released->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const uint64_t end = std::min(next + 1000, frames);
        for (; next < end; ++next) {
            for (uint32_t c = 0; c < channels_; ++c) out.push_back(sample(next));
        }
        return true;
    }
    static int16_t sample(uint64_t frame) { return static_cast<int16_t>(frame % 30000); }

private:
    uint32_t channels_;
    uint64_t frames;
    int32_t length;
    std::shared_ptr<std::atomic<uint64_t>> released;  // the frames it may decode so far
    uint64_t next = 0;
};

struct Ramp {
    uint32_t channels = 2;
    uint64_t frames = 0;
    int32_t lengthMs = 0;
    std::shared_ptr<std::atomic<int>> opens = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<uint64_t>> released = std::make_shared<std::atomic<uint64_t>>(UINT64_MAX);
    StreamedAudio::Opener opener() const {
        return [*this]() -> std::unique_ptr<AudioSource> {
            ++*opens;
            return std::make_unique<RampSource>(channels, frames, lengthMs, released);
        };
    }
};

// Reads `frames` frames, waiting for the decoder where it is behind; the
// frames it could read before the stream ended.
std::vector<int16_t> readFrames(StreamedAudio& stream, size_t frames) {
    std::vector<int16_t> out(2 * frames);
    size_t done = 0;
    while (done < frames) {
        const size_t got = stream.read(out.data() + 2 * done, frames - done);
        done += got;
        if (got == 0) {
            if (stream.ended()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    out.resize(2 * done);
    return out;
}

// The index of the first frame that is not frame `first + i` of the ramp on
// both sides; frames.size() / 2 when all are.
size_t firstWrongFrame(const std::vector<int16_t>& frames, uint64_t first) {
    for (size_t i = 0; i < frames.size() / 2; ++i) {
        const int16_t want = RampSource::sample(first + i);
        if (frames[2 * i] != want || frames[2 * i + 1] != want) return i;
    }
    return frames.size() / 2;
}

TEST(StreamedAudio, EveryFrameArrivesOnceInOrderAndAnyLengthHoldsOnlyAFewSeconds) {
    struct Case {
        const char* name;
        uint32_t channels;
        uint64_t frames;
    } cases[] = {
        {"shorter than the kept start, mono doubled", 1, 12345},
        {"a minute, stereo", 2, 60 * kRate},
        {"ten minutes, mono", 1, 600 * kRate},
    };
    const size_t mostHeld = size_t{StreamedAudio::kKeptSeconds + StreamedAudio::kAheadSeconds} * kRate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ramp ramp{c.channels, c.frames, 1000};
        StreamedAudio stream(ramp.opener(), kRate);
        uint64_t done = 0;
        while (done < c.frames) {
            const std::vector<int16_t> got = readFrames(stream, 4096);
            ASSERT_EQ(firstWrongFrame(got, done), got.size() / 2) << "at " << done;
            ASSERT_FALSE(got.empty());
            done += got.size() / 2;
        }
        EXPECT_EQ(done, c.frames);
        EXPECT_TRUE(readFrames(stream, 100).empty());
        EXPECT_TRUE(stream.ended());
        EXPECT_LE(stream.peakFramesHeld(), mostHeld);
        EXPECT_EQ(stream.position(), c.frames);
    }
}

TEST(StreamedAudio, ARestartPlaysFromTheTopWithoutAGapAndOpensTheFileAgainOnlyWhenItMust) {
    struct Case {
        const char* name;
        uint64_t frames;
        uint64_t restartAt;
        int opensAfter;  // the file's opens once the second pass is done; -1: either way
    } cases[] = {
        {"held whole in the kept start", 2 * kRate, kRate, 1},
        {"restarted inside the kept start", 30 * kRate, kRate, -1},
        {"restarted past it", 30 * kRate, 10 * kRate, 2},
        {"restarted at its end", 8 * kRate, 8 * kRate, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ramp ramp{2, c.frames, 0};
        StreamedAudio stream(ramp.opener(), kRate);
        const std::vector<int16_t> first = readFrames(stream, c.restartAt);
        ASSERT_EQ(first.size() / 2, c.restartAt);
        stream.restart();
        EXPECT_EQ(stream.position(), 0u);
        // Each read straight away: the kept start is there at once.
        std::vector<int16_t> kept(2 * 1000);
        EXPECT_EQ(stream.read(kept.data(), 1000), 1000u);
        EXPECT_EQ(firstWrongFrame(kept, 0), 1000u);
        const std::vector<int16_t> rest = readFrames(stream, c.frames);
        EXPECT_EQ(rest.size() / 2, c.frames - 1000);
        EXPECT_EQ(firstWrongFrame(rest, 1000), rest.size() / 2);
        EXPECT_TRUE(stream.ended());
        // The first open only scanned the length.
        if (c.opensAfter >= 0) {
            EXPECT_EQ(ramp.opens->load(), c.opensAfter + 1);
        }
    }
}

TEST(StreamedAudio, TheLengthComesFromTheFileOrAScanAndNothingToPlayEndsAtOnce) {
    Ramp told{2, 5 * kRate, 4321};
    StreamedAudio fromFile(told.opener(), kRate);
    EXPECT_EQ(fromFile.lengthMs(), 4321);
    EXPECT_TRUE(fromFile.ready());
    EXPECT_EQ(told.opens->load(), 1);

    Ramp silent{1, 3 * kRate + kRate / 2, 0};
    StreamedAudio scanned(silent.opener(), kRate);
    EXPECT_EQ(scanned.lengthMs(), 3500);
    EXPECT_EQ(firstWrongFrame(readFrames(scanned, 100), 0), 100u);

    StreamedAudio nothing([] { return std::unique_ptr<AudioSource>(); }, kRate);
    EXPECT_EQ(nothing.lengthMs(), 0);
    EXPECT_TRUE(nothing.ended());
    EXPECT_TRUE(readFrames(nothing, 10).empty());
}

TEST(StreamedAudio, TheMixerPlaysAStreamWithItsGainsSilentWhileItIsBehindAndEndsWithIt) {
    Mixer mixer(kRate, 4);
    Ramp ramp{2, 3000, 1000};
    ramp.released->store(1000);  // the decoder stops after its first piece until let go
    auto stream = std::make_shared<StreamedAudio>(ramp.opener(), kRate);
    EXPECT_EQ(mixer.createStreamVoice(std::make_shared<StreamedAudio>(ramp.opener(), 44100)), -1);
    const int32_t voice = mixer.createStreamVoice(stream);
    ASSERT_GE(voice, 0);
    EXPECT_EQ(mixer.duplicateVoice(voice), -1);
    mixer.setGain(voice, {0.5f, 1.0f});
    while (stream->peakFramesHeld() < 1000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mixer.play(voice, false);
    std::vector<int16_t> out(2 * 1500);
    mixer.render(out.data(), 1500);
    for (int i : {0, 1, 999}) {
        EXPECT_NEAR(out[2 * i], RampSource::sample(i) / 2, 1);
        EXPECT_EQ(out[2 * i + 1], RampSource::sample(i));
    }
    EXPECT_EQ(out[2 * 1000 + 1], 0);  // behind: silence, and the voice plays on
    EXPECT_TRUE(mixer.isPlaying(voice));

    ramp.released->store(UINT64_MAX);
    while (stream->peakFramesHeld() < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    out.assign(2 * 2500, 1);
    mixer.render(out.data(), 2500);
    EXPECT_EQ(out[1], RampSource::sample(1000));
    EXPECT_EQ(out[2 * 1999 + 1], RampSource::sample(2999));
    EXPECT_EQ(out[2 * 2000 + 1], 0);
    EXPECT_FALSE(mixer.isPlaying(voice));
    EXPECT_EQ(mixer.positionFrames(voice), 3000u);
}

}  // namespace

// A looping stream read in chunks of random sizes: each pass is every frame
// of the file, then silence up to the least pass, then at once the next pass
// from its first frame; the file is opened anew only for a pass the kept
// start does not hold whole.
TEST(StreamedAudio, ALoopingStreamJoinsEachPassToTheNextFrameForFrame) {
    struct Case {
        const char* name;
        uint64_t frames;
        uint64_t minimumPass;
        int opensPerPass;
    } cases[] = {
        {"held whole in the kept start", kRate, kRate / 2, 0},
        {"shorter than the least pass", kRate / 5, kRate / 2, 0},
        {"longer than the kept start", 5 * kRate, kRate / 2, 1},
        {"no least pass", 1000, 0, 0},
    };
    std::mt19937 random(66);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ramp ramp{2, c.frames, 1000};
        StreamedAudio stream(ramp.opener(), kRate);
        stream.loop(c.minimumPass);
        const uint64_t pass = std::max(c.frames, c.minimumPass);
        uint64_t done = 0;
        while (done < 3 * pass) {
            const std::vector<int16_t> got = readFrames(stream, std::min<uint64_t>(1 + random() % 5000, 3 * pass - done));
            ASSERT_FALSE(got.empty());
            for (size_t i = 0; i < got.size() / 2; ++i) {
                const uint64_t at = (done + i) % pass;
                const int16_t want = at < c.frames ? RampSource::sample(at) : 0;
                ASSERT_EQ(got[2 * i], want) << "frame " << done + i;
                ASSERT_EQ(got[2 * i + 1], want) << "frame " << done + i;
            }
            done += got.size() / 2;
            EXPECT_FALSE(stream.ended());
        }
        // The third pass was heard to its end; the fourth is not begun yet.
        EXPECT_EQ(stream.position(), pass);
        EXPECT_EQ(ramp.opens->load(), 1 + 2 * c.opensPerPass);
    }
}

// The wrap never waits for the decoder: with it held, the next pass plays
// its kept start at once, and what follows comes once the decoder does.
TEST(StreamedAudio, ALoopingStreamPlaysItsKeptStartAcrossTheWrapWhileTheDecoderIsHeld) {
    constexpr uint64_t kFrames = 5 * kRate;
    constexpr uint64_t kKept = uint64_t{StreamedAudio::kKeptSeconds} * kRate;
    Ramp ramp{2, kFrames, 5000};
    StreamedAudio stream(ramp.opener(), kRate);
    stream.loop(0);
    ASSERT_EQ(firstWrongFrame(readFrames(stream, kFrames), 0), kFrames);
    ramp.released->store(0);  // a new pass decodes nothing until let go
    ASSERT_EQ(firstWrongFrame(readFrames(stream, 1), 0), 1u);
    std::vector<int16_t> kept(2 * (kKept - 1));
    EXPECT_EQ(stream.read(kept.data(), kKept - 1), kKept - 1);
    EXPECT_EQ(firstWrongFrame(kept, 1), kKept - 1);
    EXPECT_EQ(stream.read(kept.data(), 10), 0u);  // behind: the mixer plays silence meanwhile
    EXPECT_FALSE(stream.ended());
    ramp.released->store(UINT64_MAX);
    const std::vector<int16_t> rest = readFrames(stream, kFrames - kKept);
    EXPECT_EQ(firstWrongFrame(rest, kKept), kFrames - kKept);
}
