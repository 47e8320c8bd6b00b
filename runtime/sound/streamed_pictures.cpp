// sound: the decoding thread of a movie's pictures and the few pictures it
// keeps ahead. The thread and the object share one state under one lock,
// held only to move pictures; the thread reads and decodes outside it.
#include "runtime/sound/streamed_pictures.h"

#include <chrono>              // Required for: std::chrono::milliseconds
#include <condition_variable>  // Required for: std::condition_variable
#include <deque>               // Required for: std::deque
#include <utility>             // Required for: std::move

#include "runtime/platform/checked_mutex.h"
#include "runtime/sound/decoding_thread.h"

struct StreamedPictures::Shared {
    Opener opener;

    mutable CheckedMutex lock;
    mutable std::condition_variable changed;
    // Set by the object, read by the thread; every field below is the lock's.
    bool quit KRV_GUARDED_BY(lock) = false;
    uint64_t generation KRV_GUARDED_BY(lock) = 0;  // a rewind asked for
    // The file as the thread found it.
    bool opened KRV_GUARDED_BY(lock) = false;
    bool playable KRV_GUARDED_BY(lock) = false;
    int32_t width KRV_GUARDED_BY(lock) = 0;
    int32_t height KRV_GUARDED_BY(lock) = 0;
    int32_t length KRV_GUARDED_BY(lock) = 0;
    bool hasAudio KRV_GUARDED_BY(lock) = false;
    // Pictures decoded ahead, in order, with the times they start at.
    struct Picture {
        std::vector<uint8_t> rgba;
        int64_t ms = 0;
    };
    std::deque<Picture> ahead KRV_GUARDED_BY(lock);
    std::vector<std::vector<uint8_t>> spare KRV_GUARDED_BY(lock);  // storage handed back for reuse
    bool ended KRV_GUARDED_BY(lock) = false;  // the decoder has given its last picture

    // Nothing (more) will come: what is ahead shows, then the pictures end.
    void giveUp() KRV_REQUIRES(lock) { opened = ended = true; }
};

namespace {

// The longest the program's thread waits for the decoder: a frame.
constexpr std::chrono::milliseconds kLateWait{16};

using Shared = StreamedPictures::Shared;

void decodePictures(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_ptr<VideoDecoder> decoder = s.opener();
    const bool playable = decoder != nullptr && decoder->width() > 0;
    std::vector<uint8_t> rgba;
    int64_t ms = 0;
    // The first picture is part of the opening: a movie shows it at once.
    bool first = playable && decoder->nextPicture(rgba, ms);
    uint64_t generation = 0;
    {
        CheckedLock guard(s.lock);
        s.opened = true;
        s.playable = playable;
        if (playable) {
            s.width = decoder->width();
            s.height = decoder->height();
            s.length = decoder->lengthMs();
            s.hasAudio = decoder->hasAudio();
        }
        if (first) s.ahead.push_back({std::move(rgba), ms});
        s.ended = !first;
        generation = s.generation;
    }
    s.changed.notify_all();
    if (!playable) return;
    for (;;) {
        bool rewind = false;
        {
            CheckedLock guard(s.lock);
            while (!s.quit && s.generation == generation && (s.ended || s.ahead.size() >= StreamedPictures::kAhead)) {
                guard.wait(s.changed);
            }
            if (s.quit) return;
            if (s.generation != generation) {
                generation = s.generation;
                s.ahead.clear();
                s.ended = false;
                rewind = true;
            } else if (!s.spare.empty()) {
                rgba = std::move(s.spare.back());
                s.spare.pop_back();
            }
        }
        if (rewind) {
            decoder->rewind();
            continue;
        }
        const bool got = decoder->nextPicture(rgba, ms);
        {
            CheckedLock guard(s.lock);
            if (s.generation != generation) continue;
            if (got) {
                s.ahead.push_back({std::move(rgba), ms});
            } else {
                s.ended = true;
            }
        }
        s.changed.notify_all();
    }
}

}  // namespace

StreamedPictures::StreamedPictures(Opener opener) : shared(std::make_shared<Shared>()) {
    shared->opener = std::move(opener);
    worker = startDecodingThread(shared, decodePictures, "Movie");
}

StreamedPictures::~StreamedPictures() = default;

bool StreamedPictures::opened() const {
    const auto deadline = std::chrono::steady_clock::now() + kLateWait;
    CheckedLock guard(shared->lock);
    while (!shared->opened && guard.waitUntil(shared->changed, deadline)) {
    }
    return shared->opened;
}

bool StreamedPictures::playable() const {
    CheckedLock guard(shared->lock);
    return shared->playable;
}

int32_t StreamedPictures::width() const {
    CheckedLock guard(shared->lock);
    return shared->width;
}

int32_t StreamedPictures::height() const {
    CheckedLock guard(shared->lock);
    return shared->height;
}

int32_t StreamedPictures::lengthMs() const {
    CheckedLock guard(shared->lock);
    return shared->length;
}

bool StreamedPictures::hasAudio() const {
    CheckedLock guard(shared->lock);
    return shared->hasAudio;
}

const std::vector<uint8_t>& StreamedPictures::pictureAt(int32_t ms) {
    Shared& s = *shared;
    bool taken = false;
    {
        const auto deadline = std::chrono::steady_clock::now() + kLateWait;
        CheckedLock guard(s.lock);
        // A decoder that fell behind is given up to a frame to catch up.
        while (s.ahead.empty() && !s.ended && s.playable && guard.waitUntil(s.changed, deadline)) {
        }
        while (!s.ahead.empty() && (shown.empty() || s.ahead.front().ms <= ms)) {
            if (!shown.empty()) s.spare.push_back(std::move(shown));
            shown = std::move(s.ahead.front().rgba);
            s.ahead.pop_front();
            taken = true;
        }
    }
    if (taken) s.changed.notify_all();
    return shown;
}

bool StreamedPictures::finished() const {
    CheckedLock guard(shared->lock);
    return shared->opened && shared->ended && shared->ahead.empty();
}

void StreamedPictures::rewind() {
    {
        CheckedLock guard(shared->lock);
        if (!shared->playable) return;
        ++shared->generation;
        shared->ahead.clear();
        shared->ended = false;
    }
    shared->changed.notify_all();
}
