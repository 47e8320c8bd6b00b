// The music step of the frame: restarting looping music when it is due.
#include "runtime/core/runtime_state.h"
#include "runtime/sound/music_loop.h"
#include "runtime/sound/sound_engines.h"
#include "runtime/sound/sound_tables.h"
#include "tests/sound/music_fixture.h"

namespace {

using Log = std::vector<std::string>;

class MusicLoop : public MusicDevice {};

TEST_F(MusicLoop, LoopingMusicRestartsWhenDueWithAPeriodOfAtLeastHalfASecond) {
    struct Case {
        int32_t length;
        double period;
    };
    for (const Case& c : {Case{200, 500.0}, Case{499, 500.0}, Case{500, 500.0}, Case{2500, 2500.0}}) {
        SCOPED_TRACE(c.length);
        media.log.clear();
        media.musicLength = c.length;
        SoundTables& tables = soundTables();
        adoptMusicWindow(std::make_unique<FakeMedia::Music>(media));
        tables.musicLoopEnd = mediaClockMs() + 1000.0;
        serviceMusicLoop();
        EXPECT_TRUE(media.log.empty());  // not due yet

        clock.nowMs += 1000.0;
        double before = mediaClockMs();
        serviceMusicLoop();
        EXPECT_EQ(media.log, (Log{"length", "play", "seek", "play"}));
        EXPECT_GT(tables.musicLoopEnd, before + c.period);
        EXPECT_LT(tables.musicLoopEnd, before + c.period + 1.0);
        runtimeState().engines.destroy(EngineSlot::Music);
    }
}

// A player that opens its file on a thread of its own is not waited for: the
// music's period starts when its length becomes known.
TEST_F(MusicLoop, APeriodStartsWhenTheLengthBecomesKnown) {
    SoundTables& tables = soundTables();
    media.musicLength = 2500;
    media.musicLengthKnown = false;
    playMusic(file("song.ogg"), 1);
    EXPECT_EQ(media.log, (Log{"open music song.ogg", "seek", "play", "volume 1000"}));
    EXPECT_GT(tables.musicLoopEnd, 0.0);
    media.log.clear();
    clock.nowMs += 3000.0;
    serviceMusicLoop();
    EXPECT_TRUE(media.log.empty());  // nothing to time yet

    media.musicLengthKnown = true;
    clock.nowMs += 400.0;
    const double known = mediaClockMs();
    serviceMusicLoop();
    EXPECT_EQ(media.log, (Log{"length"}));
    EXPECT_GT(tables.musicLoopEnd, known + 2499.0);
    EXPECT_LT(tables.musicLoopEnd, known + 2501.0);
    media.log.clear();
    clock.nowMs += 2500.0;
    serviceMusicLoop();
    EXPECT_EQ(media.log, (Log{"length", "play", "seek", "play"}));

    // Without looping nothing waits for it.
    media.musicLengthKnown = false;
    playMusic(file("song.ogg"), 0);
    EXPECT_EQ(tables.musicLoopEnd, 0.0);
}

TEST_F(MusicLoop, NoMusicOpenMeansNothingToDo) {
    SoundTables& tables = soundTables();
    serviceMusicLoop();
    EXPECT_EQ(tables.musicLoopEnd, 0.0);
    // A loop end left without a player only moves on.
    tables.musicLoopEnd = mediaClockMs();
    serviceMusicLoop();
    EXPECT_GT(tables.musicLoopEnd, mediaClockMs());
}

// An empty clock reads 0 and stands still: looping music plays on and is never restarted.
TEST_F(MusicLoop, WithoutAClockLoopingMusicIsNeverRestarted) {
    runtimeServices().mediaClock = nullptr;
    media.musicLength = 2000;
    playMusic(file("song.ogg"), 1);
    EXPECT_EQ(soundTables().musicLoopEnd, 2000.0);
    media.log.clear();
    serviceMusicLoop();
    EXPECT_TRUE(media.log.empty());
}

}  // namespace
