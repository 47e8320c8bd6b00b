// sound: the default media layer: music and movies decoded by ffmpeg_decoder,
// their sound streamed to the device's mixer, pictures drawn by render2d.
// A movie's clock is its sound's (else the platform's monotonic clock).
// Names are looked up, files opened and archive entries unpacked on the
// players' own threads.
#include <algorithm>  // Required for: std::clamp, std::min
#include <atomic>     // Required for: std::atomic
#include <limits>     // Required for: std::numeric_limits

#include "runtime/platform/checked_mutex.h"
#include "runtime/files/memory_blocks.h"
#include "runtime/files/resource_archive.h"
#include "runtime/platform/clock.h"
#include "runtime/render2d/streamed_picture.h"
#include "runtime/sound/ffmpeg_decoder.h"
#include "runtime/sound/media_backend.h"
#include "runtime/sound/sound_device.h"
#include "runtime/sound/streamed_audio.h"
#include "runtime/sound/streamed_pictures.h"

namespace {

constexpr int32_t kFullVolume = 1000;

double nowMs() { return static_cast<double>(platform::monotonicNanos()) / 1.0e6; }

// What a player reads: the file or "mem://" block by its name, or an archive
// entry unpacked into a block, found and unpacked by the first of the
// player's threads that asks (the others wait for it). The block lives as
// long as a reader of it does. A player closed before its name was looked up
// or its entry unpacked has them skipped.
class MediaSource {
public:
    explicit MediaSource(const MediaName& name) : name(name) {
        uint32_t size = 0;
        if (isMemoryFileName(name.path.c_str())) block = resolveMemoryFileName(name.path.c_str(), size);
    }
    // The name to open; "" when there is nothing to open.
    std::string path() {
        if (!name.entry && !name.lookUp) return name.path;
        CheckedLock guard(lock);
        if (!resolved) {
            opened = resolve();
            resolved = true;
        }
        return opened;
    }
    // The player is gone: what has not started is not done.
    void cancel() { cancelled = true; }

private:
    std::string resolve() KRV_REQUIRES(lock) {
        std::optional<ArchiveEntryRef> entry = name.entry;
        if (name.lookUp) {
            if (cancelled || archiveLocateIn(name.archiveName, name.path.c_str(), entry) == 0) return {};
            if (!entry) return name.path;  // a file or a block
        }
        if (cancelled) return {};
        block = unpackArchiveEntry(*entry);
        return block != nullptr ? memoryFileName(block) : std::string();
    }

    const MediaName name;
    std::atomic<bool> cancelled{false};
    CheckedMutex lock;
    MemoryBlock block KRV_GUARDED_BY(lock);
    bool resolved KRV_GUARDED_BY(lock) = false;
    std::string opened KRV_GUARDED_BY(lock);
};

// The stream's source: the file's audio decoded at the mixer's rate.
StreamedAudio::Opener audioOpener(const std::shared_ptr<MediaSource>& source) {
    return [source]() -> std::unique_ptr<AudioSource> {
        const std::string path = source->path();
        auto decoder = std::make_unique<AudioDecoder>();
        if (path.empty() || !decoder->open(path, kOutputRate)) return nullptr;
        return decoder;
    };
}

// The sound of a music or movie file as one voice of the mixer, streamed;
// without a device or a free voice it does nothing.
class MediaVoice {
public:
    MediaVoice() = default;
    MediaVoice(SoundDevice* device, const std::shared_ptr<MediaSource>& source) { open(device, source); }
    void open(SoundDevice* soundDevice, const std::shared_ptr<MediaSource>& source) {
        device = soundDevice;
        if (device == nullptr || !device->isOpen()) return;
        stream = std::make_shared<StreamedAudio>(audioOpener(source), kOutputRate);
        voice = device->lockMixer()->createStreamVoice(stream);
        if (voice < 0) stream.reset();
    }
    ~MediaVoice() {
        if (active()) device->lockMixer()->releaseVoice(voice);
    }
    MediaVoice(const MediaVoice&) = delete;
    MediaVoice& operator=(const MediaVoice&) = delete;

