// FileStream::readLine and the text-file reading over it, over arbitrary
// bytes: every line terminated, the stream always moving forward, a cut line
// never followed by its rest.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/files/file_stream.h"
#include "runtime/files/text_line_reader.h"

namespace {

// Lines of the data as the physical lines (LF-separated) count them.
int32_t physicalLines(const uint8_t* data, size_t size) {
    int32_t lines = 0;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n' ? 1 : 0;
    return size > 0 && data[size - 1] != '\n' ? lines + 1 : lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryBlock block = registerMemoryBlock(std::vector<uint8_t>(data, data + size));
    std::array<char, kLineBufferSize> line{};
    {
        FileStream stream;
        if (!stream.openRead(memoryFileName(block).c_str())) return 0;
        int32_t before = stream.position();
        bool cut = false;
        while (stream.readLine(line, &cut)) {
            if (memchr(line.data(), 0, line.size()) == nullptr || stream.position() <= before) abort();
            // A cut line's rest is the next piece: bytes of it are left.
            if (cut && stream.position() >= static_cast<int32_t>(size)) abort();
            before = stream.position();
        }
    }
    FileStream stream;
    if (!stream.openRead(memoryFileName(block).c_str())) return 0;
    TextLineReader reader(stream);
    int32_t lines = 0;
    while (reader.next(line)) {
        if (memchr(line.data(), 0, line.size()) == nullptr) abort();
        ++lines;
    }
    // Each physical line is one line, however long: a rest is never a line.
    if (lines != physicalLines(data, size) - (size == 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 1 : 0)) abort();
    if (reader.cutLines() > lines || (reader.cutLines() > 0) != (reader.firstCutLine() > 0)) abort();
    return 0;
}
