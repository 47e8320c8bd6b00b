// Method 1 blocks (length prefix and LZO1X data), decoded from arbitrary
// bytes: the unpacker that streams a block agrees with the whole unpack on
// every block, and the walk that checks a block's stated length with the
// decoder on every stream the decoder accepts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include <lzo/lzo1x.h>

#include "runtime/files/lzo_stream_length.h"
#include "runtime/files/lzo_stream_unpacker.h"
#include "runtime/files/packer.h"

namespace {

// The block unpacked in pieces whose sizes follow its own bytes; nullopt
// when the unpacker refuses it or finds it damaged.
std::optional<std::vector<uint8_t>> streamed(const uint8_t* block, size_t length) {
    LzoStreamUnpacker unpacker(
        [&](uint64_t offset, uint8_t* out, size_t count) -> size_t {
            if (offset > length || count > length - offset) return 0;
            memcpy(out, block + offset, count);
            return count;
        },
        length);
    if (!unpacker.readLength()) return std::nullopt;
    std::vector<uint8_t> out;
    for (size_t i = 0; out.size() < unpacker.length(); ++i) {
        const size_t piece = 1 + block[i % length] * 37u;
        std::vector<uint8_t> bytes(piece);
        const size_t got = unpacker.produce(bytes.data(), piece);
        out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(got));
        if (got < piece) break;
    }
    unpacker.produce(nullptr, 1);  // the end mark
    if (unpacker.damaged() || out.size() != unpacker.length()) return std::nullopt;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Packer packer;
    packer.method = 1;
    const uint32_t unpacked = packer.unpack(data, size);
    // The unpacker that streams a block makes what the whole unpack makes,
    // and accepts no block it refuses.
    const std::optional<std::vector<uint8_t>> pieces = streamed(data, size);
    if (packer.damaged() != !pieces.has_value()) __builtin_trap();
    if (pieces && (pieces->size() != unpacked || !std::equal(pieces->begin(), pieces->end(), packer.output()))) {
        __builtin_trap();
    }

    // The stream after the block's 4-byte head.
    if (size < 4) return 0;
    static const bool ready = lzo_init() == LZO_E_OK;
    std::vector<uint8_t> out(64 << 10);
    lzo_uint produced = out.size();
    if (ready && lzo1x_decompress_safe(data + 4, size - 4, out.data(), &produced, nullptr) == LZO_E_OK &&
        lzoStreamLength(data + 4, size - 4, out.size()) != std::optional<uint64_t>(produced)) {
        __builtin_trap();
    }
    return 0;
}
