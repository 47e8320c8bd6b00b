// The start of music and movies as the program sees it, beside a minimal
// FFmpeg decode loop over the same files and the same reads:
//   first_sound_ms    from playMusic (or opening the movie) to the first
//                     device callback that gets samples
//   first_picture_ms  from opening the movie to its first picture presented
//   longest_frame_ms  the longest step of the program's 60 fps frame loop from
//                     the call until a second after the first sound
//   reference_*_ms    the minimal decode loop's first decoded samples/picture
//   peak_mb           (music) the most memory resident above the baseline
// for a 3-minute OGG, a 29-minute MP3 and a 20-second 720p movie, on a
// normal disk and with every read slowed by 200 ms. The media are made with
// FFmpeg's encoders into $TMPDIR/krv_media_bench on the first run. The movie
// needs a display (xvfb-run). The 29-minute MP3 also plays in a child whose
// address space may grow by only 64 MiB (capped_mp3_plays: 1 when it did).
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "bench/render2d/bench_window.h"
#include "bench/sound/media_maker.h"
#include "runtime/platform/audio.h"
#include "runtime/platform/files.h"
#include "runtime/sound/media_commands.h"
#include "runtime/sound/music_loop.h"
#include "runtime/sound/music_player.h"
#include "runtime/sound/sound_device.h"
#include "runtime/sound/sound_engines.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr int64_t kSlowReadNanos = 200'000'000;
constexpr double kFrameMs = 1000.0 / 60.0;

std::string mediaFolder() {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "krv_media_bench";
    std::filesystem::create_directories(folder);
    return folder.string();
}

struct BenchMedia {
    const char* name;
    MediaRecipe recipe;
};

const BenchMedia kMedia[] = {
    {"3min.ogg", {"ogg", "libvorbis", nullptr, 0, 0, 0, 180.0, 1}},
    {"29min.mp3", {"mp3", "libmp3lame", nullptr, 0, 0, 0, 30.0, 58}},
    {"720p.mkv", {"matroska", "libmp3lame", "libx264", 1280, 720, 30, 20.0, 1}},
};

std::string mediaPath(int which) {
    const std::string path = mediaFolder() + "/" + kMedia[which].name;
    if (!makeMedia(path, kMedia[which].recipe)) return "";
    return path;
}

// A device that pulls 256 frames every 11.6 ms on a thread of its own, as an
// audio device does, and notes when a callback first got samples.
class TimedOutput : public platform::AudioOutput {
public:
    static inline std::atomic<int64_t> firstSoundNanos{0};

    explicit TimedOutput(platform::AudioCallback callback) : callback(std::move(callback)) {
        puller = std::thread([this] { run(); });
    }
    ~TimedOutput() override {
        quit = true;
        puller.join();
    }
    void lock() override { mutex.lock(); }
    void unlock() override { mutex.unlock(); }

private:
    void run() {
        std::vector<int16_t> out(512);
        auto next = Clock::now();
        while (!quit) {
            {
                std::lock_guard<std::mutex> guard(mutex);
                callback(out.data(), 256);
            }
            for (int16_t s : out) {
                if (s != 0 && firstSoundNanos.load() == 0) {
                    firstSoundNanos = Clock::now().time_since_epoch().count();
                    break;
                }
            }
            next += std::chrono::microseconds(11610);
            std::this_thread::sleep_until(next);
        }
    }
    platform::AudioCallback callback;
    std::mutex mutex;
    std::atomic<bool> quit{false};
    std::thread puller;
};

SoundDevice& benchDevice() {
    static SoundDevice* device = [] {
        platform::AudioOutput::setOpenHook([](int, platform::AudioCallback callback, platform::AudioReport, std::string&) {
            return std::make_unique<TimedOutput>(std::move(callback));
        });
        SoundDevice& d = createSoundDevice();
        d.init(0);
        return &d;
    }();
    return *device;
}

size_t residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

double firstSoundMs(Clock::time_point start) {
    const int64_t at = TimedOutput::firstSoundNanos.load();
    if (at == 0) return -1.0;
    return std::chrono::duration<double, std::milli>(Clock::time_point(Clock::duration(at)) - start).count();
}

