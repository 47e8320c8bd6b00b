// sound: the decoding thread of a streamed sound and the buffers it fills.
// The thread and the object share one state under one lock, held only to
// copy frames; the thread reads and decodes outside it.
#include "runtime/sound/streamed_audio.h"

#include <algorithm>           // Required for: std::min, std::max
#include <condition_variable>  // Required for: std::condition_variable
#include <cstring>             // Required for: memcpy
#include <vector>              // Required for: std::vector

#include "runtime/platform/checked_mutex.h"
#include "runtime/sound/decoding_thread.h"

struct StreamedAudio::Shared {
    Opener opener;
    uint32_t rate = 0;
    size_t keptCapacity = 0;   // frames
    size_t aheadCapacity = 0;  // frames

    mutable CheckedMutex lock;
    mutable std::condition_variable changed;
    // Set by the object, read by the thread; every field below is the lock's.
    bool quit KRV_GUARDED_BY(lock) = false;
    uint64_t generation KRV_GUARDED_BY(lock) = 0;  // a restart that needs the file opened anew
    // The file as the thread found it.
    bool opened KRV_GUARDED_BY(lock) = false;
    int32_t length KRV_GUARDED_BY(lock) = 0;
    // The first frames, kept; complete once full or the file ended inside it.
    std::vector<int16_t> kept KRV_GUARDED_BY(lock);
    bool keptComplete KRV_GUARDED_BY(lock) = false;
    bool wholeFileKept KRV_GUARDED_BY(lock) = false;
    // The frames after the kept ones, ahead of the player, in a ring.
    std::vector<int16_t> ahead KRV_GUARDED_BY(lock);
    size_t aheadBegin KRV_GUARDED_BY(lock) = 0;  // frames
    size_t aheadCount KRV_GUARDED_BY(lock) = 0;
    bool sourceEnded KRV_GUARDED_BY(lock) = false;  // the decoder has delivered its last frame
    uint64_t position KRV_GUARDED_BY(lock) = 0;     // frames read
    bool looping KRV_GUARDED_BY(lock) = false;
    uint64_t minimumPass KRV_GUARDED_BY(lock) = 0;  // frames a looping pass lasts at least
    size_t peakHeld KRV_GUARDED_BY(lock) = 0;

    size_t keptFrames() const KRV_REQUIRES(lock) { return kept.size() / 2; }
    bool isReady() const KRV_REQUIRES(lock) { return (opened && keptFrames() > 0) || sourceEnded; }

    // Takes frames of `piece` from `at` into the kept start and the ring
    // while there is room; the frames taken.
    size_t store(const std::vector<int16_t>& piece, size_t at) KRV_REQUIRES(lock) {
        const size_t frames = piece.size() / 2;
        size_t taken = 0;
        if (!keptComplete) {
            const size_t n = std::min(frames - at, keptCapacity - keptFrames());
            kept.insert(kept.end(), piece.begin() + static_cast<ptrdiff_t>(2 * at),
                        piece.begin() + static_cast<ptrdiff_t>(2 * (at + n)));
            taken = n;
            keptComplete = keptFrames() == keptCapacity;
        }
        while (keptComplete && at + taken < frames && aheadCount < aheadCapacity) {
            const size_t end = (aheadBegin + aheadCount) % aheadCapacity;
            const size_t n = std::min({frames - at - taken, aheadCapacity - aheadCount, aheadCapacity - end});
            memcpy(ahead.data() + 2 * end, piece.data() + 2 * (at + taken), n * 2 * sizeof(int16_t));
            aheadCount += n;
            taken += n;
        }
        peakHeld = std::max(peakHeld, keptFrames() + aheadCount);
        return taken;
    }

    bool roomFor() const KRV_REQUIRES(lock) { return !keptComplete || aheadCount < aheadCapacity; }

    // Back to the first frame; true when the thread must open the file anew
    // (and be woken for it). While the kept start is still being filled the
    // pass goes on; a file held whole in it needs no new pass at all.
    bool rewind() KRV_REQUIRES(lock) {
        position = 0;
        if (!keptComplete || wholeFileKept) return false;
        aheadBegin = 0;
        aheadCount = 0;
        sourceEnded = false;
        ++generation;
        return true;
    }

    // Nothing (more) will come: what is held plays, then the stream ends.
    void giveUp() KRV_REQUIRES(lock) {
        opened = sourceEnded = keptComplete = wholeFileKept = true;
    }
};

