// render2d: text metrics and vertex layout. Pure CPU, no GL.
#include "runtime/render2d/text_layout.h"

#include <cmath>    // Required for: ceilf
#include <cstring>  // Required for: strlen

#include "runtime/core/utf8.h"

namespace {

constexpr unsigned kQuestionMark = '?';

struct Grid {
    unsigned codes;  // cells of the picture: 128 or 256
    int topRow;      // the picture's top cell row, counted from the bottom
};

Grid gridOf(const SpriteRecord& font) { return font.width >= font.height ? Grid{128, 7} : Grid{256, 15}; }

TextCell cellAt(const Grid& grid, unsigned code) {
    return {grid.topRow - static_cast<int>(code >> 4), code & 15};
}

// A byte that starts no character keeps its old cell, its value modulo the
// grid. A character takes the cell of its code point; past the picture's
// cells the built-in font has its high cells (a placeholder in those it has
// no letter for), any other font its question mark.
TextCell cellOf(const SpriteRecord& font, const Grid& grid, const char* text, size_t bytes, uint32_t codePoint) {
    if (bytes == 1) return cellAt(grid, static_cast<unsigned char>(*text) % grid.codes);
    if (codePoint < grid.codes) return cellAt(grid, codePoint);
    if (!font.highCells) return cellAt(grid, kQuestionMark);
    const unsigned high = codePoint < 256 ? codePoint : 128;  // 128..191 hold the placeholder
    return {2 * grid.topRow + 1 - static_cast<int>((high - 128) >> 4), high & 15};
}

}  // namespace

TextCell textCellAt(const SpriteRecord& font, const char* text, size_t length, size_t& bytes) {
    uint32_t codePoint = 0;
    bytes = utf8Character(text, length, codePoint);
    return cellOf(font, gridOf(font), text, bytes, codePoint);
}

FontCell fontCellSize(const SpriteRecord& font) {
    if (font.width <= 0 || font.height <= 0) return {};
    return {font.width / 16, font.width >= font.height ? font.height / 8 : font.height / 16};
}

void layoutText(const SpriteRecord& font, const char* text, float x, float y, float z,
                BlockVector<TextVertex>& out) {
    const size_t len = text ? std::strlen(text) : 0;
    if (len == 0) return;
    const auto vertexCount = static_cast<int32_t>(4 * utf8Count(text, len));
    out.reserve(vertexCount);
    out.count = vertexCount;
    const bool landscape = font.width >= font.height;
    const float du = font.uMax / 16;
    const float dv = landscape ? font.vMax / 8 : font.vMax / 16;
    const float cw = static_cast<float>(font.width >> 4);
    const float ch = static_cast<float>(landscape ? font.height >> 3 : font.height >> 4);
    float cx = std::ceil(x);
    const float cy = std::ceil(y);
    TextVertex* v = out.data;
    for (size_t at = 0; at < len; v += 4) {
        size_t bytes = 0;
        const TextCell cell = textCellAt(font, text + at, len - at, bytes);
        at += bytes;
        const float u0 = static_cast<float>(cell.column) * du, u1 = u0 + du;
        const float vb = static_cast<float>(cell.row) * dv, vt = vb + dv;
        v[0] = {cx, cy + ch, z, u0, vb};
        v[1] = {cx, cy, z, u0, vt};
        v[2] = {cx + cw, cy + ch, z, u1, vb};
        v[3] = {cx + cw, cy, z, u1, vt};
        cx += cw;
    }
}
