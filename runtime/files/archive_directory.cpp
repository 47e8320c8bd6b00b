// files: reading an archive's trailer and directory. Reaches files only
// through platform::File and memory blocks through their registry; checks
// every position and length against the file before it reads.
#include "runtime/files/archive_directory.h"

#include <algorithm>  // Required for: std::min, std::max
#include <cstring>    // Required for: memcpy, memcmp
#include <utility>    // Required for: std::move

#include "runtime/files/path_names.h"

namespace {

constexpr size_t kDirectoryChunk = 65536;
// u8 name length, the name, i32 dataOffset, i32 packedSize.
constexpr size_t kEntryNumbers = 8;

int32_t readI32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

uint8_t lowerAscii(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + ('a' - 'A')) : c; }

uint64_t mix(uint64_t x) {
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ULL;
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ULL;
    return x ^ (x >> 32);
}

// Slots for count entries, at most three quarters of them taken: a power of two.
size_t slotCountFor(size_t count) {
    size_t slots = 16;
    while (slots / 4 * 3 < count) slots *= 2;
    return slots;
}

// The directory's bytes [start, end) of the file, read a chunk at a time.
class DirectoryReader {
public:
    DirectoryReader(ArchiveSource& source, int64_t start, int64_t end) : source_(source), start_(start), end_(end) {}

    enum class Result { Got, PastTheEnd, ReadFailed };
    // Makes bytes [at, at + n) of the directory available at bytes().
    Result need(int64_t at, size_t n) {
        const auto count = static_cast<int64_t>(n);
        if (at < 0 || start_ + at + count > end_) return Result::PastTheEnd;
        if (at >= chunkAt_ && at + count <= chunkAt_ + static_cast<int64_t>(chunk_.size())) return Result::Got;
        const int64_t length = std::min<int64_t>(std::max<int64_t>(count, kDirectoryChunk), end_ - start_ - at);
        chunk_.resize(static_cast<size_t>(length));
        chunkAt_ = at;
        if (!source_.readAt(start_ + at, chunk_.data(), chunk_.size())) {
            chunk_.clear();
            return Result::ReadFailed;
        }
        return Result::Got;
    }
    const uint8_t* bytes(int64_t at) const { return chunk_.data() + (at - chunkAt_); }

private:
    ArchiveSource& source_;
    int64_t start_;
    int64_t end_;
    int64_t chunkAt_ = 0;
    std::vector<uint8_t> chunk_;
};

// Walks the entries in order, handing each one's name length and bytes
// (name, then the two numbers) to visit; how the walk ended.
template <typename Visit>
ArchiveDirectory::State walkEntries(DirectoryReader& reader, Visit visit) {
    using Result = DirectoryReader::Result;
    int64_t at = 0;
    while (true) {
        Result got = reader.need(at, 1);
        if (got != Result::Got) {
            return got == Result::PastTheEnd ? ArchiveDirectory::State::Damaged : ArchiveDirectory::State::Unreadable;
        }
        const uint8_t nameLength = *reader.bytes(at);
        if (nameLength == 0) return ArchiveDirectory::State::Complete;
        got = reader.need(at + 1, nameLength + kEntryNumbers);
        if (got != Result::Got) {
            return got == Result::PastTheEnd ? ArchiveDirectory::State::Damaged : ArchiveDirectory::State::Unreadable;
        }
        visit(nameLength, reader.bytes(at + 1));
        at += 1 + nameLength + static_cast<int64_t>(kEntryNumbers);
    }
}

// Two walks: the first counts, so that the second fills room made once, of
// the exact size, and a directory of millions is never copied as it grows.
ArchiveDirectory::State readEntries(DirectoryReader& reader, ArchiveDirectory& directory) {
    size_t count = 0;
    size_t nameBytes = 0;
    walkEntries(reader, [&](uint8_t nameLength, const uint8_t*) {
        ++count;
        nameBytes += nameLength;
    });
    directory.entries.reserve(count);
    directory.names.reserve(nameBytes);
    return walkEntries(reader, [&](uint8_t nameLength, const uint8_t* entry) {
        ArchiveEntryPlace place;
        // The names together are shorter than the directory, which is below 2 GiB.
        place.nameAt = static_cast<uint32_t>(directory.names.size());
        place.nameLength = nameLength;
        place.dataOffset = readI32(entry + nameLength);
        place.packedSize = readI32(entry + nameLength + 4);
        directory.names.append(reinterpret_cast<const char*>(entry), nameLength);
        directory.entries.push_back(place);
    });
}

}  // namespace

bool ArchiveStamp::sameAs(const ArchiveStamp& other) const {
    const bool sameBlock = !block.owner_before(other.block) && !other.block.owner_before(block);
    return sameBlock && device == other.device && inode == other.inode &&
           modifiedNanoseconds == other.modifiedNanoseconds && size == other.size;
}

