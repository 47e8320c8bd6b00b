// render2d: the built-in 5 x 6 font of codes 32 to 127 and the Latin-1
// letters U+00C0..U+00FF, and its images.
#pragma once

#include <array>    // Required for: std::array
#include <cstdint>  // Required for: uint32_t

#include "runtime/render2d/pixel_buffer.h"

// One word per code 32..127: bit gy x 5 + gx is the pixel at column gx (0..4)
// and row gy (0..5), bit 0 the top-left one.
extern const std::array<uint32_t, 96> DefaultFontGlyphs;
// One word per code point U+00C0..U+00FF, in the same form.
extern const std::array<uint32_t, 64> DefaultFontLatinGlyphs;
// What the font draws for a character it has no glyph of: a box taller than
// any letter.
extern const uint32_t DefaultFontPlaceholderGlyph;

// Fills the buffer with the built-in font image: 16 x 8 cells of 8 x 8
// pixels; set glyph pixels white, their free 4-neighbours a dark outline.
bool buildDefaultFontImage(PixelBuffer& image);
// Fills the buffer with the cells of codes 128..255 in the same form and
// order: the placeholder in those of 128..191, the Latin-1 letters in theirs.
bool buildDefaultFontHighCells(PixelBuffer& image);
// The 128 x 128 texture image of the built-in font: the high cells above the
// image of codes 0..127, which lies at the bottom as every font's picture does.
bool buildDefaultFontTexture(PixelBuffer& image);
