// files: line reading over FileStream for text files; keeps nothing of a
// line's cut-off rest.
#include "runtime/files/text_line_reader.h"

#include <array>    // Required for: std::array
#include <cstring>  // Required for: memcmp

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

TextLineReader::TextLineReader(FileStream& stream) : stream_(stream) {
    if (stream_.position() != 0 || stream_.size() < 3) return;
    char start[3] = {};
    if (!stream_.read(start, 3) || memcmp(start, kByteOrderMark, 3) != 0) stream_.seek(0, FileStream::Origin::Begin);
}

bool TextLineReader::next(std::span<char, kLineBufferSize> line) {
    bool cut = false;
    if (!stream_.readLine(line, &cut)) return false;
    ++linesRead_;
    if (!cut) return true;
    if (cutLines_++ == 0) firstCutLine_ = linesRead_;
    std::array<char, kLineBufferSize> rest{};
    while (cut && stream_.readLine(rest, &cut)) {
    }
    return true;
}
