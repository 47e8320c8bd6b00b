// files: where an INI table's sections and keys are, so that a lookup costs
// the same however many the table holds. The table keeps its own order; the
// index only remembers the first position of each name, compared without
// regard to ASCII case up to a NUL, and finds a change made past it by the
// count it was built for.
#pragma once

#include <cstdint>        // Required for: int32_t
#include <functional>     // Required for: std::function
#include <string>         // Required for: std::string
#include <unordered_map>  // Required for: std::unordered_map
#include <vector>         // Required for: std::vector

#include "runtime/core/block_vector.h"
#include "runtime/files/ini_section.h"

// The first position of each name in a list of count names.
class FirstPositions {
public:
    bool builtFor(int32_t count) const { return count_ == count; }
    void forget();
    // nameAt(i): the name at position i, as C text.
    using NameAt = std::function<const char*(int32_t)>;
    void build(int32_t count, const NameAt& nameAt);
    // -1 when the name is not there.
    int32_t find(const char* name) const;
    // The name was appended at position count (the list's old count).
    void appended(const char* name, int32_t count);
    // The name at index was removed by moving the last of the list (now
    // count long) into its place.
    void removedByMovingLast(const char* removed, int32_t index, int32_t count, const NameAt& nameAt);

private:
    std::unordered_map<std::string, int32_t> first_;
    int32_t count_ = -1;   // the list's count the map holds; -1: not built
    bool repeats_ = false;  // a name occurs twice: a removal rebuilds
};

// A table's sections by name and, for each, its pairs by key. Every
// operation answers as a walk of the table would; one that runs out of
// memory forgets the index, and lookups then walk the table.
class IniIndex {
public:
    void forget();
    int32_t findSection(const BlockVector<IniSection>& sections, const char* name);
    int32_t findPair(const BlockVector<IniSection>& sections, int32_t section, const char* key);
    // After the table's own change at the end of a list, or a removal by moving the last.
    void sectionAppended(const BlockVector<IniSection>& sections);
    void sectionRemoved(const BlockVector<IniSection>& sections, int32_t index, const char* removedName);
    void pairAppended(const BlockVector<IniSection>& sections, int32_t section);
    void pairRemoved(const BlockVector<IniSection>& sections, int32_t section, int32_t index, const char* removedKey);

private:
    bool ready(const BlockVector<IniSection>& sections);
    FirstPositions sections_;
    std::vector<FirstPositions> keys_;  // one per section while sections_ is built
};
