// tools/pack: what the archive at the end of a file holds.
#pragma once

#include <functional>   // Required for: std::function
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view

// Takes the listing a piece at a time, so that a directory of millions of
// entries is never held as one text.
using ListingOutput = std::function<void(std::string_view)>;

// One line per entry in stored order (unpacked size, packed size, name with
// its control bytes escaped; an entry that an earlier one of the same name
// hides is marked), then the count. False with a message when the file ends
// in no archive the runtime can read; a damaged directory is listed as far
// as it goes and fails too.
bool listArchive(const std::string& path, const ListingOutput& output, std::string& error);
