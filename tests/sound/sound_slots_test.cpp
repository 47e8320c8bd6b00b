// The sound commands and slots over a device whose frames the test pulls.
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "runtime/files/memory_blocks.h"
#include "runtime/sound/sound_engines.h"
#include "tests/sound/slots_fixture.h"

namespace {

using namespace wave_bytes;

// Builds the path of a file in the folder that the KRV_SOUND_TEST_DATA macro names.
std::string fixture(const char* name) { return std::string(KRV_SOUND_TEST_DATA) + "/" + name; }

// Root mean square of frames from to to-1 of one side: index i*stride picks the first sample of
// frame i in interleaved data. Passing a vector that starts one sample later reads the right side.
// For example, {3,·,4,·} with stride 2 over 0..2 gives sqrt(25/2) ≈ 3.54.
double rms(const std::vector<int16_t>& samples, size_t stride, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i * stride]) * samples[i * stride];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// With nothing loaded, the pulled frames must be silent: 3 stereo frames are 6 zero samples.
TEST_F(SoundSlots, TheDeviceOpensAt22050HzStereo) {
    EXPECT_EQ(deviceResult, 1);
    EXPECT_EQ(audio.frequency, 22050);
    const SoundCaps& caps = soundDevice()->caps;
    EXPECT_EQ(caps.sampleRate, 22050u);
    EXPECT_EQ(caps.channels, 2u);
    EXPECT_EQ(caps.bitsPerSample, 16u);
    EXPECT_EQ(pull(3), std::vector<int16_t>(6, 0));
}

