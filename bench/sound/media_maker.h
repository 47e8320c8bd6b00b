// Benchmark helper: media files made with FFmpeg's encoders, so that no large
// file is kept in the repository.
#pragma once

#include <string>

struct MediaRecipe {
    const char* container = "mp3";        // an FFmpeg muxer's name
    const char* audioCodec = "libmp3lame";  // null: no sound
    const char* videoCodec = nullptr;       // null: no pictures
    int width = 1280;
    int height = 720;
    int framesPerSecond = 30;
    double seconds = 10.0;
    // The encoded start is written this many times over: a long track for the
    // cost of a short encode.
    int repeats = 1;
};

// Writes the file unless it is already there; false when it could not be made.
bool makeMedia(const std::string& path, const MediaRecipe& recipe);
