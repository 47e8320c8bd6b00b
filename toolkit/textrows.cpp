// toolkit: the text box's row buffer; plain memory, nothing of the runtime but
// its string and its fatal error for a bad index.
#include "toolkit/textrows.h"

#include <algorithm>
#include <cstring>  // Required for: std::memcpy
#include <new>      // Required for: std::bad_alloc

#include "runtime/core/error_slot.h"

namespace lmt {

namespace {

template <class T>
void growFor(std::vector<T>& list, size_t more) {
    const size_t need = list.size() + more;
    if (need > list.capacity()) {
        list.reserve(std::max({need, list.capacity() + list.capacity() / 8, size_t{64}}));
    }
}

}  // namespace

int32_t TextRows::checked(int32_t i) const {
    if (i < 0) {
        i += count();
    }
    if (i < 0 || i >= count()) {
        fatalError(kErrorOutOfBounds);
    }
    return i;
}

RtString TextRows::row(int32_t i) const {
    i = checked(i);
    return RtString(bytes.data() + startOf(i), lengthOf(i));
}

void TextRows::copyRow(int32_t i, RtString& into) const {
    i = checked(i);
    const uint32_t length = lengthOf(i);
    if (length == 0) {
        into.clear();
        return;
    }
    into.reserve(length, false);
    std::memcpy(into.data, bytes.data() + startOf(i), length);
    into.data[length] = '\0';
    into.length = length;
}

void TextRows::clear() {
    // The buffers go too: a box given a short text after a long one keeps no
    // room for the long one.
    std::vector<char>().swap(bytes);
    std::vector<uint32_t>().swap(ends);
}

void TextRows::makeRoom(uint32_t more) {
    if (uint64_t{bytes.size()} + more > UINT32_MAX) {
        throw std::bad_alloc();
    }
    growFor(bytes, more);
    growFor(ends, 1);
}

void TextRows::append(const char* text, uint32_t length) {
    makeRoom(length);
    bytes.insert(bytes.end(), text, text + length);
    ends.push_back(static_cast<uint32_t>(bytes.size()));
}

void TextRows::insert(int32_t i, const char* text, uint32_t length) {
    if (i == count()) {
        append(text, length);
        return;
    }
    i = checked(i);
    makeRoom(length);
    const uint32_t start = startOf(i);
    bytes.insert(bytes.begin() + start, text, text + length);
    ends.insert(ends.begin() + i, start);
    for (size_t k = size_t(i); k < ends.size(); ++k) {
        ends[k] += length;
    }
}

void TextRows::replace(int32_t i, const char* text, uint32_t length) {
    i = checked(i);
    const uint32_t start = startOf(i);
    const uint32_t old = lengthOf(i);
    if (length > old) {
        makeRoom(length - old);
        bytes.insert(bytes.begin() + start + old, length - old, '\0');
    } else {
        bytes.erase(bytes.begin() + start + length, bytes.begin() + start + old);
    }
    if (length > 0) {
        std::memcpy(bytes.data() + start, text, length);
    }
    const uint32_t delta = length - old;  // wraps for a shorter row; the sums wrap back
    for (size_t k = size_t(i); k < ends.size(); ++k) {
        ends[k] += delta;
    }
}

void TextRows::remove(int32_t i) {
    i = checked(i);
    const uint32_t start = startOf(i);
    const uint32_t length = lengthOf(i);
    bytes.erase(bytes.begin() + start, bytes.begin() + start + length);
    ends.erase(ends.begin() + i);
    for (size_t k = size_t(i); k < ends.size(); ++k) {
        ends[k] -= length;
    }
}

RtString TextRows::joined() const {
    RtString text;
    if (count() == 0) {
        return text;
    }
    const uint64_t length = uint64_t{bytes.size()} + uint64_t(count() - 1);
    if (length == 0) {
        return text;
    }
    if (length >= UINT32_MAX) {
        throw std::bad_alloc();
    }
    text.reserve(uint32_t(length), false);
    char* out = text.data;
    for (int32_t i = 0; i < count(); ++i) {
        if (i > 0) {
            *out++ = '\n';
        }
        std::memcpy(out, bytes.data() + startOf(i), lengthOf(i));
        out += lengthOf(i);
    }
    *out = '\0';
    text.length = uint32_t(length);
    return text;
}

}  // namespace lmt
