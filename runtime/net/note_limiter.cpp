// net: the session's rate limit on repeated log notes.
#include "runtime/net/note_limiter.h"

namespace {

// Appends the held count and the interval in whole seconds; held 2 gives text + " (2 more like it
// in the last 5 s)".
std::string withHeld(const std::string& text, uint32_t held) {
    return text + " (" + std::to_string(held) + " more like it in the last " +
           std::to_string(kNetNoteIntervalMs / 1000) + " s)";
}

}  // namespace

std::string NoteLimiter::admit(Key key, const std::string& text, int64_t nowMs) {
    auto [entry, added] = entries_.try_emplace(key);
    // The first note for a key is always written. Later notes are held while less than the
    // interval has passed since the last write: written at 1000 ms, a note at 4000 ms is held and
    // one at 6000 ms is written.
    if (!added && nowMs - entry->second.writtenMs < kNetNoteIntervalMs) {
        ++entry->second.held;
        entry->second.last = text;
        return "";
    }
    // Read before the reset, so notes that due has not yet flushed are counted on this line.
    const uint32_t held = entry->second.held;
    entry->second = Entry{nowMs, 0, ""};
    return held == 0 ? text : withHeld(text, held);
}

std::vector<std::string> NoteLimiter::due(int64_t nowMs) {
    std::vector<std::string> lines;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        if (nowMs - entry.writtenMs < kNetNoteIntervalMs) {
            ++it;
            continue;
        }
        if (entry.held == 0) {
            // Quiet for a whole interval: the next note is written at once.
            it = entries_.erase(it);
            continue;
        }
        // The line written is the newest held note itself, so the others number held - 1.
        lines.push_back(withHeld(entry.last, entry.held - 1));
        entry = Entry{nowMs, 0, ""};
        ++it;
    }
    return lines;
}

int64_t NoteLimiter::nextDueMs() const {
    int64_t next = -1;
    for (const auto& [key, entry] : entries_) {
        // Entries with nothing held are only erased by due, so they set no deadline.
        if (entry.held == 0) continue;
        const int64_t at = entry.writtenMs + kNetNoteIntervalMs;
        if (next < 0 || at < next) next = at;
    }
    return next;
}
