// files: an entry of a packed archive read as a stream that can seek, its
// bytes unpacked as they are read: no whole copy of the entry in memory or
// on disk, only the unpacker's window and a piece of its packed bytes. An
// entry is one packed stream that can be read only from its start, so a
// step back further than the window unpacks it again from there.
#pragma once

#include <cstddef>  // Required for: size_t
#include <cstdint>  // Required for: int64_t, uint8_t
#include <memory>   // Required for: std::unique_ptr

#include "runtime/files/archive_directory.h"
#include "runtime/files/lzo_stream_unpacker.h"
#include "runtime/files/resource_archive.h"
#include "runtime/platform/files.h"

class ArchiveEntryStream {
public:
    ArchiveEntryStream() = default;
    ArchiveEntryStream(const ArchiveEntryStream&) = delete;  // the unpacker reads through this object
    ArchiveEntryStream& operator=(const ArchiveEntryStream&) = delete;

    // False when the archive does not open, or the entry does not lie inside
    // it or states a length its packed bytes cannot make.
    bool open(const ArchiveEntryRef& entry);
    // The unpacked length the entry states.
    int64_t size() const { return size_; }
    // Bytes read, 0 at the end, -1 once the entry's data is found damaged
    // (the bytes before the damage were read as they are).
    int64_t read(uint8_t* out, size_t count);
    // The new position; -1, and the position kept, for one before the start.
    // A position past the end reads nothing.
    int64_t seek(int64_t offset, platform::File::Origin origin);

private:
    ArchiveSource source_;
    int64_t size_ = 0;
    int64_t position_ = 0;
    std::unique_ptr<LzoStreamUnpacker> unpacker_;
};
