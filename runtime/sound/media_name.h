// sound: what music and movies are played from.
#pragma once

#include <optional>  // Required for: std::optional
#include <string>    // Required for: std::string
#include <utility>   // Required for: std::move

#include "runtime/files/resource_archive.h"

// A file or a "mem://" block, or an entry of a packed archive, which is
// read through a stream that unpacks it as it goes.
struct MediaName {
    MediaName() = default;
    MediaName(std::string file) : path(std::move(file)) {}  // NOLINT: a plain path names the file
    MediaName(const char* file) : path(file) {}             // NOLINT: so does a C string
    MediaName(std::string asked, ArchiveEntryRef packed) : path(std::move(asked)), entry(std::move(packed)) {}
    std::string path;  // for an entry, the name it was asked for by
    std::optional<ArchiveEntryRef> entry;
};
