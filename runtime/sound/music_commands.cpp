// sound: the music commands; the player comes from the media layer, which
// looks names up in files' media archive, the time from the services' clock.
#include <cmath>  // Required for: std::trunc

#include "runtime/sound/media_backend.h"
#include "runtime/sound/media_commands.h"
#include "runtime/sound/music_loop.h"
#include "runtime/sound/sound_engines.h"
#include "runtime/sound/sound_tables.h"

void playMusic(const RtString& path, int32_t loop) {
    if (soundDevice() == nullptr) return;  // before start-up
    SoundTables& tables = soundTables();
    closeMusic();
    // The player's own thread looks the name up and unpacks an archive entry
    // into memory: no temporary file that another user could swap, no wait
    // for the disk here. A name found nowhere plays nothing.
    MusicPlayer& player = *adoptMusicWindow(mediaBackend().openMusic(mediaNameToLookUp(path.data), soundDevice()));
    // A player still opening its file on a thread of its own is not waited
    // for: the loop is timed by the frame's service once the length is known.
    if (player.lengthKnown()) {
        const double period = musicLoopPeriod(player.lengthMs());
        tables.musicLoopEnd = loop != 0 ? mediaClockMs() + period : 0.0;
    } else {
        tables.musicLoopEnd = loop != 0 ? kMusicLoopAwaitingLength : 0.0;
    }
    // A player that loops by itself joins each pass to the next sample for
    // sample, whatever the frame rate; the due time above then only marks
    // that music loops.
    if (loop != 0) player.loopByItself();
    player.seekToStart();
    player.play();
    setMusicVolume(1.0);
}

int32_t stopMusic() {
    closeMusic();
    return 0;
}

void setMusicVolume(double volume) {
    SoundTables& tables = soundTables();
    if (volume == tables.musicVolume) return;
    tables.musicVolume = volume;
    MusicPlayer* player = musicWindow();
    if (player == nullptr) return;
    const double sent = std::trunc(volume * 1000.0);
    player->setVolume(sent >= -2.0e9 && sent <= 2.0e9 ? static_cast<int32_t>(sent) : 0);
}
