// files: the sections and pairs an INI table holds, in file order.
#pragma once

#include "runtime/core/block_vector.h"
#include "runtime/core/rt_string.h"

struct IniPair {
    RtString key;
    RtString value;

    IniPair() = default;
    IniPair(const IniPair& other) = default;
    // Each text is copied into a temporary that is then swapped in.
    IniPair& operator=(const IniPair& other) {
        RtString keyCopy(other.key);
        RtString valueCopy(other.value);
        key.swap(keyCopy);
        value.swap(valueCopy);
        return *this;
    }
};

struct IniSection {
    RtString name;
    BlockVector<IniPair> pairs{128, 512};
};
