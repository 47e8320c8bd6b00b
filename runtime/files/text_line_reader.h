// files: the lines of a text file as the INI loader and the line cache read
// them. A leading UTF-8 byte-order mark is not text; a line of more than 1023
// bytes keeps its first 1023 and the rest of it is skipped, never read as a
// line of its own.
#pragma once

#include <cstdint>  // Required for: int32_t
#include <span>     // Required for: std::span

#include "runtime/files/file_stream.h"

class TextLineReader {
public:
    // The stream is read from where it stands; at its start a byte-order mark is skipped.
    explicit TextLineReader(FileStream& stream);

    // The next line without its line break; false when no byte is left.
    bool next(std::span<char, kLineBufferSize> line);

    // How many lines were cut, and the number (from 1) of the first of them; 0 when none.
    int32_t cutLines() const { return cutLines_; }
    int32_t firstCutLine() const { return firstCutLine_; }

private:
    FileStream& stream_;
    int32_t linesRead_ = 0;
    int32_t cutLines_ = 0;
    int32_t firstCutLine_ = 0;
};
