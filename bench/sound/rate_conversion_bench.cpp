// Rate conversion to the device's 22050 Hz as a sound designer measures it,
// for sounds (converted whole at load) and music (converted as it streams):
// for each source rate, the false copy a tone leaves (an image above the
// source's half rate, or a tone above the output's half rate folded back
// below it) in dB under the tone, and THD+N of a 1 kHz tone. Then the time
// loadSound takes for a 10 s 16-bit stereo file at each rate. On a busy
// machine that time swings tenfold with the cost of the fresh pages each load
// takes; GLIBC_TUNABLES=glibc.malloc.mmap_threshold=4294967295:
// glibc.malloc.trim_threshold=4294967295 (one word) keeps the heap's pages
// and leaves the load's own work.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "runtime/sound/ffmpeg_decoder.h"
#include "runtime/sound/rate_converter.h"
#include "runtime/sound/sound_device.h"
#include "runtime/sound/sound_sample.h"
#include "tests/sound/tone_analysis.h"
#include "tests/sound/wave_bytes.h"

namespace {

using namespace tone_analysis;

constexpr uint32_t kOutput = 22050;
constexpr double kPeak = 0.5;

std::filesystem::path benchFolder() {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("krv_rate_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

std::string writeWave(const std::string& name, const std::vector<int16_t>& samples, uint32_t rate,
                      uint16_t channels) {
    const std::vector<uint8_t> bytes =
        wave_bytes::riff({wave_bytes::fmt(1, channels, rate, 16), wave_bytes::data16(samples)});
    const std::string path = (benchFolder() / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

// A mono tone at `rate` as a sound converts it (at load) or as music does
// (decoded and converted as it streams); the left channel.
std::vector<int16_t> converted(bool music, double hz, uint32_t rate, double peak) {
    std::vector<int16_t> tone = sine(hz, rate, 2 * rate, peak);
    if (music) {
        std::shared_ptr<PcmSound> out = decodeAudioFile(writeWave("tone.wav", tone, rate, 1), kOutput);
        return out != nullptr ? out->samples : std::vector<int16_t>();
    }
    auto sound = std::make_shared<PcmSound>();
    sound->rate = rate;
    sound->channels = 1;
    sound->samples = std::move(tone);
    std::shared_ptr<PcmSound> out = convertRate(sound, kOutput);
    return out != nullptr ? out->samples : std::vector<int16_t>();
}

void Quality(benchmark::State& state) {
    const FalseCopy c = kFalseCopies[state.range(0)];
    const bool music = state.range(1) != 0;
    double copyDb = 0.0, thdDb = 0.0;
    for (auto _ : state) {
        const std::vector<double> copy = middleOf(converted(music, c.tone, c.rate, kPeak), 1);
        copyDb = decibels(amplitudeAt(copy, c.copy, kOutput) / kPeak);
        thdDb = thdPlusNoiseDb(middleOf(converted(music, 1000.0, c.rate, 0.99), 1), 1000.0, kOutput);
    }
    state.SetLabel(std::string(music ? "music " : "sound ") + std::to_string(c.rate) + " Hz, " +
                   std::to_string(static_cast<int>(c.tone)) + " Hz tone's copy at " +
                   std::to_string(static_cast<int>(c.copy)) + " Hz");
    state.counters["false_copy_db"] = copyDb;
    state.counters["thd_n_1khz_db"] = thdDb;
}

// A device whose output never calls the mixer: loads only.
SoundDevice& benchDevice() {
    static SoundDevice device;
    static const bool opened = [] {
        platform::AudioOutput::setOpenHook([](int, platform::AudioCallback, platform::AudioReport, std::string&) {
            return std::make_unique<platform::AudioOutput>();
        });
        return device.init(0) == 1;
    }();
    (void)opened;
    return device;
}

void LoadTenSecondSound(benchmark::State& state) {
    const auto rate = static_cast<uint32_t>(state.range(0));
    const std::string path = writeWave("ten_seconds_" + std::to_string(rate) + ".wav",
                                       sine(1000.0, rate, 10 * rate, kPeak, 2), rate, 2);
    SoundSample sample;
    for (auto _ : state) {
        if (sample.load(&benchDevice(), path.c_str(), 1) != 1) state.SkipWithError("the load failed");
    }
    sample.releaseAll();
    state.SetLabel("10 s, 16-bit stereo, " + std::to_string(rate) + " Hz");
}

}  // namespace

BENCHMARK(Quality)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kFalseCopies) - 1, 1), {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTenSecondSound)->Arg(11025)->Arg(22050)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);
