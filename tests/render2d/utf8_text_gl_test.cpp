// Text drawn as UTF-8, read back: each character shows the pixels of the cell
// it names, in the built-in font and in loaded fonts of 128 and 256 cells,
// and bytes of 8-bit text draw the cells they always drew.
#include "gl_fixture.h"

#include <string>
#include <vector>

#include "runtime/core/runtime_state.h"
#include "runtime/render2d/default_font.h"
#include "runtime/render2d/render2d.h"

namespace {

// The screen colour (0x00BBGGRR) of an RGBA texel drawn over black.
uint32_t onBlack(const uint8_t* texel) {
    return texel[3] == 0 ? 0u
                         : static_cast<uint32_t>(texel[0]) | static_cast<uint32_t>(texel[1]) << 8 |
                               static_cast<uint32_t>(texel[2]) << 16;
}

struct CellPicture {
    const PixelBuffer& picture;
    int width, height;
    // The top-left of a code's cell in the picture.
    int (*left)(int code, int width);
    int (*top)(int code, int height);
};

// Draws the text at (100, 100) with font 0 and counts the pixels of each
// character's cell that differ from the cell of the code it should show, and
// those of one more cell behind the text, which must stay empty.
int differingPixels(const std::string& text, const std::vector<int>& codes, const CellPicture& cells,
                    bool gathered) {
    glClear(GL_COLOR_BUFFER_BIT);
    if (gathered) {
        beginBatch2D();
        printText(RtString(text.c_str()), 100, 100);
        endBatch2D();
    } else {
        renderObject()->printText(0, text.c_str(), 100.0f, 100.0f, 0.0f);
    }
    int differing = 0;
    for (size_t i = 0; i <= codes.size(); ++i) {
        const int x = 100 + cells.width * static_cast<int>(i);
        for (int dy = 0; dy < cells.height; ++dy) {
            for (int dx = 0; dx < cells.width; ++dx) {
                const uint32_t want =
                    i == codes.size() ? 0u
                                      : onBlack(cells.picture.at(cells.left(codes[i], cells.width) + dx,
                                                                 cells.top(codes[i], cells.height) + dy));
                if (renderObject()->readPixel(x + dx, 100 + dy) != want) ++differing;
            }
        }
    }
    return differing;
}

TEST_F(GlDrawing, BuiltInFontDrawsTheGlyphsTheTextNames) {
    r().installDefaultFont(0);
    runtimeState().currentFont = 0;
    PixelBuffer texture;
    ASSERT_TRUE(buildDefaultFontTexture(texture));
    // Codes 0..127 in the lower half of the image, the high cells 128..255 above.
    const CellPicture cells{texture, 8, 8, [](int code, int w) { return w * (code % 16); },
                            [](int code, int h) { return code < 128 ? 64 + h * (code / 16) : h * ((code - 128) / 16); }};
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"its own letters", "J\xC3\xBCrgen \xC3\x84pfel Gr\xC3\xB6\xC3\x9F" "e",
         {'J', 252, 'r', 'g', 'e', 'n', ' ', 196, 'p', 'f', 'e', 'l', ' ', 'G', 'r', 246, 223, 'e'}},
        {"one placeholder a character it has no letter for", "\xE2\x82\xAC\xC2\xA9\xF0\x9F\x98\x80", {128, 128, 128}},
        {"a byte of 8-bit text keeps its old cell", "J\xFCrgen", {'J', 252 % 128, 'r', 'g', 'e', 'n'}},
    };
    for (const bool gathered : {false, true}) {
        for (const Case& c : cases) {
            EXPECT_EQ(differingPixels(c.text, c.codes, cells, gathered), 0) << c.name << (gathered ? ", gathered" : "");
        }
    }
    // The placeholder is visible, and no letter's twin.
    glClear(GL_COLOR_BUFFER_BIT);
    r().printText(0, "\xE2\x82\xAC", 100.0f, 100.0f, 0.0f);
    EXPECT_EQ(r().readPixel(101, 101), kWhite);
    EXPECT_EQ(r().readPixel(101, 106), kWhite);
}

// A font picture of w x h pixels whose every cell pixel has a colour of its
// own, opaque and never the font colour key black.
std::vector<uint32_t> numberedCells(int w, int h, int cellW, int cellH) {
    std::vector<uint32_t> abgr;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t code = static_cast<uint32_t>((y / cellH) * 16 + x / cellW);
            const auto inCell = static_cast<uint32_t>((y % cellH) * cellW + x % cellW);
            abgr.push_back(kOpaque | code | (inCell + 1) << 8 | 0x400000u);
        }
    }
    return abgr;
}

TEST_F(GlDrawing, LoadedFontsDrawTheCellsOfCodePoints) {
    struct Case {
        const char* name;
        int height;  // of a 128-wide picture: 256 a grid of 256 cells, 128 one of 128
        std::string text;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"256 cells: the letter's cell", 256, "J\xC3\xBCrgen", {'J', 252, 'r', 'g', 'e', 'n'}},
        {"256 cells: the 8-bit byte as before", 256, "J\xFCrgen", {'J', 252, 'r', 'g', 'e', 'n'}},
        {"256 cells: past 255 the question mark", 256, "\xE2\x82\xAC", {'?'}},
        {"128 cells: past 127 the question mark", 128, "J\xC3\xBCrgen", {'J', '?', 'r', 'g', 'e', 'n'}},
        {"128 cells: a byte as before", 128, "J\xFCrgen", {'J', 252 % 128, 'r', 'g', 'e', 'n'}},
    };
    for (const Case& c : cases) {
        const int cellH = 16;  // 128 x 256: 16 rows; 128 x 128: 8 rows of 16
        const std::vector<uint32_t> abgr = numberedCells(128, c.height, 8, cellH);
        std::vector<uint8_t> bgra;
        for (uint32_t p : abgr) {
            bgra.insert(bgra.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                     static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
        }
        const std::string path = spritePath(c.height);
        ASSERT_TRUE(writeImageFile(path.c_str(), encodePngFromBgra(bgra.data(), 128, c.height)));
        ASSERT_TRUE(r().loadFont(0, path.c_str()));
        ASSERT_EQ(r().getFontCharSize(0).height, cellH) << c.name;
        PixelBuffer picture;
        ASSERT_TRUE(picture.resize(128, c.height));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < 128; ++x) {
                const uint32_t p = abgr[static_cast<size_t>(y * 128 + x)];
                uint8_t* texel = picture.at(x, y);
                texel[0] = static_cast<uint8_t>(p);
                texel[1] = static_cast<uint8_t>(p >> 8);
                texel[2] = static_cast<uint8_t>(p >> 16);
                texel[3] = 255;
            }
        }
        const CellPicture cells{picture, 8, cellH, [](int code, int w) { return w * (code % 16); },
                                [](int code, int h) { return h * (code / 16); }};
        EXPECT_EQ(differingPixels(c.text, c.codes, cells, false), 0) << c.name;
    }
}

}  // namespace
