// files: what the files library keeps for the running program, held in the
// runtime's tables so that a reset of the runtime forgets it (and closes what
// is open).
#pragma once

#include <array>  // Required for: std::array

#include "runtime/files/file_channels.h"
#include "runtime/files/file_stream.h"
#include "runtime/files/ini_file.h"
#include "runtime/files/line_file_cache.h"

struct FilesTables {
    std::array<FileStream, kFileChannelCount> channels;  // all closed at start
    IniFile ini;
    LineFileCache lineCache;
};

// The files library's tables, made on first use.
FilesTables& filesTables();
