// The archive's trailer, directory and entries, read from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/files/archive_directory.h"
#include "runtime/files/file_stream.h"
#include "runtime/files/resource_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is registered as a memory block so the archive and the source open it by
    // memoryFileName's name, not from disk.
    MemoryBlock block = registerMemoryBlock(std::vector<uint8_t>(data, data + size));
    ResourceArchive archive;
    archive.reset(memoryFileName(block).c_str());
    std::string out;
    for (const char* request : {"a", "gfx/B.PNG", "entry.bin"}) {
        if (archiveFetch(&archive, request, out, 1)) {
            FileStream stream;
            // A fetch writes a name into out; the stream opens it and reads it whole, with a
            // zero-size buffer when openRead fails.
            std::vector<uint8_t> bytes(static_cast<size_t>(stream.openRead(out.c_str()) ? stream.size() : 0));
            stream.read(bytes.data(), static_cast<int32_t>(bytes.size()));
        }
    }
    // The listing's view: every entry the index finds is the first of its name.
    ArchiveSource source;
    if (source.open(memoryFileName(block))) {
        const ArchiveIndex index(readArchiveDirectory(source));
        for (const ArchiveEntryPlace& entry : index.directory().entries) {
            const ArchiveEntryPlace* first = index.find(index.directory().name(entry));
            // Entries lie in one array, so a lower address is an earlier entry: a later match or
            // none traps.
            if (first == nullptr || first > &entry) __builtin_trap();
        }
    }
    return 0;
}
