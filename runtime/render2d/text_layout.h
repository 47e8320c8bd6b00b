// render2d: font cell sizes and the vertices of a printed string. Pure CPU.
#pragma once

#include <cstddef>  // Required for: size_t
#include <cstdint>  // Required for: fixed-width values

#include "runtime/core/block_vector.h"

#include "runtime/render2d/sprite_record.h"

struct TextVertex {
    float x = 0, y = 0, z = 0, u = 0, v = 0;
};

struct FontCell {
    int32_t width = 0;
    int32_t height = 0;
};

// Where a character is drawn from: its cell's column, and its row counted
// from the bottom of the font's texture.
struct TextCell {
    int32_t row = 0;
    uint32_t column = 0;
};

// (width / 16, height / 8) for a landscape font image, (width / 16, height /
// 16) for a portrait one; (0, 0) for a font never loaded.
FontCell fontCellSize(const SpriteRecord& font);

// Four vertices per character of the text, forming one triangle strip whose
// joining triangles have no area; the text's top-left is (ceil x, ceil y).
// The text is UTF-8: a character below the font's cell count takes its cell,
// one beyond it the built-in font's letter or placeholder, or another font's
// question mark; a byte that starts no character keeps its old cell, its
// value modulo the cell count, so 8-bit text draws as it always did.
// They replace the contents of out, which grows only when it must; an empty
// text leaves out alone.
void layoutText(const SpriteRecord& font, const char* text, float x, float y, float z,
                BlockVector<TextVertex>& out);

// The cell of the character at the start of `text` (`length` > 0 bytes), as
// layoutText chooses it; `bytes` is set to the bytes the character takes.
TextCell textCellAt(const SpriteRecord& font, const char* text, size_t length, size_t& bytes);
