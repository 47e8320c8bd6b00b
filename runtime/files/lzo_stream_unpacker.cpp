// files: the LZO1X instructions decoded one at a time into pending work
// (literals to take from the input, a copy from the window), which produce()
// carries out as far as its caller asks. The instructions are those the
// length walk of lzo_stream_length.cpp follows.
#include "runtime/files/lzo_stream_unpacker.h"

#include <algorithm>  // Required for: std::min
#include <cstring>    // Required for: memcpy
#include <utility>    // Required for: std::move

#include "runtime/files/lzo_stream_length.h"

namespace {

// The distance the three-byte copy right after a literal run adds.
constexpr uint64_t kFarShortCopy = 0x0800;
// The distance a long copy adds once its own bits are not all zero.
constexpr uint64_t kFarLongCopy = 0x4000;
// The block's head: its unpacked length, u32.
constexpr uint64_t kHeadBytes = 4;
constexpr uint64_t kLargestLength = 0x7FFFFFFF;
// The input is read in pieces of this size: few reads where each one waits
// (a slow disk), and an entry of up to this size is read once however often
// it is unpacked again.
constexpr size_t kInputPiece = size_t{1} << 20;
constexpr uint64_t kWindowMask = LzoStreamUnpacker::kWindow - 1;
static_assert((LzoStreamUnpacker::kWindow & kWindowMask) == 0, "the window is a power of two");

}  // namespace

LzoStreamUnpacker::LzoStreamUnpacker(Reader reader, uint64_t packedLength)
    : reader_(std::move(reader)), packedLength_(packedLength), window_(kWindow) {
    input_.reserve(kInputPiece);
}

bool LzoStreamUnpacker::readLength() {
    uint8_t head[kHeadBytes] = {};
    for (uint8_t& b : head) {
        if (!byte(b)) return false;
    }
    length_ = uint64_t{head[0]} | uint64_t{head[1]} << 8 | uint64_t{head[2]} << 16 | uint64_t{head[3]} << 24;
    if (length_ > kLargestLength || length_ > lzoMostUnpacked(packedLength_ - kHeadBytes)) return fail();
    return true;
}

void LzoStreamUnpacker::restart() {
    produced_ = 0;
    pendingLiterals_ = pendingCopy_ = copyDistance_ = 0;
    next_ = Next::First;
    t_ = 0;
    damaged_ = false;
    if (inputOffset_ == 0 && input_.size() >= kHeadBytes) {
        inputAt_ = kHeadBytes;  // the first piece is still held
        return;
    }
    input_.clear();
    inputAt_ = 0;
    inputOffset_ = 0;
    uint8_t head = 0;
    for (uint64_t i = 0; i < kHeadBytes; ++i) {
        if (!byte(head)) return;
    }
}

bool LzoStreamUnpacker::fail() {
    damaged_ = true;
    pendingLiterals_ = pendingCopy_ = 0;
    return false;
}

bool LzoStreamUnpacker::byte(uint8_t& b) {
    if (inputAt_ == input_.size()) {
        const uint64_t consumed = inputOffset_ + input_.size();
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kInputPiece, packedLength_ - consumed));
        if (n == 0) return fail();  // the stream reads past its end
        input_.resize(n);
        if (reader_(consumed, input_.data(), n) != n) {
            input_.clear();
            return fail();
        }
        inputOffset_ = consumed;
        inputAt_ = 0;
    }
    b = input_[inputAt_++];
    lastBytes_[0] = lastBytes_[1];
    lastBytes_[1] = b;
    return true;
}

// A count that does not fit its instruction: a zero byte adds 255 each, the
// first other byte ends it.
bool LzoStreamUnpacker::longCount(uint64_t base, uint64_t& count) {
    uint64_t zeros = 0;
    uint8_t b = 0;
    for (;;) {
        if (!byte(b)) return false;
        if (b != 0) break;
        ++zeros;
    }
    count = base + zeros * 255 + b;
    return true;
}

bool LzoStreamUnpacker::literals(uint64_t n) {
    if (n > length_ - produced_) return fail();
    pendingLiterals_ = n;
    return true;
}

bool LzoStreamUnpacker::copy(uint64_t distance, uint64_t n) {
    if (distance > produced_ || distance > kWindow || n > length_ - produced_) return fail();
    pendingCopy_ = n;
    copyDistance_ = distance;
    return true;
}

// A match ends with 0 to 3 literals: the low two bits of its byte two back.
void LzoStreamUnpacker::trailing() {
    t_ = lastBytes_[0] & 3u;
    next_ = t_ == 0 ? Next::Instruction : Next::TrailingLiterals;
}

