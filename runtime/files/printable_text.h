// files: text from data made safe to print: a name from an archive or a
// file shown on a terminal or written into the log cannot move the cursor,
// clear the screen or start a new line.
#pragma once

#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view

// The text with every control character (C0, DEL, and the C1 range
// U+0080 to U+009F) and every byte that is no part of valid UTF-8 written as
// \xNN, one escape a byte; everything else, "\" included, stays as it is.
std::string escapeControlBytes(std::string_view text);
