// tools/pack: the files an archive will hold, gathered from the files and
// folders named on the command line, each under its entry name.
#pragma once

#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

#include "runtime/platform/files.h"

struct PackInput {
    std::string path;       // where the file is read from
    std::string entryName;  // its base name: the runtime looks entries up by base name only
    // For a file found in a folder: the folder's real path, which the file
    // read must still lie below; "" for a file named itself.
    std::string within;
};

// The files named and every file below the folders named, the files of a
// folder in the order of their paths. A file that is the same as leaveOut
// (the archive being written, or the program it goes into) is left out.
// False with a message when a path is missing or not a regular file or
// folder, when a name cannot be found as an entry, or when two files would
// share an entry name (names compare without regard to ASCII case, as the
// runtime's lookups do). Names in the message have their control bytes
// escaped as `list` prints them.
bool gatherPackInputs(const std::vector<std::string>& paths, const std::string& leaveOut,
                      std::vector<PackInput>& inputs, std::string& error);

// Opens a gathered input to read. A folder's file is checked again on the
// opened file itself: one no longer below its folder (a file or folder of
// its path swapped for a link since it was gathered) is refused, so what is
// read is what was checked. False with a message (names escaped) otherwise.
bool openPackInput(const PackInput& input, platform::File& file, std::string& error);
