// net: the host's player ids; state only.
#include "runtime/net/player_id_pool.h"

#include <bit>  // Required for: std::countr_zero

PlayerIdPool::PlayerIdPool() { clear(); }

void PlayerIdPool::clear() {
    // Word by word: a session is made often in tests and fuzzing.
    states_.fill(kFree);
    freeBits_.fill(~uint64_t{0});
    wordsWithFree_.fill(0);
    // The summary starts with a bit for every word; the loop below clears word 0's bit and leaves
    // word 1's, since ids kFirst to 127 are still free.
    for (std::size_t word = 0; word < kWords; ++word) wordsWithFree_[word / 64] |= uint64_t{1} << (word % 64);
    for (uint16_t id = 0; id < kFirst; ++id) {
        states_[id] = kHeld;
        setFree(id, false);
    }
    // Only ids kFirst to kLast are counted as free; the held low ids never enter free_.
    free_ = kIds;
    quarantined_.clear();
}

bool PlayerIdPool::isFree(uint16_t id) const { return id < kSlots && states_[id] == kFree; }

bool PlayerIdPool::isQuarantined(uint16_t id) const { return id < kSlots && states_[id] == kQuarantined; }

void PlayerIdPool::setFree(uint16_t id, bool free) {
    const std::size_t word = id / 64;
    const uint64_t bit = uint64_t{1} << (id % 64);
    freeBits_[word] = free ? freeBits_[word] | bit : freeBits_[word] & ~bit;
    const uint64_t wordBit = uint64_t{1} << (word % 64);
    uint64_t& summary = wordsWithFree_[word / 64];
    // Example: id 130 is bit 2 of word 2, and word 2 is bit 2 of summary word 0; clearing the last
    // free bit of word 2 clears that summary bit too.
    summary = freeBits_[word] != 0 ? summary | wordBit : summary & ~wordBit;
}

void PlayerIdPool::release(uint16_t id) {
    states_[id] = kFree;
    setFree(id, true);
    ++free_;
}

std::size_t PlayerIdPool::firstWordFrom(std::size_t from) const {
    for (std::size_t group = from / 64; group < wordsWithFree_.size(); ++group) {
        uint64_t bits = wordsWithFree_[group];
        // Words before `from` in the first group are masked off; from = 70 drops bits 0 to 5.
        if (group == from / 64) bits &= ~uint64_t{0} << (from % 64);
        if (bits != 0) return group * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    }
    return kWords;
}

uint16_t PlayerIdPool::firstFreeFrom(std::size_t from) const {
    const std::size_t word = from / 64;
    const uint64_t here = freeBits_[word] & (~uint64_t{0} << (from % 64));
    if (here != 0) return static_cast<uint16_t>(word * 64 + std::countr_zero(here));
    std::size_t next = firstWordFrom(word + 1);
    // A second search from word 0 wraps round, and may return the starting word and an id below
    // `from`.
    if (next == kWords) next = firstWordFrom(0);
    // Id 0 is never free, so it signals that none is free.
    if (next == kWords) return 0;
    return static_cast<uint16_t>(next * 64 + std::countr_zero(freeBits_[next]));
}

uint16_t PlayerIdPool::take(uint16_t& next, int64_t nowMs) {
    // The deque is in quarantine order, so this stops at the first entry not yet due, unless fewer
    // than kFreeReserve are free.
    while (!quarantined_.empty() && (quarantined_.front().second <= nowMs || free_ < kFreeReserve)) {
        const uint16_t id = quarantined_.front().first;
        quarantined_.pop_front();
        release(id);
    }
    // An out-of-range `next`, 0 for example, starts at kFirst.
    const std::size_t from = next < kFirst || next > kLast ? kFirst : next;
    const uint16_t id = firstFreeFrom(from);
    if (id == 0) return 0;
    states_[id] = kHeld;
    setFree(id, false);
    --free_;
    next = id == kLast ? kFirst : static_cast<uint16_t>(id + 1);
    return id;
}

void PlayerIdPool::quarantine(uint16_t id, int64_t untilMs) {
    // Only held ids in range enter the deque, so no id is queued twice.
    if (id < kFirst || id > kLast || states_[id] != kHeld) return;
    states_[id] = kQuarantined;
    quarantined_.emplace_back(id, untilMs);
}
