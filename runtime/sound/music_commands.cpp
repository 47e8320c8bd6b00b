// sound: the music commands; names resolve through files' media archive, the
// player comes from the media layer, the time from the services' clock.
#include <cmath>     // Required for: std::trunc
#include <optional>  // Required for: std::optional
#include <string>    // Required for: std::string

#include "runtime/files/resource_archive.h"
#include "runtime/files/runtime_archives.h"
#include "runtime/sound/media_commands.h"
#include "runtime/sound/music_loop.h"
#include "runtime/sound/sound_engines.h"
#include "runtime/sound/sound_tables.h"

void playMusic(const RtString& path, int32_t loop) {
    if (soundDevice() == nullptr) return;  // before start-up
    SoundTables& tables = soundTables();
    closeMusic();
    std::string resolved;
    std::optional<ArchiveEntryRef> entry;
    // An archive entry is unpacked into memory by the player's own thread: no
    // temporary file that another user could swap, no wait for the disk here.
    if (archiveLocate(mediaArchive(), path.data, resolved, entry) == 0) return;
    const MediaName name = entry ? MediaName(resolved, *entry) : MediaName(resolved);
    MusicPlayer& player = *adoptMusicWindow(mediaBackend().openMusic(name, soundDevice()));
    // A player still opening its file on a thread of its own is not waited
    // for: the loop is timed by the frame's service once the length is known.
    if (player.lengthKnown()) {
        const double period = musicLoopPeriod(player.lengthMs());
        tables.musicLoopEnd = loop != 0 ? mediaClockMs() + period : 0.0;
    } else {
        tables.musicLoopEnd = loop != 0 ? kMusicLoopAwaitingLength : 0.0;
    }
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
