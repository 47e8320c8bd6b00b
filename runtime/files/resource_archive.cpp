// files: archive lookup. Reads the archive through ArchiveSource, keeps its
// index while the file stays the same, unpacks with Packer; checks every
// position, length and size against the file before use.
#include "runtime/files/resource_archive.h"

#include <cstring>  // Required for: strlen
#include <new>      // Required for: std::bad_alloc
#include <vector>   // Required for: std::vector

#include "runtime/core/runtime_state.h"
#include "runtime/files/error_log.h"
#include "runtime/files/file_stream.h"
#include "runtime/files/packer.h"
#include "runtime/files/path_names.h"
#include "runtime/files/runtime_archives.h"
#include "runtime/platform/files.h"

namespace {

const char* baseName(const char* name) {
    const char* base = name;
    for (const char* p = name; *p; ++p) {
        if (*p == '/' || *p == '\\') base = p + 1;
    }
    return base;
}

// Called where memory ran out: a line that finds no room either is lost.
void logOutOfMemory(std::string_view what, std::string_view name) noexcept {
    try {
        appendErrorLog(("Out of memory " + std::string(what) + ": " + std::string(name)).c_str());
    } catch (const std::bad_alloc&) {
    }
}

// Runs one resolution of name; running out of memory anywhere in it makes
// it a failed one, logged, with outName "".
template <class Resolve>
int resolvedOrFailed(const char* name, std::string& outName, Resolve resolve) {
    try {
        return resolve();
    } catch (const std::bad_alloc&) {
        outName.clear();
        logOutOfMemory("resolving", name ? name : "");
        return 0;
    }
}

// The archive's index, read again when the file is not the one it was read
// from, or when reading it failed.
const ArchiveDirectory& currentDirectory(ResourceArchive& archive, ArchiveSource& source) {
    if (!archive.index || !archive.index->directory().stamp.sameAs(source.stamp()) ||
        archive.index->directory().state == ArchiveDirectory::State::Unreadable) {
        archive.index.emplace(readArchiveDirectory(source));
        const ArchiveDirectory::State state = archive.index->directory().state;
        // Said once for the file: the entries before the damage still serve.
        if (state == ArchiveDirectory::State::OutsideTheFile || state == ArchiveDirectory::State::Damaged) {
            appendErrorLog(("Resource archive directory damaged: " + archive.archiveName).c_str());
        }
    }
    return archive.index->directory();
}

// Unpacks the entry's bytes; false when its place or its data are damaged,
// when it would unpack to more than one entry may take, or when there is no
// room for it (the last two logged).
bool unpackEntry(ArchiveSource& source, const ArchiveEntryRef& entry, Packer& packer) {
    if (entry.packedSize < 4 || entry.start < 0 || entry.start + entry.packedSize > source.size()) return false;
    uint8_t head[4] = {};
    if (!source.readAt(entry.start, head, sizeof head)) return false;
    const uint32_t stated = uint32_t{head[0]} | uint32_t{head[1]} << 8 | uint32_t{head[2]} << 16 |
                            uint32_t{head[3]} << 24;
    // Refused before the packed bytes are even read.
    if (stated > kLargestArchiveEntry ||
        static_cast<uint64_t>(entry.packedSize) > Packer::largestLzoBlock(kLargestArchiveEntry)) {
        appendErrorLog(("Archive entry larger than " + std::to_string(kLargestArchiveEntry >> 20) +
                        " MiB, not unpacked: " + entry.storedName)
                           .c_str());
        return false;
    }
    try {
        std::vector<uint8_t> packed(static_cast<size_t>(entry.packedSize));
        if (!source.readAt(entry.start, packed.data(), packed.size())) return false;
        packer.method = 1;
        packer.unpack(packed.data(), packed.size());
        return !packer.damaged();
    } catch (const std::bad_alloc&) {
        packer.reset();
        logOutOfMemory("unpacking archive entry", entry.storedName);
        return false;
    }
}

// False, logged, when the archive's file does not open.
bool openArchive(ArchiveSource& source, const std::string& archiveName) {
    if (source.open(archiveName)) return true;
    appendErrorLog(("Resource archive could not be opened: " + archiveName).c_str());
    return false;
}

bool writeTempFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FileStream out;
    if (!out.openWrite(path.c_str())) return false;
    bool written = out.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    out.close();
    if (!written) platform::deleteFile(path);
    return written;
}

}  // namespace

void ResourceArchive::releaseLastFetch() {
    lastBlock.reset();
    if (!tempFileName.empty()) platform::deleteFile(tempFileName);
    tempFileName.clear();
}

void ResourceArchive::reset(const char* name) {
    enabled = 1;
    releaseLastFetch();
    index.reset();
    archiveName = name ? name : "";
}

std::string archiveTempFileName(std::string_view storedName, int32_t dataOffset, int32_t packedSize) {
    std::string file = "sbx";
    file += static_cast<char>('A' + (static_cast<uint32_t>(dataOffset) & 0xFF) % 26);
    file += static_cast<char>('A' + (static_cast<uint32_t>(packedSize) & 0xFF) % 26);
    // A stored name never leads out of the temporary folder.
    for (char c : storedName) file += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    return platform::temporaryFolder() + file;
}

