// sound: the media layer that plays music and movies. The FFmpeg backend is
// the default; tests install a scripted one.
#pragma once

#include <cstdint>  // Required for: fixed-width fields
#include <memory>    // Required for: std::unique_ptr
#include <optional>  // Required for: std::optional
#include <string>    // Required for: std::string
#include <utility>   // Required for: std::move

#include "runtime/files/resource_archive.h"

#include "runtime/sound/music_player.h"

class SoundDevice;

struct MovieRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const MovieRect&) const = default;
};

// A movie opened for playing: times in milliseconds; its pictures are drawn
// into the current frame at the destination rectangle.
class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    // True while its file is still being opened (elsewhere than on the
    // program's thread), after waiting up to a frame for it, and for the
    // frame after that, in which what its pictures are drawn with is made;
    // what follows is known once it is false.
    virtual bool opening() { return false; }
    // False when the file turned out to be no movie it can play.
    virtual bool playable() { return true; }
    virtual int32_t startMs() = 0;
    // 0 when the file does not say how long it is.
    virtual int32_t lengthMs() = 0;
    // For a movie of unknown length: true once its pictures and its sound
    // have played out.
    virtual bool atEnd() = 0;
    virtual int32_t positionMs() = 0;
    // False when it cannot play.
    virtual bool play() = 0;
    // Stops and goes back to the start.
    virtual void seekToStart() = 0;
    virtual void stop() = 0;
    // The picture's size; 0 for a file without one.
    virtual int32_t sourceWidth() = 0;
    virtual int32_t sourceHeight() = 0;
    virtual void setDestination(const MovieRect& rect) = 0;
    // Draws the picture due at the current position.
    virtual void drawFrame() = 0;
};

// What music and movies are played from: a file or a "mem://" block, an entry of a
// packed archive, or a name still to be looked up (the file when it opens, else the
// entry of its base name in an archive). The player looks names up and unpacks
// entries away from the program's thread.
struct MediaName {
    MediaName(std::string file) : path(std::move(file)) {}  // NOLINT: a plain path names the file
    MediaName(std::string asked, ArchiveEntryRef packed) : path(std::move(asked)), entry(std::move(packed)) {}
    // A name to look up, in the archive file or block `archive` ("" for none).
    static MediaName lookedUpIn(std::string asked, std::string archive) {
        MediaName name(std::move(asked));
        name.lookUp = true;
        name.archiveName = std::move(archive);
        return name;
    }
    std::string path;  // for an entry or a name to look up, the name it was asked for by
    std::optional<ArchiveEntryRef> entry;
    bool lookUp = false;
    std::string archiveName;  // where a name to look up is looked for after the files
};

// The name to look up in the media archive as it stands now; what the
// archive's last fetch handed out is released, as by a lookup there.
MediaName mediaNameToLookUp(const char* name);

class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    // Never null: a file that cannot be opened gives a player that plays
    // nothing and has length 0.
    virtual std::unique_ptr<MusicPlayer> openMusic(const MediaName& name, SoundDevice* device) = 0;
    // Null when the file cannot be opened as a movie; a player that is
    // still opening() may yet turn out not playable().
    virtual std::unique_ptr<MoviePlayer> openMovie(const MediaName& name, SoundDevice* device) = 0;
};

// The backend in use; a null argument restores the FFmpeg one.
MediaBackend& mediaBackend();
void setMediaBackend(MediaBackend* backend);