bool ArchiveSource::open(const std::string& name) {
    file_.close();
    block_.reset();
    stamp_ = ArchiveStamp();
    if (isMemoryFileName(name.c_str())) {
        uint32_t size = 0;
        block_ = resolveMemoryFileName(name.c_str(), size);
        if (!block_) return false;
        stamp_.block = block_;
        stamp_.size = size;
        return true;
    }
    std::string path;
    if (!toPlatformPath(name.c_str(), path)) return false;
    file_ = platform::File::open(path, platform::File::Mode::Read);
    platform::PathInfo info;
    if (!file_.isOpen() || !file_.info(info)) {
        file_.close();
        return false;
    }
    stamp_.device = info.device;
    stamp_.inode = info.inode;
    stamp_.modifiedNanoseconds = info.modifiedNanoseconds;
    stamp_.size = info.size;
    return true;
}

bool ArchiveSource::readAt(int64_t offset, void* buffer, size_t n) {
    if (offset < 0 || offset > stamp_.size || static_cast<int64_t>(n) > stamp_.size - offset) return false;
    if (block_) {
        if (n > 0) memcpy(buffer, block_->bytes.data() + offset, n);
        return true;
    }
    return file_.seek(offset, platform::File::Origin::Begin) == offset &&
           file_.read(buffer, n) == static_cast<int64_t>(n);
}

ArchiveDirectory readArchiveDirectory(ArchiveSource& source) {
    ArchiveDirectory directory;
    directory.stamp = source.stamp();
    directory.fileSize = source.size();
    uint8_t trailer[kArchiveTrailerSize];
    if (directory.fileSize < kArchiveTrailerSize) return directory;
    if (!source.readAt(directory.fileSize - kArchiveTrailerSize, trailer, sizeof trailer)) {
        directory.state = ArchiveDirectory::State::Unreadable;
        return directory;
    }
    if (memcmp(trailer, "sbX", 3) != 0) return directory;
    if (directory.fileSize > kLargestArchiveFile) {
        directory.state = ArchiveDirectory::State::TooLarge;
        return directory;
    }
    const int32_t position = readI32(trailer + 3);
    directory.fromEnd = position < 0;
    const int64_t start = directory.fromEnd ? directory.fileSize + position : position;
    const int64_t end = directory.fileSize - kArchiveTrailerSize;
    if (start < 0 || start > end) {
        directory.state = ArchiveDirectory::State::OutsideTheFile;
        return directory;
    }
    DirectoryReader reader(source, start, end);
    directory.state = readEntries(reader, directory);
    return directory;
}

ArchiveIndex::ArchiveIndex(ArchiveDirectory directory) : directory_(std::move(directory)) {
    slots_.resize(slotCountFor(directory_.entries.size()));
    // Where the table lies differs from run to run; enough for a seed that
    // no archive can be made against in advance.
    seed_ = mix(reinterpret_cast<uintptr_t>(slots_.data()) ^ 0x9E3779B97F4A7C15ULL);
    const size_t mask = slots_.size() - 1;
    for (size_t i = 0; i < directory_.entries.size(); ++i) {
        const ArchiveEntryPlace& entry = directory_.entries[i];
        const uint64_t h = hash(directory_.name(entry));
        const auto tag = static_cast<uint32_t>(h >> 32);
        for (size_t at = h & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.entryPlusOne == 0) {
                slot = {static_cast<uint32_t>(i + 1), tag};
                break;
            }
            // A later entry of a name already there stays out of the table.
            if (slot.hashTag == tag && sameName(directory_.entries[slot.entryPlusOne - 1], directory_.name(entry))) {
                break;
            }
        }
    }
}

uint64_t ArchiveIndex::hash(std::string_view name) const {
    uint64_t h = seed_ ^ name.size();
    for (size_t at = 0; at < name.size(); at += 8) {
        uint64_t word = 0;
        const size_t n = std::min<size_t>(8, name.size() - at);
        for (size_t i = 0; i < n; ++i) word |= uint64_t{lowerAscii(static_cast<uint8_t>(name[at + i]))} << (8 * i);
        h = mix(h ^ word) + seed_;
    }
    return mix(h);
}

bool ArchiveIndex::sameName(const ArchiveEntryPlace& entry, std::string_view name) const {
    const std::string_view stored = directory_.name(entry);
    if (stored.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (lowerAscii(static_cast<uint8_t>(stored[i])) != lowerAscii(static_cast<uint8_t>(name[i]))) return false;
    }
    return true;
}

const ArchiveEntryPlace* ArchiveIndex::find(std::string_view name) const {
    const uint64_t h = hash(name);
    const auto tag = static_cast<uint32_t>(h >> 32);
    const size_t mask = slots_.size() - 1;
    for (size_t at = h & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.entryPlusOne == 0) return nullptr;
        const ArchiveEntryPlace& entry = directory_.entries[slot.entryPlusOne - 1];
        if (slot.hashTag == tag && sameName(entry, name)) return &entry;
    }
}
