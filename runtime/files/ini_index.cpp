// files: the INI table's index of first positions, over the table's storage.
#include "runtime/files/ini_index.h"

#include <new>      // Required for: std::bad_alloc
#include <utility>  // Required for: std::move

namespace {

// Folds only ASCII A to Z to lower case and keeps every other byte, so "Key" and "KEY" give the
// same map key "key", while bytes of 0x80 and above never match another case.
std::string folded(const char* name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

// Folds both sides byte by byte and stops at the first difference or at a shared NUL, so "ab" and
// "AB" are equal, while "ab" and "abc" differ at the NUL.
bool equalNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// The function reads the table through a reference, so it sees the entries as they are when
// called, as removedByMovingLast needs after the move.
FirstPositions::NameAt sectionNames(const BlockVector<IniSection>& sections) {
    return [&sections](int32_t i) { return sections.data[i].name.data; };
}

FirstPositions::NameAt pairKeys(const IniSection& section) {
    return [&section](int32_t i) { return section.pairs.data[i].key.data; };
}

// The walk a table without an index makes.
int32_t walkSections(const BlockVector<IniSection>& sections, const char* name) {
    // The walk returns the first match, the same position the index keeps for a name that occurs
    // twice.
    for (int32_t i = 0; i < sections.count; ++i) {
        if (equalNoCase(sections.data[i].name.data, name)) return i;
    }
    return -1;
}

int32_t walkPairs(const IniSection& section, const char* key) {
    for (int32_t i = 0; i < section.pairs.count; ++i) {
        if (equalNoCase(section.pairs.data[i].key.data, key)) return i;
    }
    return -1;
}

}  // namespace

// --- FirstPositions ---

void FirstPositions::forget() {
    first_.clear();
    count_ = -1;
    repeats_ = false;
}

// try_emplace keeps the first position of a name and sets repeats_ on any later one; count_ is set
// only at the end, so a bad_alloc partway leaves the map unbuilt.
void FirstPositions::build(int32_t count, const NameAt& nameAt) {
    forget();
    first_.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        if (!first_.try_emplace(folded(nameAt(i)), i).second) repeats_ = true;
    }
    count_ = count;
}

int32_t FirstPositions::find(const char* name) const {
    const auto found = first_.find(folded(name));
    return found == first_.end() ? -1 : found->second;
}

// An index not built for the list's old count is forgotten rather than patched; the next lookup
// rebuilds it for the whole list.
void FirstPositions::appended(const char* name, int32_t count) {
    if (count_ != count) return forget();
    if (!first_.try_emplace(folded(name), count).second) repeats_ = true;
    ++count_;
}

// count is the new count, so the map must be built for one more. With names a, b, c and index 0
// removed, c moves to 0: a is erased and c maps to 0. When index equals count, the last was
// removed and nothing moved.
void FirstPositions::removedByMovingLast(const char* removed, int32_t index, int32_t count, const NameAt& nameAt) {
    if (count_ != count + 1) return forget();
    // With a name twice, the next of the removed name may lie anywhere.
    if (repeats_) return build(count, nameAt);
    first_.erase(folded(removed));
    // Without repeats, the moved name had only the old last position, so overwriting it is enough.
    if (index < count) first_[folded(nameAt(index))] = index;
    count_ = count;
}

// --- IniIndex ---

void IniIndex::forget() {
    sections_.forget();
    keys_.clear();
}

// Resets every section's key map to unbuilt together with the section map; each is then built on
// its first lookup.
bool IniIndex::ready(const BlockVector<IniSection>& sections) {
    if (sections_.builtFor(sections.count) && keys_.size() == static_cast<size_t>(sections.count)) return true;
    try {
        sections_.build(sections.count, sectionNames(sections));
        keys_.assign(static_cast<size_t>(sections.count), FirstPositions());
        return true;
    } catch (const std::bad_alloc&) {
        forget();
        return false;
    }
}

// A position is checked against the table, so a name changed outside write is caught: the index is
// forgotten and this lookup walks.
int32_t IniIndex::findSection(const BlockVector<IniSection>& sections, const char* name) {
    try {
        if (ready(sections)) {
            const int32_t found = sections_.find(name);
            // A name changed past the table's own operations: the index is built anew.
            if (found < 0 || equalNoCase(sections.data[found].name.data, name)) return found;
            forget();
        }
    } catch (const std::bad_alloc&) {
        forget();
    }
    return walkSections(sections, name);
}

// section must be a valid position in sections; the code indexes the table and keys_ with it
// unchecked.
int32_t IniIndex::findPair(const BlockVector<IniSection>& sections, int32_t section, const char* key) {
    const IniSection& target = sections.data[section];
    try {
        if (ready(sections)) {
            FirstPositions& keys = keys_[static_cast<size_t>(section)];
            if (!keys.builtFor(target.pairs.count)) keys.build(target.pairs.count, pairKeys(target));
            const int32_t found = keys.find(key);
            if (found < 0 || equalNoCase(target.pairs.data[found].key.data, key)) return found;
            keys.forget();
        }
    } catch (const std::bad_alloc&) {
        forget();
    }
    return walkPairs(target, key);
}

// The index must have been built for the count before the append, and keys_ must have one entry
// per old section; otherwise it is forgotten.
void IniIndex::sectionAppended(const BlockVector<IniSection>& sections) {
    const int32_t index = sections.count - 1;
    if (!sections_.builtFor(index) || keys_.size() != static_cast<size_t>(index)) return forget();
    try {
        keys_.emplace_back();
        sections_.appended(sections.data[index].name.data, index);
    } catch (const std::bad_alloc&) {
        forget();
    }
}

void IniIndex::sectionRemoved(const BlockVector<IniSection>& sections, int32_t index, const char* removedName) {
    if (!sections_.builtFor(sections.count + 1) || keys_.size() != static_cast<size_t>(sections.count + 1)) {
        return forget();
    }
    try {
        sections_.removedByMovingLast(removedName, index, sections.count, sectionNames(sections));
        // The key map moves with its section, so position index keeps the key map of the section
        // now there.
        if (index < sections.count) keys_[static_cast<size_t>(index)] = std::move(keys_.back());
        keys_.pop_back();
    } catch (const std::bad_alloc&) {
        forget();
    }
}

// The section's own key map checks its count in appended and forgets itself when stale.
void IniIndex::pairAppended(const BlockVector<IniSection>& sections, int32_t section) {
    if (keys_.size() != static_cast<size_t>(sections.count)) return forget();
    const IniSection& target = sections.data[section];
    try {
        keys_[static_cast<size_t>(section)].appended(target.pairs.data[target.pairs.count - 1].key.data,
                                                     target.pairs.count - 1);
    } catch (const std::bad_alloc&) {
        forget();
    }
}

void IniIndex::pairRemoved(const BlockVector<IniSection>& sections, int32_t section, int32_t index,
                           const char* removedKey) {
    if (keys_.size() != static_cast<size_t>(sections.count)) return forget();
    const IniSection& target = sections.data[section];
    try {
        keys_[static_cast<size_t>(section)].removedByMovingLast(removedKey, index, target.pairs.count,
                                                                pairKeys(target));
    } catch (const std::bad_alloc&) {
        forget();
    }
}