struct StartFigures {
    double firstSound = -1.0;
    double firstPicture = -1.0;
    double longestFrame = 0.0;
    double peakMb = 0.0;
};

// Runs the program's frame loop from `start` (the frame that made the call
// took until now) until a second after the first sound, or 15 s.
void frameLoop(Clock::time_point start, StartFigures& f, size_t baseline, const std::function<void()>& frame) {
    auto frameStart = start;
    Clock::time_point heard{};
    for (;;) {
        frame();
        const auto now = Clock::now();
        f.longestFrame = std::max(f.longestFrame, std::chrono::duration<double, std::milli>(now - frameStart).count());
        f.peakMb = std::max(f.peakMb, (static_cast<double>(residentBytes()) - static_cast<double>(baseline)) / 1048576.0);
        if (heard == Clock::time_point{} && TimedOutput::firstSoundNanos.load() != 0) heard = now;
        if ((heard != Clock::time_point{} && now - heard > std::chrono::seconds(1)) ||
            now - start > std::chrono::seconds(15)) {
            break;
        }
        // The frame's pace: the next one starts a period after this one did.
        std::this_thread::sleep_until(frameStart + std::chrono::microseconds(static_cast<int64_t>(kFrameMs * 1000)));
        frameStart = Clock::now();
    }
}

StartFigures startMusic(const std::string& path) {
    benchDevice();
    const size_t baseline = residentBytes();
    TimedOutput::firstSoundNanos = 0;
    StartFigures f;
    const auto start = Clock::now();
    playMusic(RtString(path.c_str()), 0);
    frameLoop(start, f, baseline, [] { serviceMusicLoop(); });
    f.firstSound = firstSoundMs(start);
    stopMusic();
    return f;
}

StartFigures startMovie(const std::string& path) {
    StartFigures f;
    OpenGLRainbows* renderer = benchRenderer();
    if (renderer == nullptr) return f;
    SoundDevice& device = benchDevice();
    const size_t baseline = residentBytes();
    TimedOutput::firstSoundNanos = 0;
    const auto start = Clock::now();
    // What playMovie does up to its loop, and then its loop's frame: while
    // the movie opens on its own thread the window is only presented.
    std::unique_ptr<MoviePlayer> movie = mediaBackend().openMovie(path, &device);
    if (movie == nullptr) return f;
    bool started = false;
    frameLoop(start, f, baseline, [&] {
        if (!started && !movie->opening()) {
            if (!movie->playable()) return;
            movie->setDestination(
                fitMovie(movie->sourceWidth(), movie->sourceHeight(), renderer->window().width(), renderer->window().height()));
            movie->play();
            started = true;
        }
        if (started) {
            movie->positionMs();
            renderer->setViewport(0, 0, 0, 0);
            renderer->beginRawGl(OpenGLRainbows::RawGl::draws);
            movie->drawFrame();
        }
        presentFrame(*renderer);
        if (started && f.firstPicture < 0.0) f.firstPicture = msSince(start);
    });
    f.firstSound = firstSoundMs(start);
    movie->stop();
    return f;
}

// The minimal decode loop: the file read through the same file layer (and so
// the same slowed reads), the first audio and video streams decoded until
// each has given its first frame.
struct Reference {
    double firstSound = -1.0;
    double firstPicture = -1.0;
};

int readFile(void* opaque, uint8_t* buffer, int size) {
    const int64_t got = static_cast<platform::File*>(opaque)->read(buffer, static_cast<size_t>(size));
    return got > 0 ? static_cast<int>(got) : AVERROR_EOF;
}

int64_t seekFile(void* opaque, int64_t offset, int whence) {
    auto* file = static_cast<platform::File*>(opaque);
    if (whence == AVSEEK_SIZE) return file->size();
    const auto origin = whence == SEEK_SET   ? platform::File::Origin::Begin
                        : whence == SEEK_CUR ? platform::File::Origin::Current
                                             : platform::File::Origin::End;
    return file->seek(offset, origin);
}

