// files: escaping control bytes; a UTF-8 walk that reads only the text given.
#include "runtime/files/printable_text.h"

#include <cstdint>  // Required for: uint8_t, uint32_t
#include <cstdio>   // Required for: std::snprintf

namespace {

void escape(std::string& out, uint8_t byte) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    out += text;
}

bool continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the text's start (its code
// point in `point`), 0 when the first byte begins none.
size_t sequenceAt(std::string_view text, uint32_t& point) {
    const auto lead = static_cast<uint8_t>(text[0]);
    size_t length = 0;
    uint32_t least = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (!continuation(byte)) return 0;
        point = point << 6 | (byte & 0x3F);
    }
    // Over-long forms, surrogates and points past U+10FFFF are no UTF-8.
    if (point < least || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return 0;
    return length;
}

bool controlPoint(uint32_t point) { return point < 0x20 || (point >= 0x7F && point <= 0x9F); }

}  // namespace

std::string escapeControlBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        uint32_t point = 0;
        const size_t length = sequenceAt(text, point);
        if (length == 0 || controlPoint(point)) {
            for (size_t i = 0; i < (length == 0 ? 1 : length); ++i) escape(out, static_cast<uint8_t>(text[i]));
            text.remove_prefix(length == 0 ? 1 : length);
            continue;
        }
        out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}