namespace {

int locate(ResourceArchive* archive, const char* name, std::string& outName, std::optional<ArchiveEntryRef>& entry) {
    entry.reset();
    if (archive) archive->releaseLastFetch();
    if (!name || !*name || strlen(name) >= kPathBufferSize) {
        outName.clear();
        return 0;
    }
    outName = name;
    {
        FileStream plain;
        if (plain.openRead(name)) return 1;
    }
    if (!archive || !archive->enabled) return 0;
    if (archive->archiveName.empty()) {
        archive->enabled = 0;
        return 0;
    }
    ArchiveSource source;
    // Out of descriptors for a moment, say: this load fails, the next tries again.
    if (!openArchive(source, archive->archiveName)) return 0;
    const ArchiveDirectory& directory = currentDirectory(*archive, source);
    switch (directory.state) {
        case ArchiveDirectory::State::NoTrailer:
            appendErrorLog(("Resource archive off, no trailer: " + archive->archiveName).c_str());
            archive->enabled = 0;
            return 0;
        case ArchiveDirectory::State::TooLarge:
            // Otherwise every entry would just read as missing.
            appendErrorLog(("Resource archive of 2 GiB or more, not read: " + archive->archiveName).c_str());
            archive->enabled = 0;
            return 0;
        case ArchiveDirectory::State::OutsideTheFile:
        case ArchiveDirectory::State::Unreadable:
            outName.clear();
            return 0;
        case ArchiveDirectory::State::Damaged:
        case ArchiveDirectory::State::Complete:
            break;
    }
    const ArchiveEntryPlace* place = archive->index->find(baseName(name));
    if (!place) {
        outName.clear();
        return 0;
    }
    entry = ArchiveEntryRef{archive->archiveName, directory.dataStart(*place), place->packedSize,
                            std::string(directory.name(*place))};
    return 1;
}

int locateIn(const std::string& archiveName, const char* name, std::optional<ArchiveEntryRef>& entry) {
    if (!name || !*name || strlen(name) >= kPathBufferSize) return 0;
    {
        FileStream plain;
        if (plain.openRead(name)) return 1;
    }
    ArchiveSource source;
    if (archiveName.empty() || !openArchive(source, archiveName)) return 0;
    const ArchiveIndex index(readArchiveDirectory(source));
    const ArchiveDirectory& directory = index.directory();
    if (directory.state != ArchiveDirectory::State::Damaged && directory.state != ArchiveDirectory::State::Complete) {
        return 0;
    }
    const ArchiveEntryPlace* place = index.find(baseName(name));
    if (!place) return 0;
    entry = ArchiveEntryRef{archiveName, directory.dataStart(*place), place->packedSize,
                            std::string(directory.name(*place))};
    return 1;
}

int fetch(ResourceArchive* archive, const char* name, std::string& outName, int toMemory) {
    std::optional<ArchiveEntryRef> entry;
    if (locate(archive, name, outName, entry) == 0) return 0;
    if (!entry) return 1;  // a plain file or block
    ArchiveSource source;
    Packer packer;
    if (!openArchive(source, entry->archiveName) || !unpackEntry(source, *entry, packer)) {
        outName.clear();
        return 0;
    }
    if (toMemory) {
        archive->lastBlock = registerMemoryBlock(packer.takeOutput());
        outName = memoryFileName(archive->lastBlock);
        return 1;
    }
    const ArchiveEntryPlace* place = archive->index->find(baseName(name));
    const std::string path =
        archiveTempFileName(archive->index->directory().name(*place), place->dataOffset, place->packedSize);
    if (path.size() >= kPathBufferSize || !writeTempFile(path, packer.takeOutput())) return 0;
    archive->tempFileName = path;
    outName = path;
    return 1;
}

}  // namespace

int archiveLocate(ResourceArchive* archive, const char* name, std::string& outName,
                  std::optional<ArchiveEntryRef>& entry) {
    const int found = resolvedOrFailed(name, outName, [&] { return locate(archive, name, outName, entry); });
    if (found == 0) entry.reset();
    return found;
}

int archiveLocateIn(const std::string& archiveName, const char* name, std::optional<ArchiveEntryRef>& entry) {
    entry.reset();
    std::string unused;
    const int found = resolvedOrFailed(name, unused, [&] { return locateIn(archiveName, name, entry); });
    if (found == 0) entry.reset();
    return found;
}

int archiveFetch(ResourceArchive* archive, const char* name, std::string& outName, int toMemory) {
    return resolvedOrFailed(name, outName, [&] { return fetch(archive, name, outName, toMemory); });
}

MemoryBlock unpackArchiveEntry(const ArchiveEntryRef& entry) {
    ArchiveSource source;
    Packer packer;
    if (!openArchive(source, entry.archiveName) || !unpackEntry(source, entry, packer)) return {};
    try {
        return registerMemoryBlock(packer.takeOutput());
    } catch (const std::bad_alloc&) {
        logOutOfMemory("unpacking archive entry", entry.storedName);
        return {};
    }
}

int archiveFetch(ResourceArchive* archive, const RtString& name, RtString& outName, int toMemory) {
    std::string resolved;
    const int found = archiveFetch(archive, name.data, resolved, toMemory);
    try {
        outName = resolved.c_str();
    } catch (const std::bad_alloc&) {
        logOutOfMemory("resolving", name.data);
        return 0;
    }
    return found;
}

void resetArchives(const char* name1, const char* name2) {
    if (ResourceArchive* main = mainArchive()) main->reset(name1);
    if (ResourceArchive* media = mediaArchive()) media->reset(name2);
}
