/*
 * Checks escapeControlBytes: ASCII control bytes, C1 controls encoded in UTF-8, and bytes of
 * malformed UTF-8 each become \x and two upper-case hex digits, while printable ASCII, backslashes
 * and well-formed multi-byte characters pass through unchanged.
 */
#include "runtime/files/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, ControlBytesAndBrokenUtf8AreEscapedTheRestStays) {
    struct Case {
        std::string text;
        std::string printed;
    };
    const Case cases[] = {
        {"plain.png", "plain.png"},
        {"back\\slash and caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE", "back\\slash and caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE"},
        {"a\nb\rc\td\x1B[2J\x7F", "a\\x0Ab\\x0Dc\\x09d\\x1B[2J\\x7F"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"csi \xC2\x9B" "31m, nel \xC2\x85", "csi \\xC2\\x9B31m, nel \\xC2\\x85"},  // C1 controls as UTF-8
        {"lone \x9B, cut \xE2\x82, over-long \xC0\xAF", "lone \\x9B, cut \\xE2\\x82, over-long \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80 end", "surrogate \\xED\\xA0\\x80 end"},
    };
    // The expected form is also the failure message, so a failing case prints readably.
    for (const Case& c : cases) EXPECT_EQ(escapeControlBytes(c.text), c.printed) << c.printed;
}

}  // namespace
