// net: the host's player ids: which are free, which a player holds, and which
// wait in quarantine after their player left. No sockets, no clock of its
// own: the caller gives the time.
#pragma once

#include <array>    // Required for: std::array
#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: fixed-width fields
#include <deque>    // Required for: std::deque
#include <utility>  // Required for: std::pair

class PlayerIdPool {
public:
    // The ids handed out, and how many the quarantine always leaves free: a
    // run of ids for newcomers, a sliver of all there are.
    static constexpr uint16_t kFirst = 101;
    static constexpr uint16_t kLast = 0xFEFF;
    static constexpr std::size_t kIds = kLast - kFirst + 1;
    static constexpr std::size_t kFreeReserve = 1024;

    PlayerIdPool();

    // The first free id from `next` on, wrapping round to the first, now
    // held; `next` moves past it. Ids whose quarantine has ended are free
    // again, and while fewer than the reserve are free, the oldest in
    // quarantine are freed first. 0 only when players hold every id. Takes
    // the same few steps however many ids are held.
    uint16_t take(uint16_t& next, int64_t nowMs);
    // The id's player left: the id is handed out again no sooner than
    // `untilMs`, unless ids run low first. An id not handed out, or in
    // quarantine already, is left as it is.
    void quarantine(uint16_t id, int64_t untilMs);
    // Every id free, none in quarantine.
    void clear();

    std::size_t freeCount() const { return free_; }
    std::size_t quarantinedCount() const { return quarantined_.size(); }
    bool isFree(uint16_t id) const;
    bool isQuarantined(uint16_t id) const;

private:
    enum State : uint8_t { kFree, kHeld, kQuarantined };
    static constexpr std::size_t kSlots = kLast + 1;  // indexed by id; those below kFirst never free
    static constexpr std::size_t kWords = kSlots / 64;
    static_assert(kSlots % 64 == 0 && kWords <= 64 * 16);

    void release(uint16_t id);
    void setFree(uint16_t id, bool free);
    // The first free id at or after `from`, wrapping round; 0 when none.
    uint16_t firstFreeFrom(std::size_t from) const;
    // The first word with a free id at or after word `from`; kWords when none.
    std::size_t firstWordFrom(std::size_t from) const;

    std::array<State, kSlots> states_{};
    // A bit for each free id, and a bit for each word of those with any set:
    // finding the next free id looks at a few words whatever is held.
    std::array<uint64_t, kWords> freeBits_{};
    std::array<uint64_t, (kWords + 63) / 64> wordsWithFree_{};
    std::size_t free_ = 0;
    std::deque<std::pair<uint16_t, int64_t>> quarantined_;  // oldest first, with when each may go
};
