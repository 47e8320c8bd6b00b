// Method 1 blocks (length prefix and LZO1X data), decoded from arbitrary
// bytes; the walk that checks a block's stated length must agree with the
// decoder on every stream the decoder accepts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <lzo/lzo1x.h>

#include "runtime/files/lzo_stream_length.h"
#include "runtime/files/packer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Packer packer;
    packer.method = 1;
    packer.unpack(data, size);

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
