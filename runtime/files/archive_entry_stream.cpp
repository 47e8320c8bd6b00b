// files: an archive entry unpacked as it is read. Reads the archive through
// ArchiveSource; checks the entry's place and stated length against the file
// when it opens, and everything else as the unpacker meets it.
#include "runtime/files/archive_entry_stream.h"

#include <algorithm>  // Required for: std::min
#include <cstdint>    // Required for: INT64_MAX

namespace {

// Bytes passed over at a time on the way to a position further on.
constexpr size_t kSkipPiece = size_t{64} << 10;

}  // namespace

bool ArchiveEntryStream::open(const ArchiveEntryRef& entry) {
    unpacker_.reset();
    if (!source_.open(entry.archiveName)) return false;
    if (entry.packedSize < 0 || entry.start < 0 || entry.start > source_.size() - entry.packedSize) return false;
    const int64_t start = entry.start;
    // Made once: a read never allocates, so none fails for memory.
    unpacker_ = std::make_unique<LzoStreamUnpacker>(
        [this, start](uint64_t offset, uint8_t* out, size_t count) -> size_t {
            return source_.readAt(start + static_cast<int64_t>(offset), out, count) ? count : 0;
        },
        static_cast<uint64_t>(entry.packedSize));
    if (!unpacker_->readLength()) {
        unpacker_.reset();
        return false;
    }
    size_ = static_cast<int64_t>(unpacker_->length());
    position_ = 0;
    return true;
}

int64_t ArchiveEntryStream::read(uint8_t* out, size_t count) {
    if (!unpacker_ || unpacker_->damaged()) return -1;
    if (position_ >= size_ || count == 0) {
        // Once unpacked to its length, the entry must end there.
        if (count > 0 && unpacker_->produced() == static_cast<uint64_t>(size_)) unpacker_->produce(nullptr, 1);
        return unpacker_->damaged() ? -1 : 0;
    }
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), size_ - position_));
    size_t done = 0;
    auto produced = static_cast<int64_t>(unpacker_->produced());
    if (position_ < produced) {
        // Behind the unpacker: from its window, or unpacked again from the start.
        const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(wanted), produced - position_));
        if (unpacker_->copyProduced(static_cast<uint64_t>(position_), out, n)) {
            done = n;
            position_ += static_cast<int64_t>(n);
        } else {
            unpacker_->restart();
            produced = 0;
        }
    }
    while (produced < position_) {
        const size_t step = static_cast<size_t>(std::min<int64_t>(kSkipPiece, position_ - produced));
        if (unpacker_->produce(nullptr, step) < step) return -1;
        produced += static_cast<int64_t>(step);
    }
    const size_t got = unpacker_->produce(out + done, wanted - done);
    position_ += static_cast<int64_t>(got);
    done += got;
    return done > 0 ? static_cast<int64_t>(done) : -1;
}

int64_t ArchiveEntryStream::seek(int64_t offset, platform::File::Origin origin) {
    const int64_t base = origin == platform::File::Origin::Begin     ? 0
                         : origin == platform::File::Origin::Current ? position_
                                                                     : size_;
    if (offset < -base || offset > INT64_MAX - base) return -1;
    position_ = base + offset;
    return position_;
}
