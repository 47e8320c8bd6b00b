// files: the packed resource archive appended to the program's own file, and
// archiveFetch, the one resolver of resource names for every loader.
#pragma once

#include <cstdint>   // Required for: uint8_t
#include <optional>  // Required for: std::optional
#include <string>    // Required for: std::string

#include "runtime/core/rt_string.h"
#include "runtime/files/archive_directory.h"
#include "runtime/files/memory_blocks.h"

// The most bytes one archive entry may unpack to. A larger entry is not
// unpacked (its name goes to the log), so an archive cannot take the
// machine's memory; neither can one entry while memory is short: that fetch
// fails, logged, and nothing is thrown.
inline constexpr uint32_t kLargestArchiveEntry = 256u << 20;

// Archive layout (little-endian): entry data, then the directory (entries of
// u8 name length, name, i32 dataOffset, i32 packedSize; a length 0 ends it),
// then the trailer "sbX" and i32 directoryPosition. A negative directory
// position counts from the end of the file, and so do the entries' offsets.
class ResourceArchive {
public:
    uint8_t enabled = 1;       // 0 for no name, no trailer or a file too large; a failed open is logged
    std::string archiveName;   // the archive file's path or a "mem://" name
    std::string tempFileName;  // the temporary file of the last fetch; "" when none
    MemoryBlock lastBlock;     // the block of the last fetch; a reader may keep it alive
    // The directory as last read; used while the file (or block) stays the
    // same, so that a fetch costs one look-up and the entry's own bytes.
    std::optional<ArchiveIndex> index;

    ResourceArchive() = default;
    ResourceArchive(const ResourceArchive&) = delete;
    ResourceArchive& operator=(const ResourceArchive&) = delete;
    ~ResourceArchive() { releaseLastFetch(); }

    // Drops the block and deletes the temporary file of the last fetch.
    void releaseLastFetch();
    // Enables the archive again over a new file name and forgets its index.
    void reset(const char* name);
};

// Resolves name: the plain file or memory block when it opens (outName = name),
// else the entry of its base name, compared without regard to case, unpacked to
// a "mem://" block (toMemory) or a temporary file; outName is then its name.
// 0 when nothing is found (outName = name, or "" for an empty name, a damaged
// archive or a missing entry). What an earlier fetch handed out is released.
// An archive file that does not open fails this fetch only, with a log line.
// A null archive resolves plain names only.
int archiveFetch(ResourceArchive* archive, const char* name, std::string& outName, int toMemory);

// Where an archive entry's packed bytes lie in its archive file or block.
struct ArchiveEntryRef {
    std::string archiveName;
    int64_t start = 0;
    int32_t packedSize = 0;
    std::string storedName;  // as the directory holds it; for the log
};

// Resolves name as archiveFetch does, but leaves an entry packed: `entry`
// then says where it lies and outName is the name itself. Reads no entry.
int archiveLocate(ResourceArchive* archive, const char* name, std::string& outName,
                  std::optional<ArchiveEntryRef>& entry);

// Resolves name as archiveLocate does, in the archive file or block named
// archiveName ("" for none), whose directory it reads anew: touches no
// ResourceArchive, so any thread may call it. Never throws.
int archiveLocateIn(const std::string& archiveName, const char* name, std::optional<ArchiveEntryRef>& entry);

// The entry unpacked into a registered block; empty when it cannot be read,
// is damaged, is larger than kLargestArchiveEntry or finds no memory (the
// last two logged). Never throws. Touches no ResourceArchive, so any thread
// may call it.
MemoryBlock unpackArchiveEntry(const ArchiveEntryRef& entry);

// The same for runtime strings: outName receives the resolved name.
int archiveFetch(ResourceArchive* archive, const RtString& name, RtString& outName, int toMemory);

// Gives RuntimeState's mainArchive name1 and mediaArchive name2 (either may be
// missing), enables both and releases what they hold.
void resetArchives(const char* name1, const char* name2);

// Name of the temporary file for an entry: "sbx", two letters from the low
// bytes of dataOffset and packedSize, and the stored name made safe.
std::string archiveTempFileName(std::string_view storedName, int32_t dataOffset, int32_t packedSize);
