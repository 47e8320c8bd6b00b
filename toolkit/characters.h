// toolkit: text as the runtime draws it, UTF-8 characters: a valid sequence is
// one character, any other byte one of its own. Carets and widths count these.
#pragma once

#include <cstdint>

#include "runtime/core/rt_string.h"
#include "runtime/core/utf8.h"

namespace lmt {

inline int32_t characterCount(const RtString& text) {
    return static_cast<int32_t>(utf8Count(text.data, text.length));
}

// Bytes taken by the first `characters` characters (all bytes when fewer).
inline int32_t characterOffset(const RtString& text, int32_t characters) {
    return characters <= 0 ? 0 : static_cast<int32_t>(utf8Offset(text.data, text.length, size_t(characters)));
}

// The caret after an edit at byte `offset`: the characters before it, the
// one that holds it included where the edit joined stray bytes into one
// character. Never past the text's end.
inline int32_t caretAtOffset(const RtString& text, int32_t offset) {
    return offset <= 0 ? 0 : static_cast<int32_t>(utf8CharactersBefore(text.data, text.length, size_t(offset)));
}

}  // namespace lmt
