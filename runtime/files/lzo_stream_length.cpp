// files: the LZO1X instruction walk. Reads only the stream it is given and
// checks every count against what is left of it; writes nothing.
#include "runtime/files/lzo_stream_length.h"

namespace {

// The distance the two-byte copy right after a literal run adds.
constexpr uint64_t kFarShortCopy = 0x0800;
// The distance a long copy adds once its own bits are not all zero.
constexpr uint64_t kFarLongCopy = 0x4000;

class StreamWalk {
public:
    StreamWalk(const uint8_t* in, size_t length, uint64_t most) : in_(in), length_(length), most_(most) {}

    std::optional<uint64_t> run() {
        Next next = Next::Instruction;
        uint64_t t = 0;
        if (!have(1)) return std::nullopt;
        if (in_[0] > 17) {
            t = uint64_t{in_[at_++]} - 17;
            if (t < 4) {
                next = Next::TrailingLiterals;
            } else {
                if (!literals(t)) return std::nullopt;
                next = Next::AfterLiterals;
            }
        }
        for (;;) {
            switch (next) {
                case Next::Instruction:
                    if (!have(1)) return std::nullopt;
                    t = in_[at_++];
                    if (t >= 16) {
                        next = Next::Match;
                        break;
                    }
                    if (t == 0 && !longCount(15, t)) return std::nullopt;
                    if (!literals(t + 3)) return std::nullopt;
                    next = Next::AfterLiterals;
                    break;
                case Next::AfterLiterals:
                    if (!have(1)) return std::nullopt;
                    t = in_[at_++];
                    if (t >= 16) {
                        next = Next::Match;
                        break;
                    }
                    if (!have(1)) return std::nullopt;
                    if (!copy(1 + kFarShortCopy + (t >> 2) + (uint64_t{in_[at_++]} << 2), 3)) return std::nullopt;
                    next = trailing(t);
                    break;
                case Next::Match: {
                    bool ended = false;
                    if (!match(t, ended)) return std::nullopt;
                    if (ended) return produced_;
                    next = trailing(t);
                    break;
                }
                case Next::TrailingLiterals:
                    if (!literals(t) || !have(1)) return std::nullopt;
                    t = in_[at_++];
                    next = Next::Match;
                    break;
            }
        }
    }

private:
    enum class Next { Instruction, AfterLiterals, Match, TrailingLiterals };

    bool have(uint64_t n) const { return length_ - at_ >= n; }

    // A count that does not fit its instruction: a zero byte adds 255 each,
    // the first other byte ends it.
    bool longCount(uint64_t base, uint64_t& count) {
        uint64_t zeros = 0;
        while (have(1) && in_[at_] == 0) {
            ++zeros;
            ++at_;
        }
        if (!have(1)) return false;
        count = base + zeros * 255 + in_[at_++];
        return true;
    }

    bool produce(uint64_t n) {
        if (n > most_ - produced_) return false;
        produced_ += n;
        return true;
    }

    bool literals(uint64_t n) {
        if (!have(n)) return false;
        at_ += n;
        return produce(n);
    }

    bool copy(uint64_t distance, uint64_t n) { return distance <= produced_ && produce(n); }

    // A match ends with 0 to 3 literals: the low two bits of its byte two back.
    Next trailing(uint64_t& t) {
        t = in_[at_ - 2] & 3;
        return t == 0 ? Next::Instruction : Next::TrailingLiterals;
    }

    bool match(uint64_t t, bool& ended) {
        if (t >= 64) {
            if (!have(1)) return false;
            const uint64_t distance = 1 + ((t >> 2) & 7) + (uint64_t{in_[at_++]} << 3);
            return copy(distance, (t >> 5) + 1);
        }
        if (t >= 32) {
            uint64_t count = t & 31;
            if (count == 0 && !longCount(31, count)) return false;
            if (!have(2)) return false;
            const uint64_t distance = 1 + (in_[at_] >> 2) + (uint64_t{in_[at_ + 1]} << 6);
            at_ += 2;
            return copy(distance, count + 2);
        }
        if (t >= 16) {
            uint64_t distance = (t & 8) << 11;
            uint64_t count = t & 7;
            if (count == 0 && !longCount(7, count)) return false;
            if (!have(2)) return false;
            distance += (in_[at_] >> 2) + (uint64_t{in_[at_ + 1]} << 6);
            at_ += 2;
            if (distance == 0) {
                // The end mark: the stream must end with it.
                ended = true;
                return at_ == length_;
            }
            return copy(distance + kFarLongCopy, count + 2);
        }
        if (!have(1)) return false;
        return copy(1 + (t >> 2) + (uint64_t{in_[at_++]} << 2), 2);
    }

    const uint8_t* in_;
    size_t length_;
    uint64_t most_;
    size_t at_ = 0;
    uint64_t produced_ = 0;
};

}  // namespace

std::optional<uint64_t> lzoStreamLength(const uint8_t* stream, size_t length, uint64_t most) {
    if (!stream) return std::nullopt;
    return StreamWalk(stream, length, most).run();
}
