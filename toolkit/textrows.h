// toolkit: the rows of a text box in blocks of up to 256 KiB: each block holds
// the bytes of its rows end to end and where each row ends. A row costs its
// bytes and four more, however the rest of the program allocates: a log that
// grows all game makes no allocation per row, and its blocks never move, so
// they leave no holes behind as a growing single buffer would. An edit moves
// the bytes of one block only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/core/rt_string.h"

namespace lmt {

class TextRows {
public:
    int32_t count() const { return rowCount; }
    // A row's index as the runtime's arrays take one: a negative index counts
    // from the end; one still outside the rows is fatal error 9.
    int32_t checked(int32_t i) const;

    // A copy of row i.
    RtString row(int32_t i) const;
    // Row i copied into `into`, whose buffer is reused: no allocation once it
    // has held a row as long.
    void copyRow(int32_t i, RtString& into) const;

    void clear();
    // The row's bytes must not lie in these rows. More than 4 GiB of text in
    // one row is std::bad_alloc.
    void append(const char* text, uint32_t length);
    void insert(int32_t i, const char* text, uint32_t length);
    void replace(int32_t i, const char* text, uint32_t length);
    void remove(int32_t i);

    // The rows with a "\n" between each two.
    RtString joined() const;

    // A block's bytes stay within this, unless it holds one row that is longer.
    static constexpr uint32_t kBlockBytes = 256 * 1024;

private:
    struct Block {
        std::vector<char> bytes;
        std::vector<uint32_t> ends;  // the byte after each row, within the block
        int32_t firstRow = 0;

        uint32_t startOf(size_t r) const { return r == 0 ? 0 : ends[r - 1]; }
        uint32_t lengthOf(size_t r) const { return ends[r] - startOf(r); }
    };
    struct Place {
        size_t block;
        size_t row;  // within the block
    };

    // Where row i (0 to count - 1) stands.
    Place find(int32_t i) const;
    // Makes room for `more` bytes in the block of row i: a block that would
    // pass kBlockBytes is split in two at its middle row first.
    Place roomFor(int32_t i, uint32_t more);
    void renumberFrom(size_t block);

    std::vector<Block> blocks;
    int32_t rowCount = 0;
};

}  // namespace lmt