namespace {

using Shared = StreamedAudio::Shared;

// The next piece of the source as stereo frames; false at its end.
bool decodeStereo(AudioSource& source, std::vector<int16_t>& piece) {
    piece.clear();
    if (!source.decodeMore(piece)) return false;
    if (source.channels() == 1) {
        piece.resize(2 * piece.size());
        for (size_t i = piece.size() / 2; i > 0; --i) piece[2 * i - 1] = piece[2 * i - 2] = piece[i - 1];
    }
    return true;
}

// The length of a file that does not say it: its frames counted, none kept;
// cut short when the stream is told to quit.
int32_t scannedLengthMs(Shared& s) {
    std::unique_ptr<AudioSource> source = s.opener();
    if (source == nullptr) return 0;
    std::vector<int16_t> piece;
    uint64_t frames = 0;
    while (source->decodeMore(piece)) {
        {
            CheckedLock guard(s.lock);
            if (s.quit) return 0;
        }
        frames += piece.size() / source->channels();
        piece.clear();
    }
    return static_cast<int32_t>(std::min<uint64_t>(frames * 1000 / s.rate, INT32_MAX));
}

// Decodes one pass through the file from its top into the shared buffers,
// dropping the frames the kept start already holds; returns when the file
// ends, a restart asks for a new pass or the stream is told to quit.
void decodePass(Shared& s, AudioSource* source, uint64_t generation, size_t skip) {
    std::vector<int16_t> piece;
    size_t at = 0;  // frames of the piece already stored or skipped
    for (;;) {
        if (at == piece.size() / 2) {
            at = 0;
            if (source == nullptr || !decodeStereo(*source, piece)) break;
            at = std::min(skip, piece.size() / 2);
            skip -= at;
            continue;
        }
        {
            CheckedLock guard(s.lock);
            while (!s.quit && s.generation == generation && !s.roomFor()) guard.wait(s.changed);
            if (s.quit || s.generation != generation) return;
            at += s.store(piece, at);
        }
        s.changed.notify_all();  // a first frame makes the stream ready
    }
    CheckedLock guard(s.lock);
    if (s.generation != generation) return;
    s.sourceEnded = true;
    if (!s.keptComplete) s.wholeFileKept = s.keptComplete = true;
}

void decodeStream(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    uint64_t generation = 0;
    for (bool first = true;; first = false) {
        std::unique_ptr<AudioSource> source = s.opener();
        if (first) {
            const int32_t length =
                source == nullptr ? 0 : source->lengthMs() > 0 ? source->lengthMs() : scannedLengthMs(s);
            CheckedLock guard(s.lock);
            s.opened = true;
            s.length = length;
        }
        size_t skip = 0;
        {
            CheckedLock guard(s.lock);
            if (s.quit) return;
            if (s.generation != generation) {
                generation = s.generation;
                if (!first) continue;  // asked again while opening: open once more
            }
            skip = first ? 0 : s.keptFrames();
        }
        s.changed.notify_all();
        decodePass(s, source.get(), generation, skip);
        source.reset();
        s.changed.notify_all();
        CheckedLock guard(s.lock);
        while (!s.quit && s.generation == generation) guard.wait(s.changed);
        if (s.quit) return;
        generation = s.generation;
    }
}

}  // namespace

StreamedAudio::StreamedAudio(Opener opener, uint32_t rate) : rate_(rate), shared(std::make_shared<Shared>()) {
    shared->opener = std::move(opener);
    shared->rate = rate;
    shared->keptCapacity = size_t{kKeptSeconds} * rate;
    shared->aheadCapacity = size_t{kAheadSeconds} * rate;
    {
        CheckedLock guard(shared->lock);
        shared->kept.reserve(2 * shared->keptCapacity);
        shared->ahead.resize(2 * shared->aheadCapacity);
    }
    worker = startDecodingThread(shared, decodeStream, "Sound");
}

StreamedAudio::~StreamedAudio() = default;

bool StreamedAudio::ready() const {
    CheckedLock guard(shared->lock);
    return shared->isReady();
}

int32_t StreamedAudio::lengthMs() const {
    CheckedLock guard(shared->lock);
    while (!shared->isReady()) guard.wait(shared->changed);
    return shared->length;
}

bool StreamedAudio::ended() const {
    const Shared& s = *shared;
    CheckedLock guard(s.lock);
    if (s.looping) return s.sourceEnded && s.keptFrames() == 0;
    return s.sourceEnded && s.position >= s.keptFrames() && s.aheadCount == 0;
}

uint64_t StreamedAudio::position() const {
    CheckedLock guard(shared->lock);
    return shared->position;
}

size_t StreamedAudio::peakFramesHeld() const {
    CheckedLock guard(shared->lock);
    return shared->peakHeld;
}

size_t StreamedAudio::read(int16_t* out, size_t frames) {
    Shared& s = *shared;
    size_t done = 0;
    bool freed = false;  // room in the ring, or a new pass to open: the thread is woken
    {
        CheckedLock guard(s.lock);
        while (done < frames) {
            size_t n = 0;
            if (s.position < s.keptFrames()) {
                n = std::min(frames - done, s.keptFrames() - static_cast<size_t>(s.position));
                memcpy(out + 2 * done, s.kept.data() + 2 * s.position, n * 2 * sizeof(int16_t));
            } else if (s.keptComplete && s.aheadCount > 0) {
                n = std::min({frames - done, s.aheadCount, s.aheadCapacity - s.aheadBegin});
                memcpy(out + 2 * done, s.ahead.data() + 2 * s.aheadBegin, n * 2 * sizeof(int16_t));
                s.aheadBegin = (s.aheadBegin + n) % s.aheadCapacity;
                s.aheadCount -= n;
                freed = true;
            } else if (s.looping && s.sourceEnded && s.keptFrames() > 0) {
                // The pass is heard whole: silence to its least length, then the next one.
                if (s.position >= s.minimumPass) {
                    freed = s.rewind() || freed;
                    continue;
                }
                n = static_cast<size_t>(std::min<uint64_t>(frames - done, s.minimumPass - s.position));
                std::fill(out + 2 * done, out + 2 * (done + n), int16_t{0});
            } else {
                break;
            }
            s.position += n;
            done += n;
        }
    }
    if (freed) s.changed.notify_all();
    return done;
}

void StreamedAudio::restart() {
    Shared& s = *shared;
    {
        CheckedLock guard(s.lock);
        if (!s.rewind()) return;
    }
    s.changed.notify_all();
}

void StreamedAudio::loop(uint64_t minimumPassFrames) {
    CheckedLock guard(shared->lock);
    shared->looping = true;
    shared->minimumPass = minimumPassFrames;
}
