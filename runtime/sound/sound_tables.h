// sound: what the sound library keeps for the running program apart from its
// engines, held in the runtime's tables so that a reset of the runtime
// forgets it.
#pragma once

struct SoundTables {
    // Looping music, serviced by the frame loop: when it is due to restart on
    // the media clock (0: not looping; kMusicLoopAwaitingLength until the
    // player knows its length), and the volume last set (-1: none yet).
    double musicLoopEnd = 0.0;
    double musicVolume = -1.0;
};

// The sound library's tables, made on first use.
SoundTables& soundTables();