// A copy count below 1 becomes 1, one above 4 becomes 4, and a slot past 4095 becomes 4095. A
// channel number is slot*256 + copy, so slot 6's second play, with copy 0 still busy, gets copy 1:
// 1537.
TEST_F(SoundSlots, CopiesAreClampedAndChannelsCombineSlotAndCopy) {
    RtString path(constant(100).c_str());
    struct Case {
        int32_t slot, copies, loadedSlot, copyCount;
    } cases[] = {{5, 0, 5, 1}, {6, 9, 6, 4}, {7, -3, 7, 1}, {9000, 2, 4095, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(loadSound(path, c.slot, c.copies), 1);
        EXPECT_EQ(slot(c.loadedSlot).copyCount, c.copyCount);
    }
    EXPECT_EQ(playSound(6, 0, 1), 6 * 256);
    EXPECT_EQ(playSound(6, 0, 1), 6 * 256 + 1);
    EXPECT_EQ(playSound(9000, 0, 1), 4095 * 256);
    EXPECT_EQ(soundPlaying(6 * 256 + 1), 1);
    EXPECT_EQ(soundPlaying(6 * 256 + 2), 0);
    EXPECT_EQ(soundPlaying(4095 * 256), 1);
}

// Output is the sum of the playing copies, each giving its current ramp frame, so sums show where
// each copy is.
TEST_F(SoundSlots, ABusySlotRefusesWithOneCopyAndRestartsTheOlderWithTwo) {
    RtString path(ramp(1000).c_str());
    ASSERT_EQ(loadSound(path, 1, 1), 1);
    EXPECT_EQ(playSound(1, 0, 1), 256);
    EXPECT_EQ(playSound(1, 0, 1), -1);

    stopAllSounds();
    ASSERT_EQ(loadSound(path, 2, 2), 1);
    EXPECT_EQ(playSound(2, 0, 1), 512);
    pull(10);
    EXPECT_EQ(playSound(2, 0, 1), 513);
    pull(10);
    // Copy 0 is at frame 20, copy 1 at frame 10; a third play restarts copy 0.
    EXPECT_EQ(pull(1)[0], 20 + 10);
    // With both copies busy, the copy started first is restarted. After the pull of frame 30, copy
    // 1 has moved to frame 11 and copy 0 is back at 0.
    EXPECT_EQ(playSound(2, 0, 1), 512);
    EXPECT_EQ(pull(1)[0], 0 + 11);
    EXPECT_EQ(soundPlaying(512) + soundPlaying(513), 2);
}

// Pan -5 and volume 2 clamp to full left and full volume, and any volume of 0 or below is silent.
// Pan 0.2 or volume 0.8 cut a side from 10000 to 1000. Every expectation is checked within ±1.
TEST_F(SoundSlots, PanAndVolumeReachTheOutput) {
    ASSERT_EQ(loadSound(RtString(constant(10000).c_str()), 3, 1), 1);
    struct Case {
        double pan, volume;
        int16_t left, right;
    } cases[] = {
        {0, 1, 10000, 10000},  {-5, 2, 10000, 0},  {1, 1, 0, 10000},     {0, 0, 0, 0},
        {0, -1, 0, 0},         {0.2, 1, 1000, 10000}, {-0.2, 1, 10000, 1000}, {0, 0.8, 1000, 1000},
        {0, 0.999, 8913, 8913}, {0.00009, 1, 10000, 10000},  // pan cut toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan << " volume " << c.volume);
        // Stopping first frees the slot's only copy, so the next play restarts it from frame 0 on
        // channel 3*256 instead of being refused.
        stopSound(3 * 256);
        ASSERT_EQ(playSound(3, c.pan, c.volume), 3 * 256);
        std::vector<int16_t> out = pull(1);
        EXPECT_NEAR(out[0], c.left, 1);
        EXPECT_NEAR(out[1], c.right, 1);
    }
}

// The ramp holds frames 0..99. After 99 pulls, the next frame is 99 and the one after is silence,
// at which point the copy stops playing.
TEST_F(SoundSlots, PlaybackEndsAtTheEndOfTheSound) {
    ASSERT_EQ(loadSound(RtString(ramp(100).c_str()), 0, 1), 1);
    EXPECT_EQ(playSound(0, 0, 1), 0);
    pull(99);
    EXPECT_EQ(soundPlaying(0), 1);
    std::vector<int16_t> out = pull(2);
    EXPECT_EQ(out[0], 99);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(soundPlaying(0), 0);
    EXPECT_EQ(playSound(0, 0, 1), 0);  // from the start again
    EXPECT_EQ(pull(1)[0], 0);
}

// Three copies of slot 4 are played as channels 1024, 1025 and 1026, then one is stopped.
TEST_F(SoundSlots, StopAndStatusTakeChannelsAndRefuseNumbersOutsideTheTable) {
    ASSERT_EQ(loadSound(RtString(constant(100).c_str()), 4, 3), 1);
    for (int i = 0; i < 3; ++i) playSound(4, 0, 1);
    stopSound(4 * 256 + 1);
    EXPECT_EQ(soundPlaying(4 * 256) + soundPlaying(4 * 256 + 1) + soundPlaying(4 * 256 + 2), 2);
    stopSound(4 * 256 + 200);  // beyond the copies: all of them
    EXPECT_EQ(soundPlaying(4 * 256) + soundPlaying(4 * 256 + 2), 0);

    EXPECT_EQ(playSound(4, 0, 1), 4 * 256 + 2);  // the copy after the last one used
    // Negative channels, slots past 4095 and INT32_MAX match no copy. The check after the loop
    // shows that stopping them leaves slot 4's copy playing.
    for (int32_t channel : {-1, -256, 4096 * 256, 4096 * 256 + 2, INT32_MAX}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(soundPlaying(channel), 0);
        stopSound(channel);
    }
    EXPECT_EQ(soundPlaying(4 * 256 + 2), 1);
    // Unlike an oversized slot, a negative slot is not clamped: both play and load refuse it. Slot
    // 0 was never loaded, so it is the first free one.
    EXPECT_EQ(playSound(-1, 0, 1), -1);
    EXPECT_EQ(loadSound(RtString(constant(100).c_str()), -1, 1), 0);
    EXPECT_EQ(firstFreeSound(), 0);
    stopAllSounds();
    EXPECT_EQ(soundPlaying(4 * 256 + 2), 0);
}

// A slot counts as free when it holds no loaded sound. The header of bad.wav is refused, so slot 2
// stays free.
TEST_F(SoundSlots, FirstFreeSoundSkipsLoadedSlotsAndAFailedLoadEmptiesItsSlot) {
    RtString good(constant(100).c_str());
    RtString bad(write("bad.wav", riff({fmt(3, 2, 22050, 32), data16({1, 2})})).c_str());
    EXPECT_EQ(firstFreeSound(), 0);
    loadSound(good, 0, 1);
    loadSound(good, 1, 1);
    EXPECT_EQ(firstFreeSound(), 2);
    EXPECT_EQ(loadSound(bad, 2, 1), 0);
    EXPECT_EQ(firstFreeSound(), 2);
    // A failed load empties a slot that was already loaded: slot 0 loses its good sound and
    // becomes the first free slot again.
    EXPECT_EQ(loadSound(RtString((folder / "missing.wav").c_str()), 0, 1), 0);
    EXPECT_EQ(slot(0).copyCount, 0);
    EXPECT_EQ(firstFreeSound(), 0);
    EXPECT_EQ(playSound(0, 0, 1), -1);
}

// Tones made by sox at other rates than the device's: each comes out at its
// own length and level, and one above half the device's rate is filtered
// away instead of coming out folded back to a lower tone.
TEST_F(SoundSlots, SoundsAtOtherRatesKeepTheirLengthAndLevelWithoutFoldedTones) {
    // Each output is measured against the same file decoded at its own rate, over 200 to
    // frames-200 to skip the converter's edges. For example, 0.1 s is 2205 frames, measured from
    // 200 to 2005.
    struct Case {
        const char* file;
        double seconds;
        bool aboveHalfTheDeviceRate;
    } cases[] = {{"tone_1khz_44100_stereo.wav", 0.1, false},
                 {"tone_440hz_11025_8bit.wav", 0.25, false},
                 {"tone_15khz_44100.wav", 0.25, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(fixture(c.file), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::optional<WaveFile> wave = parseWave(bytes);
        ASSERT_TRUE(wave.has_value());
        std::shared_ptr<PcmSound> source = decodeWaveData(wave->format, wave->data);
        ASSERT_NE(source, nullptr);
        const double sourceLevel = rms(source->samples, source->channels, 0, source->frames());

        ASSERT_EQ(loadSound(RtString(fixture(c.file).c_str()), 1, 1), 1);
        ASSERT_EQ(playSound(1, 0, 1), 256);
        // 2000 frames past the sound's end are pulled so the test can also see it stop.
        const std::vector<int16_t> out = pull(static_cast<int>(c.seconds * 22050) + 2000);
        const auto frames = static_cast<size_t>(c.seconds * 22050);
        // The output's level relative to the source, in dB: 0 means unchanged. A tone above half
        // the device's rate must come out at least 40 dB down.
        const double level = 20 * std::log10(rms(out, 2, 200, frames - 200) / sourceLevel);
        if (c.aboveHalfTheDeviceRate) {
            EXPECT_LT(level, -40.0);
            continue;
        }
        EXPECT_NEAR(level, 0.0, 0.5);
        EXPECT_NEAR(rms(out, 2, 200, frames - 200), rms(std::vector<int16_t>(out.begin() + 1, out.end()), 2, 200,
                                                        frames - 200), 1.0);  // right as left
        size_t last = 0;
        // The last left-side frame louder than 300 marks where the sound ends. It must fall within
        // 8 frames of its length at 22050 Hz.
        for (size_t i = 0; i < out.size() / 2; ++i) {
            if (std::abs(out[2 * i]) > 300) last = i;
        }
        EXPECT_NEAR(static_cast<double>(last), static_cast<double>(frames), 8.0);
        EXPECT_EQ(soundPlaying(256), 0);
    }
}

// Every rate the device takes loads, the slowest included, and lasts as long
// at the device's rate as it did at its own.
TEST_F(SoundSlots, EveryRateFrom100HzLoadsAndKeepsItsLength) {
    // Each sound lasts half a second at its own rate, rate/2 frames, with a constant level of
    // 8000.
    for (uint32_t rate : {100u, 101u, 150u, 441u, 8000u, 22050u, 48000u, 96000u, 200000u}) {
        for (uint16_t channels : {1, 2}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, channels " + std::to_string(channels));
            const std::string path = write("rate.wav", constantWave(channels, rate, 8000, rate / 2));
            ASSERT_EQ(loadSound(RtString(path.c_str()), 1, 1), 1);
            ASSERT_EQ(playSound(1, 0, 1), 256);
            const std::vector<int16_t> out = pull(22050 / 2 + 2000);
            size_t last = 0;
            for (size_t i = 0; i < out.size() / 2; ++i) {
                if (std::abs(out[2 * i]) > 4000) last = i;
            }
            // The allowance grows with one source frame's span at the device rate. At 100 Hz that
            // is 220.5 output frames, so the end may be off by 228.5.
            EXPECT_NEAR(static_cast<double>(last), 22050 / 2, 22050.0 / rate + 8.0);
            // Index 11025 is the right side of frame 5512, a quarter second in, away from both
            // edges.
            EXPECT_NEAR(out[2 * 22050 / 4], 8000, 80);  // the middle keeps its level
            stopAllSounds();
        }
    }
}

// A memory block's name works as a path for loadSound. The block holds 0.1 s of stereo at 44100
// Hz, 4410 frames.
TEST_F(SoundSlots, LoadsFromAMemoryFile) {
    MemoryBlock block = registerMemoryBlock(constantWave(2, 44100, 300, 4410));
    ASSERT_EQ(loadSound(RtString(memoryFileName(block).c_str()), 8, 1), 1);
    EXPECT_EQ(playSound(8, 0, 1), 8 * 256);
    // Its level away from the edges, where the converter's filter rings.
    EXPECT_EQ(pull(1000)[2 * 500 + 1], 300);
}

// The open hook returning null makes the device fail to open, which is why deviceResult is 0.
TEST_F(SoundSlots, WithoutADeviceEveryLoadFails) {
    closeDevice();
    platform::AudioOutput::setOpenHook(
        [](int, platform::AudioCallback, platform::AudioReport, std::string&) { return nullptr; });
    openDevice(SoundDevice::kDefaultVoices);
    EXPECT_EQ(deviceResult, 0);
    EXPECT_EQ(loadSound(RtString(constant(100).c_str()), 0, 1), 0);
    EXPECT_EQ(playSound(0, 0, 1), -1);
    EXPECT_EQ(firstFreeSound(), 0);
}

// With three voices, a load asking for four copies keeps the three that could be made, on channels
// 0, 1 and 2.
TEST_F(SoundSlots, ACopyThatCannotBeMadeLeavesTheSlotWithThoseThatWere) {
    closeDevice();
    openDevice(3);
    RtString path(constant(100).c_str());
    ASSERT_EQ(loadSound(path, 0, 4), 1);
    EXPECT_EQ(slot(0).copyCount, 3);
    for (int copy = 0; copy < 3; ++copy) EXPECT_EQ(playSound(0, 0, 1), copy);
    EXPECT_EQ(playSound(0, 0, 1), 0);  // the oldest again
    // No voice left for another slot: its load fails and forgets the device.
    EXPECT_EQ(loadSound(path, 1, 1), 0);
    // The failed load leaves slot 1 without a device, so it also counts as free.
    EXPECT_EQ(slot(1).device, nullptr);
    EXPECT_EQ(firstFreeSound(), 1);
    // Releasing slot 0 gives its voices back.
    slot(0).releaseAll();
    // Two copies fit in the voices slot 0 released.
    EXPECT_EQ(loadSound(path, 1, 2), 1);
    EXPECT_EQ(slot(1).copyCount, 2);
}

}  // namespace
