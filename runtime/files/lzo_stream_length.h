// files: the length an LZO1X stream unpacks to, found by walking its
// instructions without producing a byte, so that a block's stated length can
// be checked before room for it is made.
#pragma once

#include <cstddef>   // Required for: size_t
#include <cstdint>   // Required for: uint8_t, uint64_t
#include <optional>  // Required for: std::optional

// The bytes the stream would produce up to its end mark; nullopt when it
// would produce more than `most`, reads past its end, copies from before its
// start, or has no end mark. A stream it accepts may still be refused by
// the decoder; one the decoder accepts is always accepted here.
std::optional<uint64_t> lzoStreamLength(const uint8_t* stream, size_t length, uint64_t most);
