// tools/pack: archive listing over the runtime's own directory reader. Reads
// the entries' heads through a window, so that a large directory costs a few
// large reads, not one small read an entry.
#include "tools/pack/archive_listing.h"

#include <algorithm>  // Required for: std::min, std::max, std::copy_n
#include <cstdint>  // Required for: int64_t, uint8_t, uint32_t
#include <cstdio>   // Required for: snprintf
#include <vector>   // Required for: std::vector

#include "runtime/files/archive_directory.h"
#include "runtime/files/printable_text.h"

namespace {

constexpr int64_t kHeadWindow = 1 << 20;

// The 4-byte heads of entries, read a window of the file at a time: the
// packer lays entries out in directory order.
class HeadReader {
public:
    explicit HeadReader(ArchiveSource& source) : source_(source) {}

    bool read(int64_t at, uint8_t (&head)[4]) {
        if (at < windowAt_ || at + 4 > windowAt_ + static_cast<int64_t>(window_.size())) {
            const int64_t length = std::min(kHeadWindow, source_.size() - at);
            window_.resize(static_cast<size_t>(std::max<int64_t>(length, 0)));
            windowAt_ = at;
            if (length < 4 || !source_.readAt(at, window_.data(), window_.size())) {
                window_.clear();
                return false;
            }
        }
        std::copy_n(window_.data() + (at - windowAt_), 4, head);
        return true;
    }

private:
    ArchiveSource& source_;
    int64_t windowAt_ = 0;
    std::vector<uint8_t> window_;
};

// The unpacked length at the head of an entry's data; "?" when it lies outside the file.
std::string unpackedSize(HeadReader& heads, const ArchiveDirectory& directory, const ArchiveEntryPlace& entry) {
    uint8_t head[4] = {};
    const int64_t start = directory.dataStart(entry);
    if (entry.packedSize < 4 || start < 0 || start + entry.packedSize > directory.fileSize ||
        !heads.read(start, head)) {
        return "?";
    }
    return std::to_string(uint32_t{head[0]} | uint32_t{head[1]} << 8 | uint32_t{head[2]} << 16 |
                          uint32_t{head[3]} << 24);
}

std::string line(const std::string& unpacked, int32_t packed, std::string_view name, bool hidden) {
    char numbers[40];
    std::snprintf(numbers, sizeof numbers, "%12s %12d  ", unpacked.c_str(), packed);
    return numbers + escapeControlBytes(name) + (hidden ? "  (hidden by an earlier entry of that name)" : "") + "\n";
}

}  // namespace

bool listArchive(const std::string& path, const ListingOutput& output, std::string& error) {
    ArchiveSource source;
    if (!source.open(path)) {
        error = path + ": cannot be read";
        return false;
    }
    const ArchiveIndex index(readArchiveDirectory(source));
    const ArchiveDirectory& directory = index.directory();
    switch (directory.state) {
        case ArchiveDirectory::State::NoTrailer: error = path + ": no archive at its end"; return false;
        case ArchiveDirectory::State::TooLarge:
            error = path + ": 2 GiB or more, which the runtime cannot read as an archive";
            return false;
        case ArchiveDirectory::State::OutsideTheFile: error = path + ": the directory lies outside the file"; return false;
        case ArchiveDirectory::State::Unreadable: error = path + ": cannot be read"; return false;
        case ArchiveDirectory::State::Damaged:
        case ArchiveDirectory::State::Complete: break;
    }
    output("    unpacked       packed  name\n");
    HeadReader heads(source);
    for (const ArchiveEntryPlace& entry : directory.entries) {
        const std::string_view name = directory.name(entry);
        const bool hidden = index.find(name) != &entry;
        output(line(unpackedSize(heads, directory, entry), entry.packedSize, name, hidden));
    }
    output(std::to_string(directory.entries.size()) + (directory.entries.size() == 1 ? " entry\n" : " entries\n"));
    if (directory.state == ArchiveDirectory::State::Damaged) {
        error = path + ": the directory is damaged after its last entry listed";
        return false;
    }
    return true;
}
