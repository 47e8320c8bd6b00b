/*
 * Checks the built-in font tables, the font images and texture built from them, and layoutText,
 * which turns a string into four textured vertices per character. Each glyph is a word of 5 x 6 =
 * 30 bits, and the tests require these words to be non-empty and distinct. glyphInCell and cellsOf
 * read drawn output back into those glyph words and into cell codes, so the tables and the layout
 * can be compared directly. The layout cases trace cell sizes, UV rows counted from the bottom,
 * rounding of positions, reuse of the vertex buffer, and how UTF-8 and malformed bytes map to
 * cells.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "runtime/render2d/default_font.h"
#include "runtime/render2d/text_layout.h"

namespace {

TEST(DefaultFontTest, GlyphsFitTheirFormAndAreDistinct) {
    EXPECT_EQ(DefaultFontGlyphs['0' - 32], 0x00E5294Eu);
    EXPECT_EQ(DefaultFontGlyphs[0], 0u);  // space
    std::set<uint32_t> seen;
    // Bits 30 and 31 must be clear because a glyph uses only the 30 bits glyphInCell reads. The
    // set catches two codes that share one shape.
    for (int code = 33; code < 127; ++code) {
        const uint32_t word = DefaultFontGlyphs[static_cast<size_t>(code - 32)];
        EXPECT_EQ(word >> 30, 0u) << code;
        EXPECT_NE(word, 0u) << "printable code " << code << " has no pixels";
        EXPECT_TRUE(seen.insert(word).second) << "code " << code << " repeats another glyph";
    }
}

TEST(DefaultFontTest, ImageCellsOutlinesAndSpace) {
    PixelBuffer image;
    ASSERT_TRUE(buildDefaultFontImage(image));
    ASSERT_EQ(image.width, 128);
    ASSERT_EQ(image.height, 64);
    auto alpha = [&](int x, int y) { return image.at(x, y)[3]; };
    // Codes 0..31 (the top two cell rows) and space are empty.
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 128; ++x) {
            // y < 16 covers the two 8-pixel cell rows of codes 0..31. x < 8 with y < 24 is the
            // cell of space, code 32 at column 0 of the third row.
            if (y < 16 || x < 8) {
                ASSERT_EQ(alpha(x, y), 0) << x << "," << y;
            }
        }
    }
    // "." is one pixel at glyph (2, 4): cell of code 46 at (8 x 14, 16 + 8 x 0).
    const int left = 8 * 14 + 1, top = 16 + 1;
    EXPECT_EQ(image.at(left + 2, top + 4)[0], 255);
    // Each of the four direct neighbours of the dot is outline, with red 8 and full alpha.
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const uint8_t* p = image.at(left + 2 + dx, top + 4 + dy);
        EXPECT_EQ(p[0], 8);
        EXPECT_EQ(p[3], 255);
    }
    // Diagonal neighbours of the dot get no outline.
    EXPECT_EQ(alpha(left + 1, top + 3), 0);  // diagonals stay empty
    // Cell column 7 stays empty everywhere.
    for (int y = 0; y < 64; ++y)
        for (int c = 0; c < 16; ++c) EXPECT_EQ(alpha(8 * c + 7, y), 0);
}

// The glyph word an 8 x 8 cell of a font image shows: its white pixels, one
// in from the cell's top-left corner.
uint32_t glyphInCell(const PixelBuffer& image, int left, int top) {
    // Bit gy * 5 + gx stands for glyph pixel (gx, gy). Only a red value of 255 sets a bit, so
    // outline pixels (red 8) never count.
    uint32_t word = 0;
    for (int gy = 0; gy < 6; ++gy)
        for (int gx = 0; gx < 5; ++gx)
            if (image.at(left + 1 + gx, top + 1 + gy)[0] == 255) word |= 1u << (gy * 5 + gx);
    return word;
}

TEST(DefaultFontTest, LatinLettersAndThePlaceholderAreGlyphsOfTheirOwn) {
    std::set<uint32_t> seen;
    for (int code = 33; code < 127; ++code) seen.insert(DefaultFontGlyphs[static_cast<size_t>(code - 32)]);
    // Latin glyph i is the character 0xC0 + i. Each one is checked against every ASCII glyph and
    // every earlier Latin glyph, and the placeholder is then checked against all of them.
    for (size_t i = 0; i < DefaultFontLatinGlyphs.size(); ++i) {
        const uint32_t word = DefaultFontLatinGlyphs[i];
        EXPECT_EQ(word >> 30, 0u) << 0xC0 + i;
        EXPECT_NE(word, 0u) << "U+00" << std::hex << 0xC0 + i << " has no pixels";
        EXPECT_TRUE(seen.insert(word).second) << "U+00" << std::hex << 0xC0 + i << " repeats another glyph";
    }
    EXPECT_TRUE(seen.insert(DefaultFontPlaceholderGlyph).second) << "the placeholder looks like a character";
}

// Codes 128..255 sit above the picture of 0..127 in a grid of their own: the
// placeholder in 128..191, the Latin-1 letters at their code points.
TEST(DefaultFontTest, TextureHoldsTheHighCellsAboveThePicture) {
    PixelBuffer low, texture;
    ASSERT_TRUE(buildDefaultFontImage(low));
    ASSERT_TRUE(buildDefaultFontTexture(texture));
    ASSERT_EQ(texture.width, 128);
    ASSERT_EQ(texture.height, 128);
    // The 128 x 64 low image must reappear byte for byte from row 64 on, which is the lower half
    // of the 128-high texture.
    EXPECT_EQ(std::memcmp(texture.at(0, 64), low.pixels, low.byteCount()), 0);
    for (int code = 128; code < 256; ++code) {
        const uint32_t want = code < 192 ? DefaultFontPlaceholderGlyph : DefaultFontLatinGlyphs[static_cast<size_t>(code - 192)];
        // Codes 128..255 take column code % 16 and row (code - 128) / 16 from the top. For
        // example, 252 is column 12, row 7, which the two checks below use.
        EXPECT_EQ(glyphInCell(texture, 8 * (code % 16), 8 * ((code - 128) / 16)), want) << code;
    }
    // In the cell of 252 at 96,56, glyph pixel (1, 0) is set and its right neighbour (2, 0) is
    // outline.
    EXPECT_EQ(texture.at(8 * 12 + 1 + 1, 8 * 7 + 1)[3], 255) << "the u-umlaut's left dot";
    EXPECT_EQ(texture.at(8 * 12 + 1 + 2, 8 * 7 + 1)[0], 8) << "and its outline";
}

SpriteRecord font(int w, int h) {
    // Only width and height are set. The expected UVs below show that the remaining fields default
    // to the whole texture.
    SpriteRecord r;
    r.width = static_cast<int16_t>(w);
    r.height = static_cast<int16_t>(h);
    return r;
}

TEST(TextLayoutTest, CellSizes) {
    struct Case {
        int w, h, cw, ch;
    };
    // A cell is width / 16 by height / 8 for landscape or square images, and width / 16 by height
    // / 16 for portrait ones. By integer division 100 x 100 gives 6 x 12, and 0 x 0 gives 0 x 0.
    const Case cases[] = {{128, 64, 8, 8}, {256, 128, 16, 16}, {128, 256, 8, 16}, {0, 0, 0, 0}, {100, 100, 6, 12}};
    for (const Case& c : cases) {
        const FontCell cell = fontCellSize(font(c.w, c.h));
        EXPECT_EQ(cell.width, c.cw) << c.w << "x" << c.h;
        EXPECT_EQ(cell.height, c.ch) << c.w << "x" << c.h;
    }
}

TEST(TextLayoutTest, LandscapeFontWrapsCodesAbove127) {
    BlockVector<TextVertex> v{128, 512};
    const char text[] = {static_cast<char>(200), 0};
    layoutText(font(256, 128), text, 0, 0, 0, v);
    ASSERT_EQ(v.count, 4);
    // 200 mod 128 = 72: column 8, row 4 from the top = row 3 from the bottom.
    EXPECT_FLOAT_EQ(v.data[0].u, 8.0f / 16);
    EXPECT_FLOAT_EQ(v.data[0].v, 3.0f / 8);
    EXPECT_FLOAT_EQ(v.data[1].v, 4.0f / 8);
    EXPECT_FLOAT_EQ(v.data[3].u, 9.0f / 16);
}

TEST(TextLayoutTest, PortraitFontHasAllCodes) {
    BlockVector<TextVertex> v{128, 512};
    const char text[] = {static_cast<char>(200), 0};
    layoutText(font(128, 256), text, 0, 0, 0, v);
    // 200: column 8, row 12 from the top = row 3 from the bottom of 16.
    EXPECT_FLOAT_EQ(v.data[0].u, 8.0f / 16);
    EXPECT_FLOAT_EQ(v.data[0].v, 3.0f / 16);
    // Vertex 0's y equals the 16-pixel cell height, so it lies on the bottom edge.
    EXPECT_FLOAT_EQ(v.data[0].y, 16.0f);
}

TEST(TextLayoutTest, PositionsRoundUpAndCharactersAdvance) {
    BlockVector<TextVertex> v{128, 512};
    // x 10.2 rounds up to 11. The 8-wide cells then span 11..19 and 19..27, the bottom edge is at
    // 4 + 8 = 12, and z passes through unchanged.
    layoutText(font(128, 64), "ab", 10.2f, 4.0f, 0.5f, v);
    ASSERT_EQ(v.count, 8);
    EXPECT_FLOAT_EQ(v.data[1].x, 11.0f);
    EXPECT_FLOAT_EQ(v.data[1].y, 4.0f);
    EXPECT_FLOAT_EQ(v.data[0].y, 12.0f);
    EXPECT_FLOAT_EQ(v.data[5].x, 19.0f);
    EXPECT_FLOAT_EQ(v.data[7].x, 27.0f);
    EXPECT_FLOAT_EQ(v.data[7].z, 0.5f);
}

TEST(TextLayoutTest, ShorterTextReplacesLongerOneInTheSameBuffer) {
    BlockVector<TextVertex> v{128, 512};
    layoutText(font(128, 64), "abcdef", 0, 0, 0, v);
    const TextVertex* storage = v.data;
    layoutText(font(128, 64), "b", 3.0f, 0, 0, v);
    EXPECT_EQ(v.count, 4);
    // The shorter text reuses the same storage, with count dropping from 24 to 4. "b" is code 98,
    // in column 2, so its u is 2/16.
    EXPECT_EQ(v.data, storage);
    EXPECT_FLOAT_EQ(v.data[1].x, 3.0f);
    EXPECT_FLOAT_EQ(v.data[0].u, 2.0f / 16);
}

// The built-in font's record: its picture is the lower half of its texture.
SpriteRecord builtInFont() {
    SpriteRecord r = font(128, 64);
    // vMax 0.5 limits the picture to the lower half of the texture, and highCells makes the upper
    // half hold codes 128..255.
    r.vMax = 0.5f;
    r.highCells = true;
    return r;
}

// The cell each character of a layout samples, as a code of the font's grid:
// the built-in font's high cells are 128..255.
std::vector<int> cellsOf(const SpriteRecord& f, const char* text) {
    BlockVector<TextVertex> v{128, 512};
    layoutText(f, text, 0, 0, 0, v);
    const bool landscape = f.width >= f.height;
    const float dv = landscape ? f.vMax / 8 : f.vMax / 16;
    const int topRow = landscape ? 7 : 15;
    std::vector<int> codes;
    for (int32_t i = 0; i < v.count; i += 4) {
        // The column is u divided by one sixteenth of uMax. The row is v divided by one row's
        // share of vMax, counted from the bottom.
        const int column = static_cast<int>(std::lround(v.data[i].u / (f.uMax / 16)));
        const int row = static_cast<int>(std::lround(v.data[i].v / dv));
        // Rows above topRow are the high cells. With topRow 7, row 8 maps to 128 + 16 × (15 - 8) =
        // 240 + column, and row 15 maps to 128.
        codes.push_back(row > topRow ? 128 + 16 * (2 * topRow + 1 - row) + column : 16 * (topRow - row) + column);
    }
    return codes;
}

TEST(TextLayoutTest, Utf8CharactersTakeTheCellsOfTheirCodePoints) {
    const SpriteRecord landscape = font(256, 128), portrait = font(128, 256), builtIn = builtInFont();
    struct Case {
        const char* name;
        const SpriteRecord& font;
        std::string text;
        std::vector<int> cells;
    };
    // Valid UTF-8 takes its code point's cell where the font has one, and otherwise takes "?" or
    // the placeholder (cell 128). Cut-short, overlong and surrogate sequences are drawn byte by
    // byte instead, each byte reduced modulo 128 in fonts with 128 cells.
    const Case cases[] = {
        {"256 cells: the u-umlaut its cell", portrait, "J\xC3\xBCrgen", {'J', 252, 'r', 'g', 'e', 'n'}},
        {"256 cells: as the 8-bit byte always drew", portrait, "J\xFCrgen", {'J', 252, 'r', 'g', 'e', 'n'}},
        {"256 cells: C1 control", portrait, "\xC2\x80", {128}},
        {"256 cells: past 255 the question mark", portrait, "\xE2\x82\xAC!", {'?', '!'}},
        {"128 cells: past 127 the question mark", landscape, "J\xC3\xBCrgen", {'J', '?', 'r', 'g', 'e', 'n'}},
        {"built-in: its own Latin-1 letters", builtIn, "J\xC3\xBCrgen \xC3\x84pfel Gr\xC3\xB6\xC3\x9F" "e",
         {'J', 252, 'r', 'g', 'e', 'n', ' ', 196, 'p', 'f', 'e', 'l', ' ', 'G', 'r', 246, 223, 'e'}},
        {"built-in: the placeholder for the rest", builtIn, "\xC2\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x", {0xA9, 128, 128, 'x'}},
        // Bytes that start no character keep their old cells.
        {"built-in: a Latin-1 byte", builtIn, "\xFC", {252 % 128}},
        {"built-in: a lead byte before ASCII", builtIn, "\xC3" "A", {0xC3 % 128, 'A'}},
        {"128 cells: cut short", landscape, "\xE2\x82", {0xE2 % 128, 0x82 % 128}},
        {"128 cells: overlong", landscape, "\xC0\xAF", {0xC0 % 128, 0xAF % 128}},
        {"256 cells: a lone continuation", portrait, "\x80" "a", {128, 'a'}},
        {"256 cells: a surrogate", portrait, "\xED\xA0\x80", {0xED, 0xA0, 0x80}},
    };
    for (const Case& c : cases) EXPECT_EQ(cellsOf(c.font, c.text.c_str()), c.cells) << c.name;
}

// Every character is one cell: the advance and the vertex count agree with
// the width a caller measures by characters.
TEST(TextLayoutTest, CharactersAdvanceOneCellEach) {
    BlockVector<TextVertex> v{128, 512};
    layoutText(builtInFont(), "\xC3\x84\xE2\x82\xAC\xFFz", 0, 0, 0, v);
    // Two multi-byte sequences, a raw byte and "z" are four characters. That makes 16 vertices,
    // with the last right edge at 4 × 8 = 32.
    ASSERT_EQ(v.count, 16);
    EXPECT_FLOAT_EQ(v.data[15].x, 32.0f);
    // Vertex i is the first vertex of a character and i - 1 the last of the one before, so they
    // share an x.
    for (int32_t i = 4; i < v.count; i += 4) EXPECT_FLOAT_EQ(v.data[i].x, v.data[i - 1].x) << "shared edge";
}

TEST(TextLayoutTest, EmptyTextLeavesTheBufferAlone) {
    BlockVector<TextVertex> v{128, 512};
    // count is set to 3 by hand, so a layout that touched the buffer would show up in the check
    // below.
    v.count = 3;
    layoutText(font(128, 64), "", 0, 0, 0, v);
    EXPECT_EQ(v.count, 3);
}

}  // namespace
