// playMusic, stopMusic and setMusicVolume over the fake media layer and clock,
// with no program started.
#include "runtime/core/runtime_state.h"
#include "runtime/sound/music_loop.h"
#include "runtime/sound/sound_engines.h"
#include "runtime/sound/sound_tables.h"
#include "tests/sound/music_fixture.h"

namespace {

using Log = std::vector<std::string>;

class MusicCommands : public MusicDevice {};

TEST_F(MusicCommands, MusicStartsAtFullVolumeAndLoopsWithAPeriodOfAtLeastHalfASecond) {
    struct Case {
        int32_t length, loop;
        double period;  // 0: not looping
    } cases[] = {{200, 1, 500.0}, {2000, 1, 2000.0}, {2000, 0, 0.0}};
    RtString song = file("song.ogg");
    SoundTables& tables = soundTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        media.musicLength = c.length;
        stopMusic();
        media.log.clear();
        const double before = mediaClockMs();
        playMusic(song, c.loop);
        const double after = mediaClockMs();
        EXPECT_EQ(media.log, (Log{"open music song.ogg", "length", "seek", "play", "volume 1000"}));
        EXPECT_EQ(tables.musicVolume, 1.0);
        if (c.period == 0.0) {
            EXPECT_EQ(tables.musicLoopEnd, 0.0);
            continue;
        }
        EXPECT_GT(tables.musicLoopEnd, before + c.period);
        EXPECT_LT(tables.musicLoopEnd, after + c.period);
        // Restarted by the frame's service once the period has passed.
        media.log.clear();
        clock.nowMs += c.period;
        serviceMusicLoop();
        EXPECT_EQ(media.log, (Log{"length", "play", "seek", "play"}));
    }
}

TEST_F(MusicCommands, VolumeIsSentOnlyWhenItChangesAndANewSongResetsIt) {
    RtString song = file("song.ogg");
    playMusic(song, 0);
    media.log.clear();
    setMusicVolume(0.5);
    setMusicVolume(0.5);
    setMusicVolume(0.2519);
    EXPECT_EQ(media.log, (Log{"volume 500", "volume 251"}));

    media.log.clear();
    playMusic(song, 0);
    EXPECT_EQ(media.log, (Log{"stop", "close", "open music song.ogg", "length", "seek", "play", "volume 1000"}));

    // Without music the value is kept and nothing is sent.
    stopMusic();
    media.log.clear();
    setMusicVolume(0.3);
    EXPECT_EQ(soundTables().musicVolume, 0.3);
    EXPECT_TRUE(media.log.empty());
}

TEST_F(MusicCommands, StopMusicClosesTheMusicAndIsHarmlessWithout) {
    SoundTables& tables = soundTables();
    EXPECT_EQ(stopMusic(), 0);
    EXPECT_TRUE(media.log.empty());

    playMusic(file("song.ogg"), 1);
    media.log.clear();
    EXPECT_EQ(stopMusic(), 0);
    EXPECT_EQ(media.log, (Log{"stop", "close"}));
    EXPECT_EQ(musicWindow(), nullptr);
    EXPECT_EQ(tables.musicLoopEnd, 0.0);
    EXPECT_EQ(tables.musicVolume, -1.0);
}

// The name is looked up by the player, away from the program's thread: the
// command opens a player for any name, and one found nowhere plays nothing
// (media_files_test plays such a name through the FFmpeg layer).
TEST_F(MusicCommands, AnyNameClosesTheOldMusicAndIsLookedUpByTheNewPlayer) {
    playMusic(file("song.ogg"), 1);
    media.log.clear();
    playMusic(missing(), 1);
    ASSERT_GE(media.log.size(), 3u);
    EXPECT_EQ(Log(media.log.begin(), media.log.begin() + 3), (Log{"stop", "close", "open music missing.ogg"}));
    EXPECT_NE(musicWindow(), nullptr);
}

// Before start-up there is no sound device and no clock: the command does
// nothing, as every other command does.
TEST_F(MusicCommands, PlayMusicBeforeStartUpDoesNothing) {
    closeDevice();
    runtimeServices().mediaClock = nullptr;
    playMusic(file("song.ogg"), 1);
    EXPECT_TRUE(media.log.empty());
    EXPECT_EQ(musicWindow(), nullptr);
    EXPECT_EQ(soundTables().musicLoopEnd, 0.0);
}

}  // namespace
