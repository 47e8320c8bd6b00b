// INI files parsed from arbitrary bytes, then looked up, written to and
// written back as text. Whatever a file holds, and whatever a write accepts,
// must read back from the table's file form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/files/ini_file.h"
#include "runtime/files/memory_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryBlock block = registerMemoryBlock(std::vector<uint8_t>(data, data + size));
    IniFile ini;
    ini.load(RtString(memoryFileName(block).c_str()));
    if (!ini.readsBack()) __builtin_trap();
    ini.get(RtString("section"), RtString("key"), RtString("default"));
    // The input's first bytes name a key, the rest is its value.
    const size_t keyLength = std::min<size_t>(size / 2, 16);
    const RtString key(reinterpret_cast<const char*>(data), static_cast<uint32_t>(keyLength));
    const RtString value(reinterpret_cast<const char*>(data + keyLength), static_cast<uint32_t>(size - keyLength));
    if (ini.write(RtString("section"), key, value) && !ini.readsBack()) __builtin_trap();
    ini.write(RtString("section"), RtString("key"), RtString(""));
    ini.text();
    return 0;
}
