// The archive's trailer, directory and entries, read from arbitrary bytes,
// whole and as streams; a stream reads what the whole unpack gives and
// fails where it fails.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/files/archive_directory.h"
#include "runtime/files/archive_entry_stream.h"
#include "runtime/files/file_stream.h"
#include "runtime/files/resource_archive.h"

namespace {

// The entry read through a stream, with a seek to its end and back first;
// nullopt when it does not open or a read fails.
std::optional<std::vector<uint8_t>> streamedEntry(const ArchiveEntryRef& entry) {
    ArchiveEntryStream stream;
    if (!stream.open(entry)) return std::nullopt;
    uint8_t tail[16];
    stream.seek(-16, platform::File::Origin::End);
    if (stream.read(tail, sizeof tail) < 0) return std::nullopt;
    stream.seek(0, platform::File::Origin::Begin);
    std::vector<uint8_t> bytes;
    uint8_t piece[4096];
    int64_t got = 0;
    while ((got = stream.read(piece, sizeof piece)) > 0) bytes.insert(bytes.end(), piece, piece + got);
    if (got < 0) return std::nullopt;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryBlock block = registerMemoryBlock(std::vector<uint8_t>(data, data + size));
    ResourceArchive archive;
    archive.reset(memoryFileName(block).c_str());
    std::string out;
    for (const char* request : {"a", "gfx/B.PNG", "entry.bin"}) {
        std::optional<std::vector<uint8_t>> whole;
        if (archiveFetch(&archive, request, out, 1)) {
            FileStream stream;
            std::vector<uint8_t> bytes(static_cast<size_t>(stream.openRead(out.c_str()) ? stream.size() : 0));
            stream.read(bytes.data(), static_cast<int32_t>(bytes.size()));
            whole = bytes;
        }
        std::optional<ArchiveEntryRef> entry;
        if (archiveLocate(&archive, request, out, entry) && entry && streamedEntry(*entry) != whole) {
            __builtin_trap();
        }
    }
    // The listing's view: every entry the index finds is the first of its name.
    ArchiveSource source;
    if (source.open(memoryFileName(block))) {
        const ArchiveIndex index(readArchiveDirectory(source));
        for (const ArchiveEntryPlace& entry : index.directory().entries) {
            const ArchiveEntryPlace* first = index.find(index.directory().name(entry));
            if (first == nullptr || first > &entry) __builtin_trap();
        }
    }
    return 0;
}
