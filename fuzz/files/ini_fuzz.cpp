// INI files parsed from arbitrary bytes, then looked up, written to and
// written back as text. Whatever a file holds, and whatever a write accepts,
// must read back from the table's file form, and every lookup must find what
// a walk of the table from its start finds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/files/ini_file.h"
#include "runtime/files/memory_blocks.h"

namespace {

bool sameNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        const char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// The value a walk finds, or null.
const RtString* walk(const IniFile& ini, const char* section, const char* key) {
    for (int32_t s = 0; s < ini.sections.count; ++s) {
        if (!sameNoCase(ini.sections.data[s].name.data, section)) continue;
        const IniSection& found = ini.sections.data[s];
        for (int32_t k = 0; k < found.pairs.count; ++k) {
            if (sameNoCase(found.pairs.data[k].key.data, key)) return &found.pairs.data[k].value;
        }
        return nullptr;
    }
    return nullptr;
}

// Every name of the table (a bounded number of them) looked up both ways.
void checkLookups(const IniFile& ini) {
    const RtString missing("\x01missing");
    int32_t checked = 0;
    for (int32_t s = 0; s < ini.sections.count && checked < 256; ++s) {
        const IniSection& section = ini.sections.data[s];
        for (int32_t k = 0; k < section.pairs.count && checked < 256; ++k, ++checked) {
            const RtString got = ini.get(section.name, section.pairs.data[k].key, missing);
            // A key of a later section of a repeated name is not found.
            const RtString* expected = walk(ini, section.name.data, section.pairs.data[k].key.data);
            if (expected == nullptr) expected = &missing;
            if (got.length != expected->length ||
                !std::equal(got.data, got.data + got.length, expected->data)) {
                __builtin_trap();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryBlock block = registerMemoryBlock(std::vector<uint8_t>(data, data + size));
    IniFile ini;
    ini.load(RtString(memoryFileName(block).c_str()));
    if (!ini.readsBack()) __builtin_trap();
    checkLookups(ini);
    ini.get(RtString("section"), RtString("key"), RtString("default"));
    // The input's first bytes name a key, the rest is its value.
    const size_t keyLength = std::min<size_t>(size / 2, 16);
    const RtString key(reinterpret_cast<const char*>(data), static_cast<uint32_t>(keyLength));
    const RtString value(reinterpret_cast<const char*>(data + keyLength), static_cast<uint32_t>(size - keyLength));
    if (ini.write(RtString("section"), key, value) && !ini.readsBack()) __builtin_trap();
    ini.write(RtString("section"), RtString("key"), RtString(""));
    // The first section's first key removed, then the section itself: the
    // index must follow the table's moves.
    if (ini.sections.count > 0 && ini.sections.data[0].pairs.count > 0) {
        const RtString first = ini.sections.data[0].name;
        ini.write(first, RtString(ini.sections.data[0].pairs.data[0].key), RtString(""));
        checkLookups(ini);
        ini.write(first, RtString(""), RtString(""));
    }
    checkLookups(ini);
    ini.text();
    return 0;
}
