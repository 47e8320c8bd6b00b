// Text lines as the INI loader and the line cache read them, from a disk file
// and from a memory block alike: a byte-order mark at the start is no text,
// and a line of more than 1023 bytes keeps its first 1023 while its rest is
// never read as a line.
#include "runtime/files/text_line_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/files/disk_or_memory.h"

namespace {

const std::string kMark = "\xEF\xBB\xBF";

struct Read {
    std::vector<std::string> lines;
    int32_t cutLines = 0;
    int32_t firstCutLine = 0;
    bool operator==(const Read&) const = default;
};

void PrintTo(const Read& read, std::ostream* out) {
    *out << read.lines.size() << " lines, " << read.cutLines << " cut from " << read.firstCutLine << ":";
    for (const std::string& line : read.lines) *out << " [" << line.size() << " bytes: " << line.substr(0, 20) << "]";
}

class TextLineReaderTest : public DiskOrMemoryTest {
protected:
    Read readAll(const std::string& contents) {
        FileStream stream;
        openContents(stream, contents);
        TextLineReader reader(stream);
        Read read;
        std::array<char, kLineBufferSize> line{};
        while (reader.next(line)) read.lines.emplace_back(line.data(), strnlen(line.data(), line.size()));
        read.cutLines = reader.cutLines();
        read.firstCutLine = reader.firstCutLine();
        return read;
    }
};

TEST_P(TextLineReaderTest, AByteOrderMarkAtTheStartIsSkipped) {
    struct Case {
        const char* what;
        std::string contents;
        std::vector<std::string> lines;
    };
    const Case table[] = {
        {"mark and CRLF", kMark + "[items]\r\nitem1=Sword\r\n", {"[items]", "item1=Sword"}},
        {"mark alone", kMark, {}},
        {"mark and an empty line", kMark + "\n", {""}},
        {"a second mark is text", kMark + kMark + "a\n", {kMark + "a"}},
        {"a mark on the second line is text", "a\n" + kMark + "b\n", {"a", kMark + "b"}},
        {"two bytes of a mark are text", "\xEF\xBB[s]\n", {"\xEF\xBB[s]"}},
        {"shorter than a mark", "ab", {"ab"}},
        {"no mark", "[s]\r\n", {"[s]"}},
        // The mark is not part of the line: 1023 bytes after it still fit.
        {"mark and a full line", kMark + std::string(1023, 'x') + "\r\nnext", {std::string(1023, 'x'), "next"}},
    };
    for (const Case& c : table) EXPECT_EQ(readAll(c.contents).lines, c.lines) << c.what;
}

TEST_P(TextLineReaderTest, TheRestOfALongLineIsSkipped) {
    const std::string cutDescription = "desc=" + std::string(1018, 'd');  // 1023 bytes
    struct Case {
        const char* what;
        std::string contents;
        Read read;
    };
    const Case cases[] = {
        {"1023 bytes fit", std::string(1023, 'a') + "\r\nb\r\n", {{std::string(1023, 'a'), "b"}, 0, 0}},
        {"1024 bytes are cut", std::string(1024, 'a') + "\nb\n", {{std::string(1023, 'a'), "b"}, 1, 1}},
        {"a tail that looks like a key", "[items]\r\n" + cutDescription + "item1=Cursed\r\nitem1=Sword\r\n",
         {{"[items]", cutDescription, "item1=Sword"}, 1, 2}},
        {"the CR falls at the cut", std::string(1024, 'a') + "\r\nb", {{std::string(1023, 'a'), "b"}, 1, 1}},
        {"100 KB in one line", "a\n" + std::string(100000, 'z') + "\nb\n", {{"a", std::string(1023, 'z'), "b"}, 1, 2}},
        {"the last line, without a break", "a\n" + std::string(5000, 'z'), {{"a", std::string(1023, 'z')}, 1, 2}},
        {"lines of blanks are lines", std::string(2048, ' ') + "\n\n" + std::string(3000, '\t') + "\nend",
         {{std::string(1023, ' '), "", std::string(1023, '\t'), "end"}, 2, 1}},
        {"a mark does not count", kMark + std::string(1023, 'm') + "\n", {{std::string(1023, 'm')}, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(readAll(c.contents), c.read) << c.what;
}

INSTANTIATE_TEST_SUITE_P(DiskAndMemory, TextLineReaderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

// The stream's own reading hands out a long line in pieces and says which
// piece goes on; the file channels read lines this way.
TEST(ReadLineCut, TheStreamSaysWhenALineGoesOn) {
    MemoryBlock block = registerMemoryBlock(toBytes(std::string(2100, 'p') + "\nq"));
    FileStream stream;
    ASSERT_TRUE(stream.openRead(memoryFileName(block).c_str()));
    std::array<char, kLineBufferSize> line{};
    std::vector<std::pair<size_t, bool>> pieces;
    bool cut = false;
    while (stream.readLine(line, &cut)) pieces.emplace_back(strnlen(line.data(), line.size()), cut);
    EXPECT_EQ(pieces, (std::vector<std::pair<size_t, bool>>{{1023, true}, {1023, true}, {54, false}, {1, false}}));
}

}  // namespace
