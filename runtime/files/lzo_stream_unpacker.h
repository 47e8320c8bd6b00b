// files: a method-1 block (its u32 unpacked length, then an LZO1X stream)
// unpacked a piece at a time from a reader of its packed bytes, so that a
// long entry is never held whole: only a window of the bytes it produced
// last (what its copies reach back into) and a piece of its input. Every
// count is checked against what is left of the input and of the stated
// length, every copy against what was produced.
#pragma once

#include <cstddef>     // Required for: size_t
#include <cstdint>     // Required for: uint8_t, uint64_t
#include <functional>  // Required for: std::function
#include <vector>      // Required for: std::vector

class LzoStreamUnpacker {
public:
    // The produced bytes kept: more than the farthest copy reaches back
    // (48 KiB), so that a short step back is read from here.
    static constexpr size_t kWindow = size_t{256} << 10;
    // The block's bytes from `offset` on: up to `count` of them into `out`;
    // how many (fewer only when that fails).
    using Reader = std::function<size_t(uint64_t offset, uint8_t* out, size_t count)>;

    // A block of `packedLength` bytes. Takes all the storage it needs here:
    // nothing later allocates.
    LzoStreamUnpacker(Reader reader, uint64_t packedLength);

    // Reads the block's head, with the first piece of its input; false when
    // it cannot be read or states a length that the block cannot make (or
    // one of 2 GiB or more).
    bool readLength();
    // The unpacked length the head states; the stream must make exactly that.
    uint64_t length() const { return length_; }
    // Back to the first byte after the head; the first piece of input is
    // not read again while it is the one held.
    void restart();

    // The next bytes into `out` (or passed over when it is null); fewer than
    // `count` only at the end or where the stream turns out damaged.
    size_t produce(uint8_t* out, size_t count);
    // Bytes produced so far.
    uint64_t produced() const { return produced_; }
    // True once the stream is found damaged: it makes other than its stated
    // length, reads past its end, copies from before its start, or a read failed.
    bool damaged() const { return damaged_; }
    // Copies the produced bytes [from, from + count) when the window still
    // holds them all; false otherwise.
    bool copyProduced(uint64_t from, uint8_t* out, size_t count) const;

private:
    enum class Next { First, Instruction, AfterLiterals, Match, TrailingLiterals, End };

    bool byte(uint8_t& b);
    bool longCount(uint64_t base, uint64_t& count);
    bool decode();  // the next instruction into the pending work
    bool match(uint64_t t);
    bool literals(uint64_t n);
    bool copy(uint64_t distance, uint64_t n);
    void trailing();
    bool fail();
    void put(const uint8_t* bytes, size_t n, uint8_t* out);

    Reader reader_;
    uint64_t packedLength_;
    uint64_t length_ = 0;
    // The input piece and where it lies in the stream.
    std::vector<uint8_t> input_;
    size_t inputAt_ = 0;
    uint64_t inputOffset_ = 0;  // of input_[0]
    uint8_t lastBytes_[2] = {0, 0};  // the last two read, the older first
    // The window of produced bytes, a ring.
    std::vector<uint8_t> window_;
    uint64_t produced_ = 0;
    // The work the current instruction still has to do.
    uint64_t pendingLiterals_ = 0;
    uint64_t pendingCopy_ = 0;
    uint64_t copyDistance_ = 0;
    Next next_ = Next::First;
    uint64_t t_ = 0;  // the instruction byte or trailing count carried to the next step
    bool damaged_ = false;
};