Reference referenceStart(const std::string& path) {
    Reference r;
    const auto start = Clock::now();
    platform::File file = platform::File::open(path, platform::File::Mode::Read);
    auto* buffer = static_cast<uint8_t*>(av_malloc(32768));
    AVIOContext* io = avio_alloc_context(buffer, 32768, 0, &file, readFile, nullptr, seekFile);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) == 0 && avformat_find_stream_info(format, nullptr) >= 0) {
        AVCodecContext* codecs[2] = {nullptr, nullptr};
        int streams[2] = {-1, -1};
        const AVMediaType types[2] = {AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_VIDEO};
        for (int i = 0; i < 2; ++i) {
            const AVCodec* decoder = nullptr;
            streams[i] = av_find_best_stream(format, types[i], -1, -1, &decoder, 0);
            if (streams[i] < 0) continue;
            codecs[i] = avcodec_alloc_context3(decoder);
            avcodec_parameters_to_context(codecs[i], format->streams[streams[i]]->codecpar);
            avcodec_open2(codecs[i], decoder, nullptr);
        }
        double* firsts[2] = {&r.firstSound, &r.firstPicture};
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while ((codecs[0] != nullptr && r.firstSound < 0.0) || (codecs[1] != nullptr && r.firstPicture < 0.0)) {
            if (av_read_frame(format, packet) < 0) break;
            for (int i = 0; i < 2; ++i) {
                if (codecs[i] == nullptr || packet->stream_index != streams[i]) continue;
                avcodec_send_packet(codecs[i], packet);
                if (avcodec_receive_frame(codecs[i], frame) == 0 && *firsts[i] < 0.0) *firsts[i] = msSince(start);
                av_frame_unref(frame);
            }
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        for (AVCodecContext*& c : codecs) avcodec_free_context(&c);
    }
    avformat_close_input(&format);
    av_freep(&io->buffer);
    avio_context_free(&io);
    return r;
}

// Plays the 29-minute MP3 for two seconds in a child whose address space may
// grow by only 64 MiB; true when it played.
bool playsWithin64MiB(const std::string& path) {
    benchDevice();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The device's thread is not copied into the child: a device of its
        // own plays the music, as playMusic has the media layer do.
        SoundDevice device;
        device.init(0);
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
        TimedOutput::firstSoundNanos = 0;
        std::unique_ptr<MusicPlayer> music = mediaBackend().openMusic(path, &device);
        music->play();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        _exit(TimedOutput::firstSoundNanos.load() != 0 && music->lengthMs() > 29 * 60 * 1000 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void MediaStart(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const bool slow = state.range(1) != 0;
    const std::string path = mediaPath(which);
    if (path.empty()) {
        state.SkipWithError("the media could not be made");
        return;
    }
    const bool movie = kMedia[which].recipe.videoCodec != nullptr;
    if (movie && benchRenderer() == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    StartFigures f;
    Reference r;
    for (auto _ : state) {
        platform::simulateSlowReads(slow ? kSlowReadNanos : 0);
        // The first movie pays for the window's first textures: it is not counted.
        if (movie) startMovie(path);
        f = movie ? startMovie(path) : startMusic(path);
        r = referenceStart(path);
        platform::simulateSlowReads(0);
    }
    state.counters["first_sound_ms"] = f.firstSound;
    state.counters["longest_frame_ms"] = f.longestFrame;
    state.counters["reference_first_sound_ms"] = r.firstSound;
    if (movie) {
        state.counters["first_picture_ms"] = f.firstPicture;
        state.counters["reference_first_picture_ms"] = r.firstPicture;
    } else {
        state.counters["peak_mb"] = f.peakMb;
    }
    if (which == 1 && !slow) state.counters["capped_mp3_plays"] = playsWithin64MiB(path) ? 1 : 0;
    state.SetLabel(std::string(kMedia[which].name) + (slow ? ", reads slowed by 200 ms" : ", normal disk"));
}

BENCHMARK(MediaStart)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
