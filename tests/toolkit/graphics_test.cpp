// The clip stack, text alignment, font selection, the default font and images.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "debug_capture.h"
#include "fake_image.h"
#include "fixed_font.h"
#include "recording_graphics.h"
#include "text.h"
#include "toolkit/defaultfont.h"
#include "toolkit/exception.h"
#include "toolkit/image.h"

namespace {

using lmt::test::DebugCapture;
using lmt::test::FakeImage;
using lmt::test::FakeImageLoader;
using lmt::test::FixedFont;
using lmt::test::RecordingGraphics;
using lmt::test::text;

// Checks the clipped rectangle and its origin; the origin can differ from the rectangle's corner
// when an edge was cut.
void expectClip(const lmt::ClipRectangle& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t ox, int32_t oy) {
    EXPECT_EQ(c.x, x);
    EXPECT_EQ(c.y, y);
    EXPECT_EQ(c.width, w);
    EXPECT_EQ(c.height, h);
    EXPECT_EQ(c.originX, ox);
    EXPECT_EQ(c.originY, oy);
}

TEST(ClipStackTest, PushOnTopOfTable) {
    // Each case pushes onto a stack holding (10, 10, 100, 50) with offsets (10, 10).
    struct Case {
        const char* what;
        lmt::Rectangle area;
        lmt::ClipRectangle expected;
        bool visible;
    };
    // The area is relative to the top's origin (10,10), and the result is cut to 10..110 by
    // 10..60, while the origin keeps the uncut position. For "left of the top", x -5+10 = 5 is
    // moved in to 10 and the width drops to 20-5 = 15, but originX stays 5. For "cut at the
    // bottom", 45+10 = 55 leaves a height of 60-55 = 5.
    const Case cases[] = {
        {"inside", {5, 5, 20, 20}, {15, 15, 20, 20, 15, 15}, true},
        {"beyond the right edge", {200, 0, 10, 10}, {210, 10, 0, 10, 210, 10}, false},
        {"left of the top: the edge moves in, the width shrinks", {-5, 0, 20, 10}, {10, 10, 15, 10, 5, 10}, true},
        {"above the top", {0, -8, 10, 20}, {10, 10, 10, 12, 10, 2}, true},
        {"over both edges of the top", {-20, -20, 300, 300}, {10, 10, 100, 50, -10, -10}, true},
        {"wholly left of the top", {-30, 0, 20, 10}, {10, 10, 0, 10, -20, 10}, false},
        {"cut at the right", {90, 0, 20, 10}, {100, 10, 10, 10, 100, 10}, true},
        {"cut at the bottom", {0, 45, 10, 10}, {10, 55, 10, 5, 10, 55}, true},
        {"negative width pushes all zeros", {0, 0, -1, 10}, {0, 0, 0, 0, 0, 0}, true},
        {"negative height pushes all zeros", {0, 0, 10, -1}, {0, 0, 0, 0, 0, 0}, true},
        {"zero size is not visible", {0, 0, 0, 0}, {10, 10, 0, 0, 10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGraphics g;
        ASSERT_TRUE(g.pushClipArea(lmt::Rectangle(10, 10, 100, 50)));
        // The result says whether any area is left to draw in.
        EXPECT_EQ(g.pushClipArea(c.area), c.visible);
        const lmt::ClipRectangle& e = c.expected;
        expectClip(g.getCurrentClipArea(), e.x, e.y, e.width, e.height, e.originX, e.originY);
    }
}

// The first push has nothing to cut against, so its origin is its own corner. Nesting adds up:
// 15+1 = 16 and 15+2 = 17. Two pops return to the first area.
TEST(ClipStackTest, FirstPushIsTakenAsItStands) {
    RecordingGraphics g;
    EXPECT_TRUE(g.pushClipArea(lmt::Rectangle(10, 10, 100, 50)));
    expectClip(g.getCurrentClipArea(), 10, 10, 100, 50, 10, 10);
    EXPECT_TRUE(g.pushClipArea(lmt::Rectangle(5, 5, 20, 20)));
    expectClip(g.getCurrentClipArea(), 15, 15, 20, 20, 15, 15);
    // Nested offsets add up through the stack.
    EXPECT_TRUE(g.pushClipArea(lmt::Rectangle(1, 2, 3, 4)));
    expectClip(g.getCurrentClipArea(), 16, 17, 3, 4, 16, 17);
    g.popClipArea();
    g.popClipArea();
    expectClip(g.getCurrentClipArea(), 10, 10, 100, 50, 10, 10);
}

// Popping an empty stack throws and also writes the message to the debug output. Reading the empty
// stack throws without writing anything.
TEST(ClipStackTest, EmptyStackErrors) {
    DebugCapture debug;
    RecordingGraphics g;
    try {
        g.popClipArea();
        FAIL() << "pop of an empty stack must throw";
    } catch (const lmt::Exception& e) {
        EXPECT_EQ(text(e.getMessage()), "Tried to pop clip area from empty stack.");
        EXPECT_EQ(text(e.getFunction()), "?");
        EXPECT_EQ(text(e.getFilename()), "graphics");
        EXPECT_GT(e.getLine(), 0);
    }
    EXPECT_EQ(debug.text(), "Tried to pop clip area from empty stack.\n");

    debug.clear();
    try {
        g.getCurrentClipArea();
        FAIL() << "reading an empty stack must throw";
    } catch (const lmt::Exception& e) {
        EXPECT_EQ(text(e.getMessage()), "The clip area stack is empty.");
        EXPECT_EQ(text(e.getFilename()), "graphics");
    }
    EXPECT_EQ(debug.text(), "");
}

// Alignment 0 keeps x. Alignment 1 centres at 100 - 21/2 = 90 with integer division. Alignment 2
// ends the text at x: 100 - 21 = 79.
TEST(GraphicsTextTest, AlignmentTable) {
    struct Case {
        int32_t alignment;
        int32_t expectedX;
    };
    // "abc" is 21 pixels wide in the 7-pixel test font.
    const Case cases[] = {{0, 100}, {1, 90}, {2, 79}};
    for (const Case& c : cases) {
        RecordingGraphics g;
        FixedFont font;
        g.setFont(&font);
        g.drawText(RtString("abc"), 100, 4, c.alignment);
        ASSERT_EQ(g.drawn().size(), 1u);
        EXPECT_EQ(g.drawn()[0], "drawText " + std::to_string(c.expectedX) + " 4 \"abc\"") << c.alignment;
    }
}

// The width becomes 8*21/7 = 24, so centring gives 100-12 = 88 and right alignment gives 100-24 =
// 76.
TEST(GraphicsTextTest, EightPixelFontCentresAndRightAligns) {
    // An 8-pixel monospaced font: 3 bytes at x = 100 centre at 88, right at 76.
    class EightFont : public FixedFont {
    public:
        int32_t getWidth(const RtString& t) const override { return 8 * lmt::test::FixedFont::getWidth(t) / 7; }
    } font;
    RecordingGraphics g;
    g.setFont(&font);
    g.drawText(RtString("abc"), 100, 0, 1);
    g.drawText(RtString("abc"), 100, 0, 2);
    EXPECT_EQ(g.drawn(), (std::vector<std::string>{"drawText 88 0 \"abc\"", "drawText 76 0 \"abc\""}));
}

// Without a font, drawText throws and writes to the debug output. Alignments outside 0..2 throw
// "Unknown alignment." without writing anything, and none of the three calls draws anything.
TEST(GraphicsTextTest, Errors) {
    DebugCapture debug;
    RecordingGraphics g;
    try {
        g.drawText(RtString("x"), 0, 0, 0);
        FAIL() << "no font must throw";
    } catch (const lmt::Exception& e) {
        EXPECT_EQ(text(e.getMessage()), "No font set.");
        EXPECT_EQ(text(e.getFilename()), "graphics");
    }
    EXPECT_EQ(debug.text(), "No font set.\n");

    FixedFont font;
    g.setFont(&font);
    debug.clear();
    for (int32_t alignment : {-1, 3}) {
        try {
            g.drawText(RtString("x"), 0, 0, alignment);
            FAIL() << "alignment " << alignment << " must throw";
        } catch (const lmt::Exception& e) {
            EXPECT_EQ(text(e.getMessage()), "Unknown alignment.");
        }
    }
    EXPECT_EQ(debug.text(), "");
    EXPECT_TRUE(g.drawn().empty());
}

// With 7 pixels a byte the index is x/7 + 1, kept between 0 and the length: x = 6 gives 1, 7 gives
// 2 and 20 gives 3. Any x of 21 or more gives 4, a negative x gives 0, and an empty string gives
// 0.
TEST(FontTest, StringIndexAtUsesTheFontsWidths) {
    FixedFont font;  // 7 pixels a byte
    const RtString abcd("abcd");
    struct Case {
        int32_t x;
        int32_t index;
    };
    const Case cases[] = {{-1, 0}, {0, 1}, {6, 1}, {7, 2}, {20, 3}, {21, 4}, {27, 4}, {28, 4}, {500, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(font.getStringIndexAt(abcd, c.x), c.index) << c.x;
    }
    EXPECT_EQ(font.getStringIndexAt(RtString(""), 5), 0);
}

// The index is one of characters: the two bytes of the u-umlaut are one.
TEST(FontTest, StringIndexCountsUtf8Characters) {
    FixedFont fixed;  // 7 pixels a character
    lmt::DefaultFont builtIn;  // 8
    const RtString name("J\xC3\xBCrgen");  // 6 characters in 7 bytes
    struct Case {
        const lmt::Font& font;
        int32_t x;
        int32_t index;
    };
    const Case cases[] = {{fixed, 6, 1}, {fixed, 7, 2}, {fixed, 15, 3}, {fixed, 41, 6}, {fixed, 42, 6},
                          {builtIn, 15, 1}, {builtIn, 16, 2}, {builtIn, 47, 5}, {builtIn, 49, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.font.getStringIndexAt(name, c.x), c.index) << c.font.getWidth(name) << " " << c.x;
    }
    EXPECT_EQ(fixed.getWidth(name), 42);
    EXPECT_EQ(builtIn.getWidth(name), 48);
    // A byte that starts no character is a character of its own.
    EXPECT_EQ(builtIn.getWidth(RtString("J\xFCrgen")), 48);
}

// drawGlyph still returns the 8-pixel advance, yet nothing reaches the recording graphics.
TEST(DefaultFontTest, DrawingWithoutAWindowIsHarmless) {
    // Text goes to the runtime's text command, which draws nothing before a window exists.
    lmt::DefaultFont font;
    RecordingGraphics g;
    font.drawString(&g, RtString("hi"), 3, 4);
    EXPECT_EQ(font.drawGlyph(&g, 'A', 5, 6), 8);
    EXPECT_TRUE(g.calls.empty());
}

// The recorded size is the image's own 30x20, and the call keeps the image's pointer. A null image
// adds no call.
TEST(ImageTest, DrawImageAtAPointUsesThePointAndTheImageSize) {
    RecordingGraphics g;
    const FakeImage image(30, 20);
    g.drawImage(&image, 7, 9);
    ASSERT_EQ(g.drawn(), (std::vector<std::string>{"drawImage 7 9 30 20"}));
    EXPECT_EQ(g.calls.back().image, &image);
    g.drawImage(nullptr, 1, 1);
    EXPECT_EQ(g.drawn().size(), 1u);
}

// The loader is static state. It is cleared right after the load, before the ASSERT that could
// return early, so the local loader is never left installed.
TEST(ImageTest, LoadGoesThroughTheLoader) {
    lmt::Image::setImageLoader(nullptr);
    try {
        lmt::Image::load(RtString("a.png"), true);
        FAIL() << "loading without a loader must throw";
    } catch (const lmt::Exception& e) {
        EXPECT_EQ(text(e.getMessage()), "Trying to load an image but no image loader is set.");
        EXPECT_EQ(text(e.getFilename()), "image");
    }

    FakeImageLoader loader;
    lmt::Image::setImageLoader(&loader);
    EXPECT_EQ(lmt::Image::getImageLoader(), &loader);
    std::unique_ptr<lmt::Image> image(lmt::Image::load(RtString("Media/logo.bmp"), false));
    lmt::Image::setImageLoader(nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 16);
    EXPECT_EQ(image->getHeight(), 12);
    // The false argument leaves the loaded image unconverted, and the loader records the path it
    // was given.
    EXPECT_FALSE(static_cast<FakeImage*>(image.get())->converted);
    EXPECT_EQ(loader.loaded, (std::vector<std::string>{"Media/logo.bmp"}));
}

}  // namespace
