// Benchmark helper: what a game allocates beside its toolkit each frame, through
// the runtime's own commands: sprites loaded into slots over the ones before,
// sounds loaded and played, strings made and let go in a pool of live ones.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/rt_string.h"

class Churn {
public:
    // Sprites come from `picture`; the sound is a short WAV it writes to `wavPath`.
    Churn(std::string picture, std::string wavPath);

    // One frame's worth: every call makes strings; every `everyNth` call loads a
    // sprite and a sound and plays one.
    void step(int everyNth = 1);

private:
    std::string picture;
    std::string wavPath;
    std::mt19937 random{66};
    std::vector<RtString> liveStrings = std::vector<RtString>(4096);
    int64_t steps = 0;
};

// A 440 Hz square wave of `frames` frames, 22050 Hz, 16-bit mono.
void writeToneWav(const std::string& path, uint32_t frames);

// Bytes the program has from malloc, in use (allocated chunks, mapped ones
// included) and held (the heap's arenas and the mapped chunks).
struct HeapFigures {
    int64_t inUse = 0;
    int64_t held = 0;
    int64_t residentKiB = 0;  // the process's resident set, from /proc/self/status
};
HeapFigures heapFigures();
