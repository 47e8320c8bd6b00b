// UTF-8 characters: valid sequences are one character, anything else one byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/utf8.h"

namespace {

// Each case gives the bytes utf8Character should take from the front and the code point it
// reports; every invalid form takes one byte, reported as that byte's own value.
TEST(Utf8, FirstCharacterOfText) {
    const struct {
        const char* name;
        std::string text;
        size_t bytes;
        uint32_t codePoint;
    } cases[] = {
        {"ASCII", "Ab", 1, 'A'},
        {"two bytes", "\xC3\xBC" "x", 2, 0xFC},
        {"three bytes", "\xE2\x82\xAC", 3, 0x20AC},
        {"four bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
        {"a Latin-1 byte alone", "\xFC" "x", 1, 0xFC},
        {"a lone continuation", "\x80", 1, 0x80},
        {"cut short", "\xE2\x82", 1, 0xE2},
        {"continuation missing", "\xC3" "A", 1, 0xC3},
        {"overlong", "\xC0\xAF", 1, 0xC0},
        {"overlong three bytes", "\xE0\x80\xAF", 1, 0xE0},
        {"surrogate", "\xED\xA0\x80", 1, 0xED},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 1, 0xF4},
    };
    for (const auto& c : cases) {
        uint32_t codePoint = 0;
        EXPECT_EQ(utf8Character(c.text.data(), c.text.size(), codePoint), c.bytes) << c.name;
        EXPECT_EQ(codePoint, c.codePoint) << c.name;
    }
}

TEST(Utf8, CountsAndOffsetsWalkWholeCharacters) {
    // Characters start at bytes 0 (J), 1 (the two-byte letter), 3 (r) and so on, 8 (the three-byte
    // sign), 11 (the stray byte) and 12 (!), which gives the offsets below.
    const std::string text = "J\xC3\xBCrgen \xE2\x82\xAC\xFF!";  // 10 characters in 13 bytes
    EXPECT_EQ(utf8Count(text.data(), text.size()), 10u);
    EXPECT_EQ(utf8Offset(text.data(), text.size(), 0), 0u);
    EXPECT_EQ(utf8Offset(text.data(), text.size(), 2), 3u);
    EXPECT_EQ(utf8Offset(text.data(), text.size(), 8), 11u);
    EXPECT_EQ(utf8Offset(text.data(), text.size(), 9), 12u);
    // An index past the last character clamps to the byte size.
    EXPECT_EQ(utf8Offset(text.data(), text.size(), 50), text.size());
    EXPECT_EQ(utf8Count("", 0), 0u);
}

// Stepping back and placing a caret agree with the walk from the start.
TEST(Utf8, LastCharacterAndCaretAgreeWithTheWalkFromTheStart) {
    // Each text mixes valid sequences with the invalid forms of the first test, which stepping
    // back must split just as the forward walk does.
    const std::string texts[] = {"J\xC3\xBCrgen \xE2\x82\xAC\xFF!", "\xE2\x82x\xAC\xAC", "a\xE0\x80\x80",
                                 "\xF0\x9F\x98\x80\x80", "\xC3\xA9\xA9", "\x80\x80\x80\x80\x80\x80",
                                 "\xED\xA0\x80\xF4\x90\x80\x80", "\xF0\x9F\x98", "\xC3"};
    for (const std::string& t : texts) {
        SCOPED_TRACE(::testing::PrintToString(t));
        std::vector<size_t> starts;  // where each character begins, walking from the start
        uint32_t codePoint = 0;
        // Each call takes at least one byte, as the first test's cases show, so this walk ends and
        // records every character start.
        for (size_t at = 0; at < t.size(); at += utf8Character(t.data() + at, t.size() - at, codePoint)) {
            starts.push_back(at);
        }
        for (size_t length = 1; length <= t.size(); ++length) {
            // The prefix's last character, as the prefix itself is walked.
            const size_t count = utf8Count(t.data(), length);
            // The last character's length is the prefix length minus where that character starts:
            // for the first text's first two bytes the count is 2, the last starts at 1, so the
            // cut lead byte stands alone as 1.
            EXPECT_EQ(utf8LastCharacter(t.data(), length), length - utf8Offset(t.data(), length, count - 1))
                << "length " << length;
        }
        for (size_t offset = 0; offset <= t.size(); ++offset) {
            size_t before = 0;
            while (before < starts.size() && starts[before] < offset) ++before;
            EXPECT_EQ(utf8CharactersBefore(t.data(), t.size(), offset), before) << "offset " << offset;
        }
    }
}

TEST(Utf8, EncodesEveryLengthAndReplacesWhatIsNoCharacter) {
    // The values sit on each side of every point where the encoded length grows, up to the highest
    // code point, and each must decode back over exactly its own bytes.
    for (uint32_t codePoint : {0x41u, 0xFCu, 0x7FFu, 0x800u, 0x20ACu, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        const std::string bytes = utf8Encode(codePoint);
        uint32_t back = 0;
        EXPECT_EQ(utf8Character(bytes.data(), bytes.size(), back), bytes.size()) << codePoint;
        EXPECT_EQ(back, codePoint);
    }
    // A surrogate and a value past the range both come out as the same three bytes, not an
    // encoding of their own.
    EXPECT_EQ(utf8Encode(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8Encode(0x110000), "\xEF\xBF\xBD");
}

}  // namespace
