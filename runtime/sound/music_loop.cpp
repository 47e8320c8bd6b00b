// sound: restarting looping music from the frame's loops, on the clock of the
// runtime's services, once its sound has played out.
#include "runtime/sound/music_loop.h"

#include "runtime/core/runtime_state.h"
#include "runtime/sound/music_player.h"
#include "runtime/sound/sound_engines.h"
#include "runtime/sound/sound_tables.h"

double mediaClockMs() {
    const auto clock = runtimeServices().mediaClock;
    return clock != nullptr ? clock() : 0.0;
}

void serviceMusicLoop() {
    SoundTables& tables = soundTables();
    if (tables.musicLoopEnd <= 0.0) return;
    const double now = mediaClockMs();
    MusicPlayer* player = musicWindow();
    if (tables.musicLoopEnd == kMusicLoopAwaitingLength) {
        // The music starts as its length becomes known; so does its period.
        if (player != nullptr && !player->lengthKnown()) return;
        tables.musicLoopEnd = now + musicLoopPeriod(player != nullptr ? player->lengthMs() : 0);
        return;
    }
    // A sound that fell behind the clock (the process stopped, the device
    // starved) is heard to its end before it starts again; one that loops by
    // itself never plays out and is left to it.
    if (now < tables.musicLoopEnd || (player != nullptr && !player->playedOut())) return;
    // Without a player the length reads as 0 and nothing is restarted.
    int32_t length = player != nullptr ? player->lengthMs() : 0;
    tables.musicLoopEnd = now + musicLoopPeriod(length);
    if (player == nullptr) return;
    player->play();
    player->seekToStart();
    player->play();
}

void closeMusic() {
    SoundTables& tables = soundTables();
    tables.musicVolume = -1.0;
    tables.musicLoopEnd = 0.0;
    if (MusicPlayer* player = musicWindow()) player->stop();
    runtimeState().engines.destroy(EngineSlot::Music);
}
