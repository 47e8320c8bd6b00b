// Test helper: writes a small movie with a sound beside its pictures, in
// an AVI file, uncompressed, so that a test knows every picture's
// time and every sample.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MovieWithSound {
    int32_t width = 32, height = 16, picturesPerSecond = 10;
    std::vector<uint8_t> pictureLumas;  // one grey picture each
    uint32_t rate = 22050;
    std::vector<int16_t> samples;  // mono
};

// False when the file could not be written.
bool writeMovie(const std::string& path, const MovieWithSound& movie);
