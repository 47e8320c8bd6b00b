// sound: the decoding thread of a movie's pictures and the few pictures it
// keeps ahead. The thread and the object share one state under one lock,
// held only to move pictures; the thread reads and decodes outside it.
#include "runtime/sound/streamed_pictures.h"

#include <chrono>              // Required for: std::chrono::milliseconds
#include <condition_variable>  // Required for: std::condition_variable
#include <deque>               // Required for: std::deque
#include <exception>           // Required for: std::exception
#include <mutex>               // Required for: std::mutex
#include <string>              // Required for: std::string
#include <utility>             // Required for: std::move

#include "runtime/files/error_log.h"
#include "runtime/platform/worker_thread.h"

struct StreamedPictures::Shared {
    Opener opener;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    // Set by the object, read by the thread.
    bool quit = false;
    uint64_t generation = 0;  // a rewind asked for
    // The file as the thread found it.
    bool opened = false;
    bool playable = false;
    int32_t width = 0, height = 0, length = 0;
    bool hasAudio = false;
    // Pictures decoded ahead, in order, with the times they start at.
    struct Picture {
        std::vector<uint8_t> rgba;
        int64_t ms = 0;
    };
    std::deque<Picture> ahead;
    std::vector<std::vector<uint8_t>> spare;  // storage handed back for reuse
    bool ended = false;  // the decoder has given its last picture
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
        std::lock_guard<std::mutex> guard(s.lock);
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
        {
            std::unique_lock<std::mutex> guard(s.lock);
            s.changed.wait(guard, [&] {
                return s.quit || s.generation != generation || (!s.ended && s.ahead.size() < StreamedPictures::kAhead);
            });
            if (s.quit) return;
            if (s.generation != generation) {
                generation = s.generation;
                s.ahead.clear();
                s.ended = false;
                guard.unlock();
                decoder->rewind();
                continue;
            }
            if (!s.spare.empty()) {
                rgba = std::move(s.spare.back());
                s.spare.pop_back();
            }
        }
        const bool got = decoder->nextPicture(rgba, ms);
        {
            std::lock_guard<std::mutex> guard(s.lock);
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

// A decoder that fails (out of memory, say) ends the pictures, never the
// program.
void decodeOrGiveUp(const std::shared_ptr<Shared>& shared) {
    try {
        decodePictures(shared);
    } catch (const std::exception& failure) {
        appendErrorLog((std::string("Movie decoding failed: ") + failure.what()).c_str());
    }
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->opened = shared->ended = true;
    }
    shared->changed.notify_all();
}

}  // namespace

StreamedPictures::StreamedPictures(Opener opener) : shared(std::make_shared<Shared>()) {
    shared->opener = std::move(opener);
    worker = std::make_unique<platform::WorkerThread>(
        [forThread = shared] { decodeOrGiveUp(forThread); },
        [forThread = shared] {
            {
                std::lock_guard<std::mutex> guard(forThread->lock);
                forThread->quit = true;
            }
            forThread->changed.notify_all();
        });
    if (!worker->started()) shared->opened = shared->ended = true;  // without a thread there is nothing to show
}

StreamedPictures::~StreamedPictures() = default;

bool StreamedPictures::opened() const {
    std::unique_lock<std::mutex> guard(shared->lock);
    return shared->changed.wait_for(guard, kLateWait, [&] { return shared->opened; });
}

bool StreamedPictures::playable() const {
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->playable;
}

int32_t StreamedPictures::width() const {
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->width;
}

int32_t StreamedPictures::height() const {
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->height;
}

int32_t StreamedPictures::lengthMs() const {
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->length;
}

bool StreamedPictures::hasAudio() const {
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->hasAudio;
}

const std::vector<uint8_t>& StreamedPictures::pictureAt(int32_t ms) {
    Shared& s = *shared;
    bool taken = false;
    {
        std::unique_lock<std::mutex> guard(s.lock);
        // A decoder that fell behind is given up to a frame to catch up.
        s.changed.wait_for(guard, kLateWait, [&] { return !s.ahead.empty() || s.ended || !s.playable; });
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
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->opened && shared->ended && shared->ahead.empty();
}

void StreamedPictures::rewind() {
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        if (!shared->playable) return;
        ++shared->generation;
        shared->ahead.clear();
        shared->ended = false;
    }
    shared->changed.notify_all();
}
