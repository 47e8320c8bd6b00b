// Test helper: a media layer that logs what it is asked and plays by script.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/files/resource_archive.h"
#include "runtime/sound/media_backend.h"

// A MediaBackend whose players look up the public fields below at each call instead of copying
// them, so a test may change a field between calls and the next call sees the new value.
class FakeMedia : public MediaBackend {
public:
    // Opens, play, seek, stop, volume, dest and close each append one line; only Music's lengthMs
    // logs "length", while Movie's lengthMs does not log.
    std::vector<std::string> log;
    int32_t musicLength = 1000;
    bool musicLengthKnown = true;  // false: the music is still opening its file
    bool movieOpens = true;
    int32_t movieWidth = 320, movieHeight = 240, movieLength = 100;
    int32_t streamEnd = 100;  // where a movie of length 0 ends
    // Position moves only while the movie is playing, so a stopped or sought movie reads the same
    // value again.
    int32_t positionStep = 30;                  // ms the movie moves on each position read
    // Called with a count that starts at 1 and rises on every positionMs call, before the position
    // moves, so a test can act on, say, the third read.
    std::function<void(int read)> onPosition;  // runs at each position read

    class Music : public MusicPlayer {
    public:
        Music(FakeMedia& media) : media(media) {}
        // Destroying a player is what logs "close", so a player that is dropped without being
        // stopped still ends the log with "close".
        ~Music() override { media.log.push_back("close"); }
        bool lengthKnown() override { return media.musicLengthKnown; }
        int32_t lengthMs() override {
            media.log.push_back("length");
            return media.musicLength;
        }
        void play() override { media.log.push_back("play"); }
        void seekToStart() override { media.log.push_back("seek"); }
        void stop() override { media.log.push_back("stop"); }
        void setVolume(int32_t v) override { media.log.push_back("volume " + std::to_string(v)); }

    private:
        FakeMedia& media;
    };

    class Movie : public MoviePlayer {
    public:
        Movie(FakeMedia& media) : media(media) {}
        ~Movie() override { media.log.push_back("close"); }
        int32_t startMs() override { return 0; }
        int32_t lengthMs() override { return media.movieLength; }
        // Compares against streamEnd whatever movieLength is, so a known length and the stream's
        // end can differ.
        bool atEnd() override { return position >= media.streamEnd; }
        int32_t positionMs() override {
            if (media.onPosition) media.onPosition(++reads);
            // With the default step of 30, the reads after play return 30, 60, 90, 120; before
            // play they stay at 0.
            if (playing) position += media.positionStep;
            return position;
        }
        bool play() override {
            media.log.push_back("play");
            playing = true;
            return true;
        }
        // Resets to 0 and stops, so a restarted movie must call play again before its position
        // moves.
        void seekToStart() override {
            media.log.push_back("seek");
            playing = false;
            position = 0;
        }
        void stop() override {
            media.log.push_back("stop");
            playing = false;
        }
        int32_t sourceWidth() override { return media.movieWidth; }
        int32_t sourceHeight() override { return media.movieHeight; }
        void setDestination(const MovieRect& r) override {
            media.log.push_back("dest " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                                std::to_string(r.w) + " " + std::to_string(r.h));
        }
        void drawFrame() override { ++media.framesDrawn; }

    private:
        FakeMedia& media;
        int reads = 0;
        int32_t position = 0;
        bool playing = false;
    };

    int framesDrawn = 0;

    std::unique_ptr<MusicPlayer> openMusic(const MediaName& name, SoundDevice*) override {
        // If the path has no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is
        // logged.
        log.push_back("open music " + name.path.substr(name.path.rfind('/') + 1));
        return std::make_unique<Music>(*this);
    }
    std::unique_ptr<MoviePlayer> openMovie(const MediaName& name, SoundDevice*) override {
        // A real movie finds out on its own thread, and is then not playable.
        if (!found(name)) return nullptr;
        log.push_back("open movie " + name.path.substr(name.path.rfind('/') + 1));
        if (!movieOpens) return nullptr;
        return std::make_unique<Movie>(*this);
    }
    static bool found(const MediaName& name) {
        std::optional<ArchiveEntryRef> entry;
        // When lookUp is false, the name counts as found without any archive search.
        return !name.lookUp || archiveLocateIn(name.archiveName, name.path.c_str(), entry) != 0;
    }
    size_t count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }
};