    // Once the file is open and its first sound ready to play (or none will come).
    bool ready() const { return !active() || stream->ready(); }
    // Waits until ready().
    int32_t lengthMs() const { return active() ? stream->lengthMs() : 0; }
    void play() {
        if (active()) device->lockMixer()->play(voice, false);
    }
    void stop() {
        if (active()) device->lockMixer()->stop(voice);
    }
    void rewind() {
        if (!active()) return;
        SoundDevice::MixerLock mixer = device->lockMixer();
        mixer->stop(voice);
        stream->restart();
    }
    // The time of the frames the device has taken since the start: what has
    // been heard, however the decoder or the device fell behind.
    double playedMs() const {
        return active() ? static_cast<double>(stream->position()) * 1000.0 / stream->rate() : 0.0;
    }
    // True once the sound has been heard to its end, or there is none to hear.
    bool playedOut() const { return !active() || stream->ended(); }
    // From now on each pass is followed at once by the next, one at least
    // `minimumMs` long.
    void loop(double minimumMs) {
        if (active()) stream->loop(static_cast<uint64_t>(minimumMs * stream->rate() / 1000.0));
    }
    // True while there is a sound to keep the time.
    bool keepsTime() const { return active(); }
    // 1000 is full volume; louder values are not amplified.
    void setVolume(int32_t volume) {
        const float gain = static_cast<float>(std::clamp(volume, 0, kFullVolume)) / kFullVolume;
        if (active()) device->lockMixer()->setGain(voice, {gain, gain});
    }

private:
    bool active() const { return voice >= 0 && device->isOpen(); }
    SoundDevice* device = nullptr;
    std::shared_ptr<StreamedAudio> stream;
    int32_t voice = -1;
};

class FfmpegMusic final : public MusicPlayer {
public:
    FfmpegMusic(const MediaName& name, SoundDevice* device)
        : source(std::make_shared<MediaSource>(name)), sound(device, source) {}
    ~FfmpegMusic() override { source->cancel(); }
    bool lengthKnown() override { return sound.ready(); }
    int32_t lengthMs() override { return sound.lengthMs(); }
    void play() override { sound.play(); }
    void seekToStart() override { sound.rewind(); }
    void stop() override { sound.stop(); }
    void setVolume(int32_t volume) override { sound.setVolume(volume); }
    bool playedOut() override { return sound.playedOut(); }
    bool loopByItself() override {
        sound.loop(kMusicMinimumPeriodMs);
        return true;
    }

private:
    std::shared_ptr<MediaSource> source;
    MediaVoice sound;
};

// A movie whose file is opened, and whose pictures and sound are decoded, on
// threads of their own. Its clock is its sound's: the pictures show what the
// device has played, so they stay with the sound when it stalls or falls
// behind; past the sound's end, and without a sound, the clock runs on.
class FfmpegMovie final : public MoviePlayer {
public:
    FfmpegMovie(const MediaName& name, SoundDevice* device)
        : source(std::make_shared<MediaSource>(name)), video([source = source] {
              const std::string path = source->path();
              auto decoder = std::make_unique<VideoDecoder>();
              if (path.empty() || !decoder->open(path)) return std::unique_ptr<VideoDecoder>();
              return decoder;
          }),
          // Opened beside the pictures, not after them; a file without a
          // sound gives a stream with nothing to play, which is not waited for.
          sound(device, source) {}
    ~FfmpegMovie() override { source->cancel(); }

    bool opening() override {
        if (!video.opened()) return true;
        if (pictureReserved || !video.playable()) return false;
        // The picture's texture is made in a frame of its own, the one after
        // the file opened: the first picture's frame then only draws.
        picture.reserve(video.width(), video.height());
        pictureReserved = true;
        return true;
    }
    bool playable() override { return video.playable(); }
    int32_t startMs() override { return 0; }
    // The container's length; without one the movie plays until atEnd().
    int32_t lengthMs() override { return video.lengthMs(); }
    bool atEnd() override { return video.finished() && soundReady() && positionMs() >= soundLengthMs(); }
    int32_t positionMs() override {
        if (!playing) return position;
        // The pictures wait at the first one until the sound starts: the
        // sound's own thread opens it, and nobody waits for that here.
        const double now = nowMs();
        if (!soundReady()) startedAt = now;
        if (followsSound() && !soundHeardOut) {
            // Moved on by the sound alone: a stalled sound holds the picture.
            // Asked first, so that the position read after is the last one.
            soundHeardOut = sound.playedOut();
            position = static_cast<int32_t>(std::min<double>(sound.playedMs(), INT32_MAX));
            startedAt = now;
        }
        const double at = position + (now - startedAt);
        const double limit = lengthMs() > 0 ? lengthMs() : std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(std::min<double>(at, limit));
    }
    bool play() override {
        if (playing) return true;
        startedAt = nowMs();
        playing = true;
        sound.play();
        return true;
    }
    void seekToStart() override {
        stop();
        position = 0;
        soundHeardOut = false;
        sound.rewind();
        video.rewind();
    }
    void stop() override {
        position = positionMs();
        playing = false;
        sound.stop();
    }
    int32_t sourceWidth() override { return video.width(); }
    int32_t sourceHeight() override { return video.height(); }
    void setDestination(const MovieRect& rect) override { destination = rect; }
    void drawFrame() override {
        picture.draw(video.pictureAt(positionMs()), video.width(), video.height(), destination.x, destination.y,
                     destination.w, destination.h);
    }

private:
    bool soundReady() const { return !video.hasAudio() || sound.ready(); }
    bool followsSound() const { return video.hasAudio() && sound.keepsTime(); }
    int32_t soundLengthMs() const { return video.hasAudio() ? sound.lengthMs() : 0; }

    std::shared_ptr<MediaSource> source;
    StreamedPictures video;
    MediaVoice sound;
    StreamedPicture picture;
    bool pictureReserved = false;
    MovieRect destination;
    int32_t position = 0;  // while stopped; while playing, the position at startedAt
    double startedAt = 0.0;
    bool playing = false;
    bool soundHeardOut = false;  // from then on the clock moves the pictures
};

class FfmpegBackend final : public MediaBackend {
public:
    std::unique_ptr<MusicPlayer> openMusic(const MediaName& name, SoundDevice* device) override {
        return std::make_unique<FfmpegMusic>(name, device);
    }
    std::unique_ptr<MoviePlayer> openMovie(const MediaName& name, SoundDevice* device) override {
        return std::make_unique<FfmpegMovie>(name, device);
    }
};

MediaBackend*& installedBackend() {
    static MediaBackend* backend = nullptr;
    return backend;
}

}  // namespace

MediaBackend& mediaBackend() {
    static FfmpegBackend ffmpeg;
    MediaBackend* backend = installedBackend();
    return backend != nullptr ? *backend : ffmpeg;
}

void setMediaBackend(MediaBackend* backend) { installedBackend() = backend; }
