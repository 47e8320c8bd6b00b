// The text-line input's editor alone: typing, Backspace, Enter and the cursor.
#include <gtest/gtest.h>

#include <string>

#include "runtime/input/text_line_editor.h"

namespace {

TEST(TextLineEditorTest, TypingBackspaceAndEnter) {
    TextLineEditor editor(RtString("ab"));
    EXPECT_TRUE(editor.feed('c'));
    EXPECT_TRUE(editor.feed(8));
    EXPECT_TRUE(editor.feed(8));
    EXPECT_STREQ(editor.text.data, "a");
    EXPECT_TRUE(editor.feed(8));
    EXPECT_TRUE(editor.feed(8));  // on an empty line: nothing
    EXPECT_STREQ(editor.text.data, "");
    EXPECT_FALSE(editor.feed(10));
}

TEST(TextLineEditorTest, TypedTextIsStoredAsUtf8AndBackspaceTakesWholeLetters) {
    TextLineEditor editor(RtString("caf\xBF"));  // text of an 8-bit code page
    EXPECT_TRUE(editor.feed(8));
    EXPECT_STREQ(editor.text.data, "caf") << "one byte of code-page text";
    EXPECT_TRUE(editor.feed(0, "A\xC3\xA9" "B\xE2\x82\xAC" "C\xF0\x9F\x98\x80"));
    EXPECT_STREQ(editor.text.data, "cafA\xC3\xA9" "B\xE2\x82\xAC" "C\xF0\x9F\x98\x80");
    struct Step {
        const char* left;
    };
    for (const Step step : {Step{"cafA\xC3\xA9" "B\xE2\x82\xAC" "C"}, {"cafA\xC3\xA9" "B\xE2\x82\xAC"},
                            {"cafA\xC3\xA9" "B"}, {"cafA\xC3\xA9"}, {"cafA"}}) {
        EXPECT_TRUE(editor.feed(8));
        EXPECT_STREQ(editor.text.data, step.left);
    }
    EXPECT_TRUE(editor.feed(8, "\xE2\x82\xAC"));  // typed, then erased in one frame
    EXPECT_STREQ(editor.text.data, "cafA");
    EXPECT_FALSE(editor.feed(10, "!")) << "text typed before Enter still counts";
    EXPECT_STREQ(editor.text.data, "cafA!");
}

// Backspace takes the last character as the text is drawn: a sequence that
// is no character (overlong, a surrogate, past U+10FFFF, cut short) is as
// many characters as it has bytes, and loses one.
TEST(TextLineEditorTest, BackspaceTakesOneByteOfWhatIsNoCharacter) {
    const struct {
        const char* name;
        const char* text;
        const char* left;
    } cases[] = {
        {"overlong two bytes", "a\xC0\xAF", "a\xC0"},
        {"overlong three bytes", "a\xE0\x80\x80", "a\xE0\x80"},
        {"surrogate", "a\xED\xA0\x80", "a\xED\xA0"},
        {"past U+10FFFF", "a\xF4\x90\x80\x80", "a\xF4\x90\x80"},
        {"a letter followed by a stray continuation", "a\xC3\xA9\xA9", "a\xC3\xA9"},
        {"continuations alone", "\x80\x80\x80\x80\x80", "\x80\x80\x80\x80"},
        {"a whole four-byte character", "a\xF0\x9F\x98\x80", "a"},
    };
    for (const auto& c : cases) {
        TextLineEditor editor{RtString(c.text)};
        EXPECT_TRUE(editor.feed(8));
        EXPECT_STREQ(editor.text.data, c.left) << c.name;
    }
}

TEST(TextLineEditorTest, CursorBlinksEveryTwentyOneIdleFrames) {
    TextLineEditor editor(RtString("x"));
    std::string shown;
    for (int frame = 1; frame <= 63; ++frame) {
        editor.feed(0);
        shown += editor.cursorShown ? '1' : '0';
    }
    EXPECT_EQ(shown, std::string(20, '0') + std::string(21, '1') + std::string(21, '0') + "1");
    EXPECT_STREQ(editor.display().data, "x_");
    editor.feed('y');  // a typed character leaves the count alone
    EXPECT_EQ(editor.idleFrames, 0);
    EXPECT_STREQ(editor.text.data, "xy");
}

}  // namespace
