/*
 * Unit tests of RtString. They cover the shared buffer used by every empty form, and the capacity
 * rule: 0 stays 0, while n bytes get ((n + 1) rounded down to 16) plus 16, so 15 gives 32. Other
 * tests cover exact and growth-rule assignment, appends from the string's own buffer, number text
 * that ignores the locale, raw buffer filling through getBuffer and updateLength, truncation,
 * clearing, moving, ASCII case changes and trimming of control bytes.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/core/rt_string.h"

namespace {

// Builds from length rather than stopping at a NUL, so any stray byte within the length is
// compared.
std::string text(const RtString& s) { return std::string(s.data, s.length); }

// A defaulted, an empty, a null and a copied string all point at one shared buffer with capacity 0
// and length 0.
TEST(RtStringEmpty, EveryEmptyFormSharesTheStaticBuffer) {
    const RtString defaulted;
    const RtString fromEmpty("");
    const RtString fromNull(static_cast<const char*>(nullptr));
    const RtString copied(defaulted);
    for (const RtString* s : {&defaulted, &fromEmpty, &fromNull, &copied}) {
        EXPECT_EQ(s->data, RtString::sharedEmpty());
        EXPECT_EQ(s->capacity, 0u);
        EXPECT_EQ(s->length, 0u);
    }
}

// By the rule ((n + 1) & ~15) + 16: 14 gives 15 & ~15 = 0, so 16; 63 gives 64, so 80; 259 gives
// 256 + 16 = 272.
TEST(RtStringGrowth, ReserveCapacities) {
    struct Case {
        uint32_t n;
        uint32_t capacity;
    };
    for (const Case c : {Case{0, 0}, {1, 16}, {14, 16}, {15, 32}, {31, 48}, {63, 80}, {259, 272}}) {
        RtString s;
        s.reserve(c.n, false);
        EXPECT_EQ(s.capacity, c.capacity) << "n = " << c.n;
        EXPECT_EQ(s.length, 0u);
        EXPECT_EQ(s.data[0], '\0');
    }
}

// The size for UINT32_MAX would wrap past 32 bits; the reserve must throw bad_alloc and keep
// "abc".
TEST(RtStringGrowth, ReserveThatWouldWrapThrowsInsteadOfShrinking) {
    RtString s("abc");
    EXPECT_THROW(s.reserve(UINT32_MAX, true), std::bad_alloc);
    EXPECT_EQ(text(s), "abc");
}

// 40 + 1 = 41 rounds down to 32, plus 16 gives 48. Dropping writes a NUL at the start but leaves
// the length at 3.
TEST(RtStringGrowth, ReserveKeepsOrDropsTheText) {
    RtString kept("abc");
    kept.reserve(40, true);
    EXPECT_EQ(text(kept), "abc");
    EXPECT_EQ(kept.capacity, 48u);

    RtString dropped("abc");
    dropped.reserve(40, false);
    EXPECT_EQ(dropped.data[0], '\0');
    EXPECT_EQ(dropped.length, 3u);  // the caller sets the length after writing
}

// 15 bytes need 16 with the NUL and still fit; the 16th byte needs 17, which moves the text to
// capacity 32.
TEST(RtStringGrowth, FifteenBytesFitSixteenTheSixteenthGrows) {
    RtString s("abcdefghijklmn");  // 14 bytes
    ASSERT_EQ(s.capacity, 16u);
    const char* before = s.data;
    s += "o";
    EXPECT_EQ(s.capacity, 16u);
    EXPECT_EQ(s.data, before);
    EXPECT_EQ(s.length, 15u);
    s += "p";
    EXPECT_EQ(s.capacity, 32u);
    EXPECT_EQ(text(s), "abcdefghijklmnop");
}

// Long strings grow into spare room they do not report: the capacity must
// still take every 16-byte step and the text survive each move.
TEST(RtStringGrowth, LongAppendsKeepTheCapacityStepsAndTheText) {
    RtString s;
    std::string mirror;
    for (int i = 0; mirror.size() < 70000; ++i) {
        const std::string piece = std::to_string(i) + (i % 7 == 0 ? "-a-longer-piece-of-text-" : ",");
        const uint32_t before = s.capacity;
        s += piece.c_str();
        mirror += piece;
        const auto length = static_cast<uint32_t>(mirror.size());
        // The capacity stays as it was while it holds length + 1; otherwise it must be the rule's
        // value for the new length.
        const uint32_t expected = before >= length + 1 ? before : ((length + 1) & ~15u) + 16;
        ASSERT_EQ(s.capacity, expected) << "length " << length;
        ASSERT_EQ(s.length, length);
        ASSERT_EQ(s.data[length], '\0');
    }
    EXPECT_EQ(text(s), mirror);
    // Appending the string to itself doubles 70000 bytes, which moves the buffer while it is still
    // the source.
    s += s;  // a self-append across a move
    EXPECT_EQ(text(s), mirror + mirror);
}

// Appends that end one byte short of the room allocated, then pass it: the
// capacity's step must not be reported beyond the room, nor written past it.
TEST(RtStringGrowth, AppendsAcrossTheRoomsEdgeStayInsideTheBuffer) {
    // The texts reach 256, 383, 385, 386, 766 and 767 bytes. After each append every byte of the
    // reported capacity past the NUL is written, so a capacity reported beyond the allocation is
    // overrun at the step that reported it.
    RtString s;
    std::string mirror;
    for (const size_t n : {256, 127, 2, 1, 380, 1}) {
        const std::string piece(n, static_cast<char>('a' + n % 26));
        s += piece.c_str();
        mirror += piece;
        ASSERT_EQ(text(s), mirror);
        std::memset(s.data + s.length + 1, '-', s.capacity - s.length - 1);  // the whole buffer is ours
    }
}

// 401 rounds down to 400, plus 16 gives 416. The kept and dropped forms must behave like a move
// even when the buffer grows where it is.
TEST(RtStringGrowth, GrowingInPlaceKeepsOrDropsTheTextLikeAMove) {
    RtString kept(std::string(300, 'k').c_str());
    kept.reserve(400, true);
    EXPECT_EQ(kept.capacity, 416u);
    EXPECT_EQ(text(kept), std::string(300, 'k'));

    RtString dropped(std::string(300, 'd').c_str());
    dropped.reserve(400, false);
    EXPECT_EQ(dropped.capacity, 416u);
    EXPECT_EQ(dropped.data[0], '\0');
    EXPECT_EQ(dropped.length, 300u);

    // A callee fills the whole reported buffer: the length stops before its last byte.
    RtString raw(std::string(300, 'r').c_str());
    char* buffer = raw.getBuffer(1000);
    // 1001 rounds down to 992, plus 16 gives 1008.
    ASSERT_EQ(raw.capacity, 1008u);
    std::memset(buffer, 'x', raw.capacity);
    raw.updateLength();
    EXPECT_EQ(raw.length, 1007u);
    EXPECT_EQ(raw.data[1007], '\0');
}

// Doubles print with at most ten significant digits and switch to an exponent beyond that, so 1/3
// gives ten 3s and 0.1f shows its float error. Doubles get capacity 80 and int32 values 16.
TEST(RtStringNumbers, TextOfNumbers) {
    struct Case {
        RtString value;
        const char* expected;
        uint32_t capacity;
    };
    const Case cases[] = {
        {RtString(5.0), "5", 80},
        {RtString(0.0), "0", 80},
        {RtString(-0.25), "-0.25", 80},
        {RtString(-2.0), "-2", 80},
        {RtString(0.5), "0.5", 80},
        {RtString(1.0 / 3.0), "0.3333333333", 80},
        {RtString(0.1f), "0.1000000015", 80},
        {RtString(1234567890.0), "1234567890", 80},
        {RtString(12345678901.0), "1.23456789e+10", 80},
        {RtString(1e20), "1e+20", 80},
        {RtString(1.5e-7), "1.5e-07", 80},
        {RtString(-1e-300), "-1e-300", 80},
        {RtString(0.0001), "0.0001", 80},
        {RtString(HUGE_VAL), "inf", 80},
        {RtString(-HUGE_VAL), "-inf", 80},
        {RtString(std::nan("")), "nan", 80},
        {RtString(0), "0", 16},
        {RtString(-100), "-100", 16},
        {RtString(INT32_MIN), "-2147483648", 16},
        {RtString(INT32_MAX), "2147483647", 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.value), c.expected);
        EXPECT_EQ(c.value.capacity, c.capacity) << c.expected;
        EXPECT_EQ(c.value.length, std::strlen(c.expected));
    }
}

// The locale is switched only if one of these decimal-comma locales is installed; it is restored
// before the checks, so a failing check does not leave it switched.
TEST(RtStringNumbers, TextIgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            switched = true;
            break;
        }
    }
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string number = text(RtString(2.5));
    const double value = RtString("2.5").toDouble();
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(number, "2.5");
    EXPECT_EQ(value, 2.5);
}

// assign takes exactly length + 1, here 4, while operator= takes the growth rule's 16. Both return
// to the shared buffer on an empty or null text.
TEST(RtStringAssign, ExactSizeAndGrowthRuleForms) {
    RtString exact;
    exact.assign("abc");
    EXPECT_EQ(exact.capacity, 4u);
    EXPECT_EQ(text(exact), "abc");

    RtString grown;
    grown = "abc";
    EXPECT_EQ(grown.capacity, 16u);
    EXPECT_EQ(text(grown), "abc");

    exact.assign("");
    EXPECT_EQ(exact.data, RtString::sharedEmpty());
    EXPECT_EQ(exact.capacity, 0u);
    grown = static_cast<const char*>(nullptr);
    EXPECT_EQ(grown.data, RtString::sharedEmpty());
}

// Both assignments read their source from the string's own buffer, and self-assignment through a
// reference must keep the text.
TEST(RtStringAssign, TextFromOwnBuffer) {
    RtString s("hello world");
    s.assign(s.data + 6);
    EXPECT_EQ(text(s), "world");
    RtString t("hello world");
    t = t.data + 6;
    EXPECT_EQ(text(t), "world");
    RtString u("self");
    RtString& same = u;
    u = same;
    EXPECT_EQ(text(u), "self");
}

// Empty and null appends change nothing; appending the string to itself doubles it.
TEST(RtStringAppend, AppendsAndSelfAppends) {
    RtString s;
    s += "ab";
    s += RtString("cd");
    s += "";
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(text(s), "abcd");
    s += s;
    EXPECT_EQ(text(s), "abcdabcd");
    // A pointer into the own buffer keeps the text it had at the call, even
    // when the append reallocates.
    RtString t("0123456789abcd");  // capacity 16
    // The 14 bytes plus the 4 of the tail need 19, past capacity 16, so the buffer moves while the
    // tail is being read.
    t += t.data + 10;
    EXPECT_EQ(text(t), "0123456789abcdabcd");
}

// The int, 0.5 and 0.1f are appended one after another with no separator.
TEST(RtStringAppend, NumbersAppendTheirText) {
    RtString s;
    s += -12;
    EXPECT_EQ(text(s), "-12");
    s += 0.5;
    s += 0.1f;
    EXPECT_EQ(text(s), "-120.50.1000000015");
}

// getBuffer(259) gives 272 by the rule. Nine copied bytes include the NUL, so the length is 8.
// Filling all 272 bytes makes updateLength stop at 271 and write the NUL there; a NUL at offset 0
// gives length 0.
TEST(RtStringRawBuffer, UpdateLengthStopsAtNulOrCapacity) {
    RtString s;
    char* buffer = s.getBuffer(259);
    EXPECT_EQ(s.capacity, 272u);
    std::memcpy(buffer, "/tmp/abc", 9);
    s.updateLength();
    EXPECT_EQ(s.length, 8u);
    EXPECT_EQ(text(s), "/tmp/abc");

    std::memset(s.data, 'x', s.capacity);
    s.updateLength();
    EXPECT_EQ(s.length, 271u);
    EXPECT_EQ(s.data[271], '\0');

    s.data[0] = '\0';
    s.updateLength();
    EXPECT_EQ(s.length, 0u);
}

// Even for zero bytes getBuffer gives a buffer of the string's own, so writing the NUL does not
// touch the shared one.
TEST(RtStringRawBuffer, ZeroBytesStillGivesAWritableBuffer) {
    RtString s;
    char* buffer = s.getBuffer(0);
    EXPECT_NE(buffer, RtString::sharedEmpty());
    buffer[0] = '\0';
    s.updateLength();
    EXPECT_EQ(s.length, 0u);
}

// len() counts up to the first NUL, while the length field keeps its 6.
TEST(RtStringRawBuffer, LenMeasuresUpToTheNul) {
    RtString s("abcdef");
    s.data[3] = '\0';
    EXPECT_EQ(s.len(), 3);
    EXPECT_EQ(s.length, 6u);
}

// -1, 16, 9 and 5 leave "hello"; 4 and 0 cut it. The capacity never changes, and truncating an
// empty string leaves the shared buffer.
TEST(RtStringTruncate, OnlyShortens) {
    struct Case {
        int32_t n;
        const char* expected;
    };
    for (const Case c : {Case{-1, "hello"}, {16, "hello"}, {9, "hello"}, {5, "hello"}, {4, "hell"}, {0, ""}}) {
        RtString s("hello");
        s.truncate(c.n);
        EXPECT_EQ(text(s), c.expected) << c.n;
        EXPECT_EQ(s.capacity, 16u);
    }
    RtString empty;
    empty.truncate(0);
    EXPECT_EQ(empty.data, RtString::sharedEmpty());
}

// After clear the string must still be usable for appends.
TEST(RtStringClear, ReturnsToTheSharedBuffer) {
    RtString s("abc");
    s.clear();
    EXPECT_EQ(s.data, RtString::sharedEmpty());
    EXPECT_EQ(s.capacity, 0u);
    s += "x";
    EXPECT_EQ(text(s), "x");
}

// The moved-from string holds the shared buffer and can be moved into again.
TEST(RtStringMove, MovedFromIsEmptyAndUsable) {
    RtString a("moved text");
    RtString b(std::move(a));
    EXPECT_EQ(text(b), "moved text");
    EXPECT_EQ(a.data, RtString::sharedEmpty());  // NOLINT(bugprone-use-after-move)
    a = std::move(b);
    EXPECT_EQ(text(a), "moved text");
}

// 0xE9 and the digit stay through both changes; only a to z and A to Z are switched.
TEST(RtStringCase, AsciiLettersOnly) {
    RtString s("ab1\xE9Z");
    s.toUpperInPlace();
    EXPECT_EQ(text(s), "AB1\xE9Z");
    s.toLowerInPlace();
    EXPECT_EQ(text(s), "ab1\xE9z");
}

// Only trailing bytes below 0x20 go: "\xFF\x7F\x01" loses just 0x01, and multibyte UTF-8 endings
// stay.
TEST(RtStringTrim, CutsOnlyControlBytes) {
    struct Case {
        const char* input;
        const char* expected;
    };
    for (const Case c : {Case{"line\r\n", "line"}, {"\r\n\t", ""}, {"caf\xE9", "caf\xE9"}, {"Zo\xC3\xAB\r", "Zo\xC3\xAB"},
                         {"\xE4\xB8\xAD", "\xE4\xB8\xAD"}, {"\xFF\x7F\x01", "\xFF\x7F"}, {"a b", "a b"},
                         {"x \x1F", "x "}, {"", ""}}) {
        RtString s(c.input);
        s.trimControlTail();
        EXPECT_EQ(text(s), c.expected);
        EXPECT_EQ(s.length, std::strlen(c.expected));
    }
}

}  // namespace
