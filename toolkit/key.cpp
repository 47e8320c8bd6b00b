// toolkit: key classification, and a key's character as text.
#include "toolkit/key.h"

#include <string>

#include "runtime/core/utf8.h"

namespace lmt {

bool Key::isCharacter() const {
    // Tab counts as a character here, although getText gives it no text.
    return value == Tab || (value >= 32 && value <= 126) || (value >= 162 && value <= 255);
}

bool Key::isNumber() const {
    return value >= 48 && value <= 57;
}

bool Key::isLetter() const {
    return (value >= 65 && value <= 90) || (value >= 97 && value <= 122) ||
           (value >= 192 && value <= 255 && value != 215 && value != 247);
}

RtString Key::getText() const {
    if (!isCharacter() || value == Tab) {
        return RtString();
    }
    // Encodes the value as UTF-8; values from 128 to 255 take two bytes.
    const std::string bytes = utf8Encode(uint32_t(value));
    return RtString(bytes.data(), uint32_t(bytes.size()));
}

}  // namespace lmt
