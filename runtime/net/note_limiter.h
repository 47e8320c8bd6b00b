// net: the session's notes for the log, at most one line per source and
// kind every few seconds, so that a peer repeating what it does cannot write
// the log full. The lines held back are counted, and said once the interval
// has passed.
#pragma once

#include <cstdint>  // Required for: fixed-width fields
#include <map>      // Required for: std::map
#include <string>   // Required for: std::string
#include <utility>  // Required for: std::pair
#include <vector>   // Required for: std::vector

constexpr int64_t kNetNoteIntervalMs = 5000;

class NoteLimiter {
public:
    // What a note is about: a connection, an address or a player (`source`),
    // and what happened (`kind`, any number the caller gives each kind).
    using Key = std::pair<uint64_t, int>;

    // The note's line when it is written now, "" when it is held back.
    std::string admit(Key key, const std::string& text, int64_t nowMs);
    // The lines for the notes held back whose interval has passed.
    std::vector<std::string> due(int64_t nowMs);
    // When due has lines next; -1 when nothing is held back.
    int64_t nextDueMs() const;

private:
    struct Entry {
        int64_t writtenMs = 0;
        uint32_t held = 0;
        std::string last;  // the newest note held back
    };
    std::map<Key, Entry> entries_;
};
