// toolkit: the rows of a text box in one buffer: their bytes end to end, and
// where each row ends. A row costs its bytes and four more, however the rest of
// the program allocates: a log that grows all game makes no allocation per row.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/rt_string.h"

namespace lmt {

class TextRows {
public:
    int32_t count() const { return static_cast<int32_t>(ends.size()); }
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
    // all is std::bad_alloc.
    void append(const char* text, uint32_t length);
    void insert(int32_t i, const char* text, uint32_t length);
    void replace(int32_t i, const char* text, uint32_t length);
    void remove(int32_t i);

    // The rows with a "\n" between each two.
    RtString joined() const;

private:
    uint32_t startOf(int32_t i) const { return i == 0 ? 0 : ends[size_t(i) - 1]; }
    uint32_t lengthOf(int32_t i) const { return ends[size_t(i)] - startOf(i); }
    // Room for `more` bytes and one more row; grows by an eighth, so the
    // room left over stays small beside what the rows hold.
    void makeRoom(uint32_t more);

    std::vector<char> bytes;
    std::vector<uint32_t> ends;  // the byte after each row
};

}  // namespace lmt
