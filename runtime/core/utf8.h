// core: walking text as UTF-8 characters. A valid sequence is one character;
// a byte that starts none (text in an 8-bit code page) is one character of
// its own, the byte's value.
#pragma once

#include <cstddef>  // Required for: size_t
#include <cstdint>  // Required for: uint32_t
#include <string>   // Required for: std::string

// The character at the start of `text` (`length` > 0 bytes): its bytes, and
// its code point in `codePoint`.
size_t utf8Character(const char* text, size_t length, uint32_t& codePoint);
// Characters in the first `length` bytes.
size_t utf8Count(const char* text, size_t length);
// Bytes taken by the first `characters` characters (all bytes when fewer).
size_t utf8Offset(const char* text, size_t length, size_t characters);
// Characters that start before byte `offset`: a caret at a character's
// boundary, else just past the character that holds the byte (where an edit
// joined bytes into one).
size_t utf8CharactersBefore(const char* text, size_t length, size_t offset);
// Bytes of the last character of the first `length` bytes (`length` > 0),
// as the walk from the start divides them.
size_t utf8LastCharacter(const char* text, size_t length);
// The UTF-8 bytes of a code point (U+FFFD for one that has none).
std::string utf8Encode(uint32_t codePoint);
