// toolkit: the text box's row blocks; plain memory, nothing of the runtime but
// its string and its fatal error for a bad index.
#include "toolkit/textrows.h"

#include <algorithm>
#include <cstring>  // Required for: std::memcpy
#include <iterator>
#include <new>      // Required for: std::bad_alloc

#include "runtime/core/error_slot.h"

namespace lmt {

// A negative index is counted back from the end: with 5 rows, -1 becomes 4, while -6 (still -1
// after adding 5) and 5 both go to fatalError.
int32_t TextRows::checked(int32_t i) const {
    if (i < 0) {
        i += count();
    }
    if (i < 0 || i >= count()) {
        fatalError(kErrorOutOfBounds);
    }
    return i;
}

// Needs at least one block and i within 0 to count - 1. upper_bound finds the first block whose
// firstRow is past i, and row i lies in the block before it. With firstRows 0, 40 and 90, row 50
// finds block 2, so it is block 1, row 10. This depends on renumberFrom keeping firstRow
// ascending.
TextRows::Place TextRows::find(int32_t i) const {
    const auto after = std::upper_bound(blocks.begin(), blocks.end(), i,
                                        [](int32_t row, const Block& block) { return row < block.firstRow; });
    const auto block = size_t(std::distance(blocks.begin(), after)) - 1;
    return {block, size_t(i - blocks[block].firstRow)};
}

RtString TextRows::row(int32_t i) const {
    const Place at = find(checked(i));
    const Block& block = blocks[at.block];
    return RtString(block.bytes.data() + block.startOf(at.row), block.lengthOf(at.row));
}

// An empty row only clears `into`. Any other row is copied straight into the reserved buffer, and
// the length is set by hand after the copy.
void TextRows::copyRow(int32_t i, RtString& into) const {
    const Place at = find(checked(i));
    const Block& block = blocks[at.block];
    const uint32_t length = block.lengthOf(at.row);
    if (length == 0) {
        into.clear();
        return;
    }
    into.reserve(length, false);
    std::memcpy(into.data, block.bytes.data() + block.startOf(at.row), length);
    into.data[length] = '\0';
    into.length = length;
}

void TextRows::clear() {
    // The blocks go too: a box given a short text after a long one keeps no
    // room for the long one.
    std::vector<Block>().swap(blocks);
    rowCount = 0;
}

// Each block's firstRow is the previous block's firstRow plus that block's row count, so this must
// run from the first block whose predecessor gained or lost rows, or from a block that was
// inserted or erased.
void TextRows::renumberFrom(size_t block) {
    for (size_t b = block; b < blocks.size(); ++b) {
        blocks[b].firstRow = b == 0 ? 0 : blocks[b - 1].firstRow + int32_t(blocks[b - 1].ends.size());
    }
}

// Loops because one split may not be enough: after a split, row i is found again and its block is
// tested again. The loop ends when the bytes fit, or when the block holds a single row, which may
// then be longer than kBlockBytes. With 4 rows, middle is 2: rows 2 and 3 move to a new block, and
// their ends drop by startOf(2).
TextRows::Place TextRows::roomFor(int32_t i, uint32_t more) {
    for (;;) {
        const Place at = find(i);
        Block& block = blocks[at.block];
        if (uint64_t{block.bytes.size()} + more <= kBlockBytes || block.ends.size() < 2) {
            // ends are uint32_t, so a block's bytes must stay countable in 32 bits.
            if (uint64_t{block.bytes.size()} + more > UINT32_MAX) {
                throw std::bad_alloc();
            }
            return at;
        }
        // The rows from the middle one on go to a block of their own.
        const size_t middle = block.ends.size() / 2;
        const uint32_t base = block.startOf(middle);
        Block tail;
        tail.bytes.assign(block.bytes.begin() + base, block.bytes.end());
        tail.ends.assign(block.ends.begin() + long(middle), block.ends.end());
        for (uint32_t& end : tail.ends) {
            end -= base;
        }
        block.bytes.resize(base);
        block.ends.resize(middle);
        blocks.insert(blocks.begin() + long(at.block) + 1, std::move(tail));
        // The new block shifts every later block's firstRow.
        renumberFrom(at.block + 1);
    }
}

// A block with rows is closed once the new row would pass kBlockBytes. A new block reserves
// max(length, kBlockBytes), so a row longer than a block still gets its bytes in one allocation.
void TextRows::append(const char* text, uint32_t length) {
    if (blocks.empty()) {
        blocks.emplace_back();  // grows as a short text needs
    } else if (!blocks.back().ends.empty() && uint64_t{blocks.back().bytes.size()} + length > kBlockBytes) {
        // A full block stays as it is; the next one is made whole at once, so
        // a growing log moves no bytes and leaves no freed buffer behind.
        Block next;
        next.bytes.reserve(std::max(length, kBlockBytes));
        next.firstRow = rowCount;
        blocks.push_back(std::move(next));
    }
    Block& last = blocks.back();
    last.bytes.insert(last.bytes.end(), text, text + length);
    last.ends.push_back(uint32_t(last.bytes.size()));
    ++rowCount;
}

// An index equal to count appends. Any other index puts the row before row i, in row i's block.
void TextRows::insert(int32_t i, const char* text, uint32_t length) {
    if (i == count()) {
        append(text, length);
        return;
    }
    i = checked(i);
    const Place at = roomFor(i, length);
    Block& block = blocks[at.block];
    const uint32_t start = block.startOf(at.row);
    block.bytes.insert(block.bytes.begin() + start, text, text + length);
    // The new end starts as `start`, and the loop then adds length to it and to every later row.
    // Ends {3, 7} with 2 bytes inserted at row 1 become {3, 3, 7} and then {3, 5, 9}.
    block.ends.insert(block.ends.begin() + long(at.row), start);
    for (size_t r = at.row; r < block.ends.size(); ++r) {
        block.ends[r] += length;
    }
    ++rowCount;
    renumberFrom(at.block + 1);
}

// Only growth can pass kBlockBytes, so roomFor runs only for a longer row. The gap is opened with
// zero bytes, which memcpy then overwrites.
void TextRows::replace(int32_t i, const char* text, uint32_t length) {
    i = checked(i);
    Place at = find(i);
    const uint32_t old = blocks[at.block].lengthOf(at.row);
    if (length > old) {
        at = roomFor(i, length - old);
    }
    Block& block = blocks[at.block];
    const uint32_t start = block.startOf(at.row);
    if (length > old) {
        block.bytes.insert(block.bytes.begin() + start + old, length - old, '\0');
    } else {
        block.bytes.erase(block.bytes.begin() + start + length, block.bytes.begin() + start + old);
    }
    if (length > 0) {
        std::memcpy(block.bytes.data() + start, text, length);
    }
    // For a row going from 5 bytes to 2, delta is 2^32 - 3, and adding it to each end acts as
    // subtracting 3.
    const uint32_t delta = length - old;  // wraps for a shorter row; the sums wrap back
    for (size_t r = at.row; r < block.ends.size(); ++r) {
        block.ends[r] += delta;
    }
}

void TextRows::remove(int32_t i) {
    const Place at = find(checked(i));
    Block& block = blocks[at.block];
    const uint32_t start = block.startOf(at.row);
    const uint32_t length = block.lengthOf(at.row);
    block.bytes.erase(block.bytes.begin() + start, block.bytes.begin() + start + length);
    block.ends.erase(block.ends.begin() + long(at.row));
    for (size_t r = at.row; r < block.ends.size(); ++r) {
        block.ends[r] -= length;
    }
    --rowCount;
    // A block left without rows is erased so that find never lands on an empty block.
    // renumberFrom(at.block) then also covers the block that moved into its place.
    if (block.ends.empty()) {
        blocks.erase(blocks.begin() + long(at.block));
    }
    renumberFrom(at.block);
}

// The length is the bytes of all blocks plus one separator between each two rows: "ab", "" and "c"
// give 3 + 2 = 5 bytes, "ab\n\nc".
RtString TextRows::joined() const {
    RtString text;
    uint64_t length = count() > 0 ? uint64_t(count() - 1) : 0;
    for (const Block& block : blocks) {
        length += block.bytes.size();
    }
    if (length == 0) {
        return text;
    }
    if (length >= UINT32_MAX) {
        throw std::bad_alloc();
    }
    text.reserve(uint32_t(length), false);
    char* out = text.data;
    bool first = true;
    for (const Block& block : blocks) {
        for (size_t r = 0; r < block.ends.size(); ++r) {
            if (!first) {
                *out++ = '\n';
            }
            first = false;
            if (block.lengthOf(r) > 0) {
                std::memcpy(out, block.bytes.data() + block.startOf(r), block.lengthOf(r));
                out += block.lengthOf(r);
            }
        }
    }
    *out = '\0';
    text.length = uint32_t(length);
    return text;
}

}  // namespace lmt
