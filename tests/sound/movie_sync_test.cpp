// A movie's pictures follow its sound: the time they show is what the device
// has taken of the sound, not the clock, however far the clock runs ahead
// while the device takes nothing; past the sound's end the clock moves them.
#include <thread>

#include "runtime/platform/clock.h"
#include "runtime/sound/media_backend.h"
#include "tests/sound/movie_writer.h"
#include "tests/sound/slots_fixture.h"

namespace {

class MovieSync : public SoundSlots {
protected:
    void SetUp() override {
        SoundSlots::SetUp();
        platform::setClockHooks({[this] { return nowNanos; }, {}});
    }
    void TearDown() override {
        platform::setClockHooks({});
        SoundSlots::TearDown();
    }
    void advanceClockMs(uint64_t ms) { nowNanos += ms * 1000000u; }
    // Lets the device take frames until the movie shows `ms` or more; false
    // when it does not get there.
    bool playUntil(MoviePlayer& movie, int32_t ms) {
        for (int pulls = 0; pulls < 20000; ++pulls) {
            if (movie.positionMs() >= ms) return true;
            pull(441);  // 20 ms
            std::this_thread::yield();
        }
        return false;
    }

    uint64_t nowNanos = 5000000000u;
};

TEST_F(MovieSync, PicturesShowTheTimeOfTheSoundTheDeviceHasTaken) {
    MovieWithSound file;
    file.pictureLumas.assign(30, 100);          // three seconds of pictures
    file.samples.assign(2 * 22050, 1000);       // two seconds of sound
    const std::string path = (folder / "beeps.avi").string();
    ASSERT_TRUE(writeMovie(path, file));
    std::unique_ptr<MoviePlayer> movie = mediaBackend().openMovie(path, soundDevice());
    ASSERT_NE(movie, nullptr);
    for (int tries = 0; tries < 100000 && !movie->playable(); ++tries) std::this_thread::yield();
    ASSERT_TRUE(movie->playable());
    ASSERT_TRUE(movie->play());

    ASSERT_TRUE(playUntil(*movie, 1000));
    const int32_t heard = movie->positionMs();
    EXPECT_LE(heard, 1020);
    // The device takes nothing for three seconds: the pictures wait with it.
    advanceClockMs(3000);
    EXPECT_EQ(movie->positionMs(), heard);
    ASSERT_TRUE(playUntil(*movie, heard + 500));
    EXPECT_LE(movie->positionMs(), heard + 520);

    // Once the sound has been heard to its end, the clock moves the pictures on.
    ASSERT_TRUE(playUntil(*movie, 2000));
    pull(441);
    const int32_t soundEnd = movie->positionMs();
    EXPECT_LE(soundEnd, 2020);
    advanceClockMs(500);
    EXPECT_EQ(movie->positionMs(), soundEnd + 500);
    advanceClockMs(5000);
    EXPECT_EQ(movie->positionMs(), 3000);  // no further than the movie's length
}

}  // namespace