bool LzoStreamUnpacker::match(uint64_t t) {
    uint8_t b0 = 0, b1 = 0;
    if (t >= 64) {
        if (!byte(b0) || !copy(1 + ((t >> 2) & 7) + (uint64_t{b0} << 3), (t >> 5) + 1)) return false;
    } else if (t >= 32) {
        uint64_t count = t & 31;
        if (count == 0 && !longCount(31, count)) return false;
        if (!byte(b0) || !byte(b1) || !copy(1 + (b0 >> 2) + (uint64_t{b1} << 6), count + 2)) return false;
    } else if (t >= 16) {
        uint64_t count = t & 7;
        if (count == 0 && !longCount(7, count)) return false;
        if (!byte(b0) || !byte(b1)) return false;
        const uint64_t distance = ((t & 8) << 11) + (b0 >> 2) + (uint64_t{b1} << 6);
        if (distance == 0) {
            // The end mark: the stream ends with it, at its stated length.
            if (produced_ != length_ || inputOffset_ + inputAt_ != packedLength_) return fail();
            next_ = Next::End;
            return true;
        }
        if (!copy(distance + kFarLongCopy, count + 2)) return false;
    } else {
        if (!byte(b0) || !copy(1 + (t >> 2) + (uint64_t{b0} << 2), 2)) return false;
    }
    trailing();
    return true;
}

bool LzoStreamUnpacker::decode() {
    uint8_t b = 0;
    switch (next_) {
        case Next::First:
            if (!byte(b)) return false;
            if (b > 17) {
                t_ = b - 17u;
                if (t_ < 4) {
                    next_ = Next::TrailingLiterals;
                    return true;
                }
                next_ = Next::AfterLiterals;
                return literals(t_);
            }
            break;  // an ordinary instruction
        case Next::Instruction:
            if (!byte(b)) return false;
            break;
        case Next::AfterLiterals:
            if (!byte(b)) return false;
            if (b >= 16) return match(b);
            {
                uint8_t far = 0;
                if (!byte(far) || !copy(1 + kFarShortCopy + (b >> 2) + (uint64_t{far} << 2), 3)) return false;
            }
            trailing();
            return true;
        case Next::TrailingLiterals:
            next_ = Next::Match;
            return literals(t_);
        case Next::Match:
            return byte(b) && match(b);
        case Next::End:
            return false;
    }
    if (b >= 16) return match(b);
    uint64_t count = b;
    if (count == 0 && !longCount(15, count)) return false;
    next_ = Next::AfterLiterals;
    return literals(count + 3);
}

void LzoStreamUnpacker::put(const uint8_t* bytes, size_t n, uint8_t* out) {
    if (out != nullptr) memcpy(out, bytes, n);
    size_t at = 0;
    while (at < n) {
        const size_t slot = static_cast<size_t>(produced_ & kWindowMask);
        const size_t part = std::min(n - at, kWindow - slot);
        memcpy(window_.data() + slot, bytes + at, part);
        at += part;
        produced_ += part;
    }
}

size_t LzoStreamUnpacker::produce(uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count && !damaged_) {
        if (pendingLiterals_ > 0) {
            uint8_t first = 0;
            if (inputAt_ == input_.size()) {
                // A new piece of input, its first byte read as any other.
                if (!byte(first)) break;
                --inputAt_;
            }
            const size_t n = static_cast<size_t>(
                std::min<uint64_t>({pendingLiterals_, count - done, input_.size() - inputAt_}));
            put(input_.data() + inputAt_, n, out != nullptr ? out + done : nullptr);
            inputAt_ += n;
            pendingLiterals_ -= n;
            done += n;
        } else if (pendingCopy_ > 0) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(pendingCopy_, count - done));
            for (size_t i = 0; i < n; ++i) {
                const uint8_t b = window_[static_cast<size_t>((produced_ - copyDistance_) & kWindowMask)];
                window_[static_cast<size_t>(produced_ & kWindowMask)] = b;
                if (out != nullptr) out[done + i] = b;
                ++produced_;
            }
            pendingCopy_ -= n;
            done += n;
        } else if (!decode()) {
            break;
        }
    }
    return done;
}

bool LzoStreamUnpacker::copyProduced(uint64_t from, uint8_t* out, size_t count) const {
    if (from > produced_ || count > produced_ - from || produced_ - from > kWindow) return false;
    size_t at = 0;
    while (at < count) {
        const size_t slot = static_cast<size_t>((from + at) & kWindowMask);
        const size_t part = std::min(count - at, kWindow - slot);
        memcpy(out + at, window_.data() + slot, part);
        at += part;
    }
    return true;
}
