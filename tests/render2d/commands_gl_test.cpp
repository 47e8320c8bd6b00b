// The 2D commands of the language over a real window: argument conversion,
// range checks and the error code of the loaders.
#include "gl_fixture.h"

#include "runtime/files/runtime_archives.h"
#include "runtime/render2d/image_files.h"
#include "runtime/render2d/render2d.h"

namespace {

class Commands : public GlDrawing {
protected:
    void SetUp() override {
        GlDrawing::SetUp();
        runtimeState().errorCode = 0;
        runtimeState().currentLine = 77;
        createMainArchive();  // no archive file: plain files only
    }
    void TearDown() override { runtimeState().engines.destroy(EngineSlot::MainArchive); }
    static std::string temp(const char* name) { return ::testing::TempDir() + name; }
};

// Font numbers are clamped to 0..31. 40 gives 31 and -2 gives 0, and the clamped number is both
// returned and made the current font.
TEST_F(Commands, FontNumbersAreClamped) {
    struct Case {
        int32_t asked, got;
    };
    for (const Case& c : {Case{40, 31}, Case{-2, 0}, Case{5, 5}}) {
        EXPECT_EQ(setFont(c.asked), c.got);
        EXPECT_EQ(runtimeState().currentFont, c.got);
    }
}

TEST_F(Commands, AFontThatCannotLoadBecomesTheBuiltInOne) {
    loadFont(RtString(""), 2);
    EXPECT_EQ(runtimeState().errorCode, 3);
    EXPECT_EQ(runtimeState().errorLine, 77);
    EXPECT_EQ(runtimeState().currentFont, 2);
    int32_t w = 0, h = 0;
    getFontSize(w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);

    // A missing file behaves the same way, and the number 99 is first clamped to 31, so font 31
    // gets the built-in cells.
    loadFont(RtString(temp("missing_font.png").c_str()), 99);
    EXPECT_EQ(runtimeState().errorCode, 3);
    EXPECT_EQ(runtimeState().currentFont, 31);
    EXPECT_EQ(r().getFontCharSize(31).width, 8);
}

TEST_F(Commands, LoadSpriteReportsMissingFilesAndEmptiesTheSprite) {
    // Sprite 20 starts filled, so the failed load below can be seen emptying it: its width drops
    // to 0.
    makeSprite(20, 2, 2, std::vector<uint32_t>(4, kOpaque | kRed));
    loadSprite(RtString(temp("no_such_sprite.bmp").c_str()), 20);
    EXPECT_EQ(runtimeState().errorCode, 3);
    int32_t w = -1, h = -1;
    getSpriteSize(20, w, h);
    EXPECT_EQ(w, 0);
    // Loading the sprite's own file succeeds and sets the error code back to 0.
    loadSprite(RtString(spritePath(20).c_str()), 20);
    EXPECT_EQ(runtimeState().errorCode, 0);
    double dw = 0, dh = 0;
    // The double overload takes 20.9 as sprite 20 and reports its 2-pixel width.
    getSpriteSize(20.9, dw, dh);
    EXPECT_EQ(dw, 2.0);
    // 70000 is outside the sprite numbers, so the load fails with error 3.
    loadSprite(RtString(spritePath(20).c_str()), 70000);
    EXPECT_EQ(runtimeState().errorCode, 3);
}

TEST_F(Commands, ZoomedSpritesGrowAboutTheirCentre) {
    makeSprite(21, 32, 32, std::vector<uint32_t>(32 * 32, kOpaque | kGreen));
    r().setSmoothing(0);
    // The zoom keeps the sprite's centre: a 32-pixel sprite at 100 has its centre at 116, and zoom
    // 2 turns the half-width 16 into 32, so it spans 84..147 on both axes.
    drawSpriteZoomed(21, 100, 100, 2.0, 2.0);
    EXPECT_EQ(px(84, 84), kGreen);
    EXPECT_EQ(px(147, 147), kGreen);
    EXPECT_EQ(px(83, 84), 0u);
    EXPECT_EQ(px(148, 147), 0u);
}

TEST_F(Commands, AnimationSizesAreRangeChecked) {
    makeSprite(22, 4, 4, std::vector<uint32_t>(16, kOpaque | kRed));
    // Frame sizes of 70000 or -1 are rejected and keep the 2 set here, and a sprite with no
    // picture keeps frame width 0.
    setAnimSize(22, 2, 2);
    EXPECT_EQ(r().sprites().record(22).frameWidth, 2);
    setAnimSize(22, 70000, 2);
    setAnimSize(22, -1, 2);
    EXPECT_EQ(r().sprites().record(22).frameWidth, 2);
    setAnimSize(23, 2, 2);  // empty sprite: nothing
    EXPECT_EQ(r().sprites().record(23).frameWidth, 0);
}

TEST_F(Commands, ScreenAndFrameQueries) {
    int32_t w = 0, h = 0;
    getScreenSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // 59.9 fps is truncated to 59, giving a period of 1000/59 ms. A rate of 0 falls back to a 2 ms
    // period.
    setFrameRate(59.9);
    EXPECT_DOUBLE_EQ(r().frameLimiter().period(), 1000.0 / 59);
    setFrameRate(0);
    EXPECT_DOUBLE_EQ(r().frameLimiter().period(), 2.0);
    setFrameRate(60);
    // Equal frame times report 1 ms rather than 0. Otherwise the result is the plain difference,
    // 516.5 - 500 = 16.5.
    runtimeState().frameTime = runtimeState().previousFrameTime = 500.0;
    EXPECT_EQ(lastFrameTime(), 1.0);
    runtimeState().frameTime = 516.5;
    EXPECT_EQ(lastFrameTime(), 16.5);
    setViewport(10, 20, 100, 50);
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    getViewport(vx, vy, vw, vh);
    // The viewport reads back as set: 10 + 20 + 100 + 50 = 180.
    EXPECT_EQ(vx + vy + vw + vh, 180);
    // The viewport is reset with all zeros before the next command, as the drawing tests also do.
    setViewport(0, 0, 0, 0);
    selectRenderTarget(-1);
    EXPECT_EQ(r().targets().current(), -1);
}

TEST_F(Commands, FirstFreeSpriteAndFont) {
    // Sprites 0..2 are freed first, so after sprite 0 is made, 1 is the first free sprite.
    for (int n = 0; n < 3; ++n) r().releaseSprite(n);
    makeSprite(0, 1, 1, {kOpaque});
    EXPECT_EQ(firstFreeSprite(), 1);
    // Each font lives in sprite kFirstFontSprite + font number. With all 32 installed there is no
    // free font, freeing font 31's sprite still gives -1, and freeing font 7's sprite gives 7.
    for (int f = 0; f < 32; ++f) r().installDefaultFont(f);
    EXPECT_EQ(firstFreeFont(), -1);
    r().releaseSprite(kFirstFontSprite + 31);
    EXPECT_EQ(firstFreeFont(), -1);  // font 31 is never offered
    r().releaseSprite(kFirstFontSprite + 7);
    EXPECT_EQ(firstFreeFont(), 7);
}

TEST_F(Commands, SavedScreensOfOddWidthAreNotSkewed) {
    fillRect(0, 0, 640, 480, 0x102030);
    fillRect(636, 0, 3, 480, kRed);  // columns 636..638: the last three of a 639-wide screen
    // The screen is drawn 640 wide and then declared 639 wide, so the saved rows have an odd
    // width. A wrong row stride would move the red columns further on each row, which the checks
    // at rows 0, 1, 240 and 479 would catch.
    r().setScreenSize(639, 480);
    const std::string path = temp("odd_screen.bmp");
    saveScreen(RtString(path.c_str()));
    r().setScreenSize(640, 480);
    EXPECT_EQ(runtimeState().errorCode, 0);
    PixelBuffer saved;
    ASSERT_TRUE(loadBmpRgba(saved, path.c_str(), kNoColourKey));
    ASSERT_EQ(saved.width, 639);
    // The fill 0x102030 reads back with 0x30 in channel 0 and 0x10 in channel 2, so its low byte
    // lands in the first channel.
    for (int y : {0, 1, 240, 479}) {
        EXPECT_EQ(saved.at(638, y)[0], 255) << y;
        EXPECT_EQ(saved.at(635, y)[0], 0x30) << y;
        EXPECT_EQ(saved.at(0, y)[2], 0x10) << y;
    }
    // A path the saver cannot write reports error 3.
    saveScreen(RtString("mem://      10.       1.bmp"));
    EXPECT_EQ(runtimeState().errorCode, 3);
}

TEST_F(Commands, SavedSpritesKeepBlackAndMarkTheKey) {
    // Black must stay opaque in the saved PNG, while 0x8000FF, the key colour, comes out with
    // alpha 0.
    makeSprite(24, 3, 1, {kOpaque, kOpaque | 0x8000FF, kOpaque | kGreen});
    const std::string path = temp("sprite24.png");
    saveSprite(RtString(path.c_str()), 24);
    EXPECT_EQ(runtimeState().errorCode, 0);
    PixelBuffer saved;
    ASSERT_TRUE(loadPngRgba(saved, path.c_str(), kNoColourKey));
    ASSERT_EQ(saved.width, 3);
    EXPECT_EQ(saved.at(0, 0)[3], 255);  // black stays
    EXPECT_EQ(saved.at(1, 0)[3], 0);    // the key colour is transparent
    EXPECT_EQ(saved.at(2, 0)[1], 255);
    // Sprite 25 has no picture, so saving it fails with error 3.
    saveSprite(RtString(path.c_str()), 25);  // empty sprite
    EXPECT_EQ(runtimeState().errorCode, 3);
}

TEST_F(Commands, BackgroundsLoadAndClear) {
    const std::string path = temp("background.bmp");
    std::vector<uint8_t> bgr(8 * 8 * 3, 0x40);
    // An 8 x 8 BMP of grey 0x40 is written first so the load has a file. It is drawn from a single
    // tile column.
    ASSERT_TRUE(saveImageFile(path.c_str(), bgr.data(), 8, 8, 8, kNoStoredKey));
    loadBackground(RtString(path.c_str()));
    EXPECT_EQ(runtimeState().errorCode, 0);
    EXPECT_EQ(px(3, 3), 0x404040u);
    EXPECT_EQ(r().tiledImage(0).columns, 1);
    // A failed load empties tiled image 0, and the pixel at 3,3 is black again.
    loadBackground(RtString(temp("none.bmp").c_str()));
    EXPECT_EQ(runtimeState().errorCode, 3);
    EXPECT_EQ(r().tiledImage(0).columns, 0);
    EXPECT_EQ(px(3, 3), 0u);
}

TEST_F(Commands, TextOfNumbers) {
    setFont(0);
    r().installDefaultFont(0);
    // The number 7.0 prints as the single glyph 7, with no decimal part, in a cell at 10,10.
    printText(7.0, 10.0, 10.0);
    // "7": top row of the glyph is #####, one pixel in from the cell corner.
    for (int x = 11; x <= 15; ++x) EXPECT_EQ(px(x, 11), kWhite) << x;
    EXPECT_EQ(px(19, 11), 0u);  // one character only
}

}  // namespace
