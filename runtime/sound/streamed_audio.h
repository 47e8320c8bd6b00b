// sound: a sound decoded ahead of the mixer on a thread of its own into a
// buffer of a few seconds, so that neither the program's thread nor the
// device's callback waits on a decoder or the disk, and a track of any length
// holds only those seconds. The first seconds stay kept: a restart plays them
// at once while the thread opens the file anew and catches up behind them.
#pragma once

#include <cstddef>     // Required for: size_t
#include <cstdint>     // Required for: fixed-width fields
#include <functional>  // Required for: std::function
#include <memory>      // Required for: std::shared_ptr, std::unique_ptr

#include "runtime/sound/audio_source.h"

namespace platform {
class WorkerThread;
}

class StreamedAudio {
public:
    // Makes the source on the decoding thread, each time the stream starts
    // from its top; null when there is nothing to play.
    using Opener = std::function<std::unique_ptr<AudioSource>()>;
    // The kept start and the buffer ahead of the player, in seconds.
    static constexpr uint32_t kKeptSeconds = 3;
    static constexpr uint32_t kAheadSeconds = 4;

    // Starts decoding at once, stereo frames at `rate` (mono doubled).
    StreamedAudio(Opener opener, uint32_t rate);
    // Tells the thread to end; it does, without being waited for, once its
    // current read or piece is done. A decoder that fails ends the sound
    // with a line in the log.
    ~StreamedAudio();
    StreamedAudio(const StreamedAudio&) = delete;
    StreamedAudio& operator=(const StreamedAudio&) = delete;

    uint32_t rate() const { return rate_; }
    // True once the file was opened (or found unplayable) and its first
    // frames are ready, or none will come.
    bool ready() const;
    // The length in milliseconds, from the file or a scan that keeps no
    // samples; 0 for nothing to play. Waits until ready().
    int32_t lengthMs() const;
    // True once every frame has been read; a looping stream ends only when
    // it has nothing to play.
    bool ended() const;
    // Frames read since the start (of the pass, for a looping stream).
    uint64_t position() const;
    // The most frames ever held at once, kept start included.
    size_t peakFramesHeld() const;

    // The mixer's side: the next frames, up to `frames` of them (2 x frames
    // samples); fewer when the decoder is behind or the end has come.
    size_t read(int16_t* out, size_t frames);
    // Back to the first frame.
    void restart();
    // From now on the stream starts again by itself at the end of each pass,
    // at the very next frame: a pass is every frame of the file, then
    // silence up to `minimumPassFrames`. The kept start plays while the
    // thread opens the file anew, so the wrap never waits for it.
    void loop(uint64_t minimumPassFrames);

    struct Shared;

private:
    uint32_t rate_;
    std::shared_ptr<Shared> shared;
    std::unique_ptr<platform::WorkerThread> worker;
};
