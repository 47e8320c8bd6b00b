// sound: a movie's pictures decoded ahead of the program on a thread of their
// own, which also opens the file: the program's thread takes the picture due
// and never waits more than a frame on the decoder or the disk. A picture that comes late is
// shown late; pictures already overtaken by the clock are passed over.
#pragma once

#include <cstddef>     // Required for: size_t
#include <cstdint>     // Required for: fixed-width fields
#include <functional>  // Required for: std::function
#include <memory>      // Required for: std::shared_ptr, std::unique_ptr
#include <vector>      // Required for: std::vector

#include "runtime/sound/ffmpeg_decoder.h"

namespace platform {
class WorkerThread;
}

class StreamedPictures {
public:
    // Opens the decoder on the thread; null (or one that does not open) when
    // the file is no movie that can be played.
    using Opener = std::function<std::unique_ptr<VideoDecoder>()>;
    // Pictures decoded ahead of the one shown.
    static constexpr size_t kAhead = 2;

    explicit StreamedPictures(Opener opener);
    // Tells the thread to end; it does, without being waited for, once its
    // current read or picture is done. A decoder that fails ends the
    // pictures with a line in the log.
    ~StreamedPictures();
    StreamedPictures(const StreamedPictures&) = delete;
    StreamedPictures& operator=(const StreamedPictures&) = delete;

    // False until the file has been opened and its first picture decoded (or
    // it turned out to have none); waits up to a frame for that.
    bool opened() const;
    // Once opened(): whether it plays, and what the file says.
    bool playable() const;
    int32_t width() const;
    int32_t height() const;
    int32_t lengthMs() const;
    // True when the file also holds a sound.
    bool hasAudio() const;

    // The latest picture that starts at or before `ms`, or the first one;
    // empty before any. Waits up to a frame when the decoder has nothing
    // ready. Moving backward needs rewind().
    const std::vector<uint8_t>& pictureAt(int32_t ms);
    // True once the last picture has been taken.
    bool finished() const;
    // Back to the first picture; pictureAt answers the old one until then.
    void rewind();

    struct Shared;

private:
    std::shared_ptr<Shared> shared;
    std::unique_ptr<platform::WorkerThread> worker;
    std::vector<uint8_t> shown;
};
