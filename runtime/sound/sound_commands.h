// sound: the language's sound commands over the runtime's 4096 slots. A
// channel is slot x 256 + copy; negative numbers and slots outside the table
// are refused (no load, -1 for play, 0 for status).
#pragma once

#include <cstdint>  // Required for: int32_t

#include "runtime/core/rt_string.h"

// The lowest slot that holds no sound, else -1.
int32_t firstFreeSound();
// Loads a WAV file (or packed resource) into the slot (above 4095: 4095)
// with 1..4 copies; 1 when loaded, else 0 and the slot is empty.
int32_t loadSound(const RtString& path, int32_t slot, int32_t copies);
// Plays the slot (above 4095: 4095); the channel, or -1. Volume and pan are
// decibels: the volume 0..1, cut down to whole percent, plays at
// (percent - 100) dB, so 0.94 halves the amplitude (-6 dB), 0.9 (-10 dB)
// sounds half as loud, 0.5 is -50 dB and 0 silence. A pan above 0 (up to 1)
// lowers the left channel by pan x 100 dB, one below 0 the right: 0.06
// halves the other channel, 1 silences it.
int32_t playSound(int32_t slot, double pan, double volume);
// 1 while the channel plays, else 0.
int32_t soundPlaying(int32_t channel);
// Stops the channel; a copy beyond the slot's copies stops all of them.
void stopSound(int32_t channel);
void stopAllSounds();
