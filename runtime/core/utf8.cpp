// core: UTF-8 characters. Standard C++ only.
#include "runtime/core/utf8.h"

namespace {

// Continuation bytes have the form 10xxxxxx, so 0x80 through 0xBF.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

size_t utf8Character(const char* text, size_t length, uint32_t& codePoint) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = bytes[0];
    // Set first, so each early return of 1 reports the lead byte's value.
    codePoint = lead;
    size_t size = 0;
    uint32_t value = 0;
    // Leads 0xC0, 0xC1 and 0xF5 to 0xFF can begin no valid sequence, so they and lone
    // continuations fall to the one-byte case.
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        value = lead & 0x07u;
    } else {
        return 1;
    }
    // A sequence cut short by the end of the text leaves its lead byte as one character.
    if (size > length) return 1;
    for (size_t i = 1; i < size; ++i) {
        if (!isContinuation(bytes[i])) return 1;
        // Each continuation adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
        value = (value << 6) | (bytes[i] & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    if ((size == 3 && value < 0x800) || (size == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF)) {
        return 1;
    }
    codePoint = value;
    return size;
}

size_t utf8Count(const char* text, size_t length) {
    size_t count = 0;
    uint32_t codePoint = 0;
    // utf8Character returns 1 to 4, never 0, so each step advances and the loop ends.
    for (size_t at = 0; at < length; at += utf8Character(text + at, length - at, codePoint)) ++count;
    return count;
}

size_t utf8Offset(const char* text, size_t length, size_t characters) {
    size_t at = 0;
    uint32_t codePoint = 0;
    for (size_t i = 0; i < characters && at < length; ++i) at += utf8Character(text + at, length - at, codePoint);
    return at;
}

size_t utf8CharactersBefore(const char* text, size_t length, size_t offset) {
    size_t count = 0;
    uint32_t codePoint = 0;
    // A character counts when it starts before offset, even if offset falls inside its bytes.
    for (size_t at = 0; at < length && at < offset; at += utf8Character(text + at, length - at, codePoint)) ++count;
    return count;
}

size_t utf8LastCharacter(const char* text, size_t length) {
    // A whole sequence is a character wherever it stands, so the nearest byte
    // that is no continuation decides: the sequence from it to the end, or
    // the last byte alone.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // Steps back over at most three continuation bytes, the most a valid sequence can hold.
    size_t start = length - 1;
    while (start > 0 && length - start < 4 && isContinuation(bytes[start])) --start;
    uint32_t codePoint = 0;
    // For text ending 41 E2 82 AC, start is E2, which decodes all 3 bytes, so 3; for text ending
    // 41 82, start is 41, which decodes 1 of 2, so the last byte alone, 1.
    return utf8Character(text + start, length - start, codePoint) == length - start ? length - start : 1;
}

std::string utf8Encode(uint32_t codePoint) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+20AC gives E2 82 AC.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // U+1F600 gives F0 9F 98 80.
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}
