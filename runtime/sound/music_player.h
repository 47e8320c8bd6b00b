// sound: what the frame and the music commands need of the player of the
// current music. playMusic makes one with new and keeps it in
// RuntimeState::musicWindow; the frame restarts looping music through it and
// stopMusic and the shut-down stop and delete it.
#pragma once

#include <cstdint>  // Required for: fixed-width fields
#include <limits>   // Required for: std::numeric_limits

class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;

    // False while the file is still being opened (elsewhere than on the
    // program's thread): the length is not known yet.
    virtual bool lengthKnown() { return true; }
    // The length of the music in milliseconds; waits until it is known.
    virtual int32_t lengthMs() = 0;
    virtual void play() = 0;
    // Stops and goes back to the start.
    virtual void seekToStart() = 0;
    virtual void stop() = 0;
    // 1000 is full volume, 0 silence.
    virtual void setVolume(int32_t volume) = 0;
    // True once its sound has been heard to its end. A player that cannot
    // tell answers true: its loop then follows the clock alone.
    virtual bool playedOut() { return true; }
    // Makes the music start again by itself at the end of each pass, at the
    // very next sample: a pass is the whole sound, then silence up to
    // kMusicMinimumPeriodMs. Its sound is then never played out, so the
    // frame's service leaves it alone. False for a player that cannot: the
    // frame's service restarts it.
    virtual bool loopByItself() { return false; }
};

// A loop period is never shorter than this.
constexpr double kMusicMinimumPeriodMs = 500.0;

// The loop end of looping music whose length is not known yet: the first
// restart is timed from when it becomes known.
constexpr double kMusicLoopAwaitingLength = std::numeric_limits<double>::infinity();

// The time between two starts of looping music of that length.
constexpr double musicLoopPeriod(int32_t lengthMs) {
    return lengthMs >= kMusicMinimumPeriodMs ? static_cast<double>(lengthMs) : kMusicMinimumPeriodMs;
}
