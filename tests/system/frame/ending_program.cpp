// A program of the language that ends while threads are still at work, for
// the tests of its exit status. KRV_ENDING_MODE says what it leaves behind:
// "kept" (threads made with a kept handle never joined: one still running,
// one returned), "music" (looping music from its archive, ended while the
// entry is being unpacked), "movie" (the same music, then a movie from the
// archive that plays until the program is ended from outside) or "reset"
// (the runtime reset under the music, then END).
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/runtime_state.h"
#include "runtime/files/error_log.h"
#include "runtime/files/resource_archive.h"
#include "runtime/files/runtime_archives.h"
#include "runtime/net/runtime_thread.h"
#include "runtime/platform/files.h"
#include "runtime/sound/media_commands.h"
#include "runtime/system/program_end.h"
#include "runtime/system/project_hooks.h"
#include "tests/files/archive_writer.h"
#include "tests/sound/wave_bytes.h"

namespace {

bool modeIs(const char* name) {
    const char* mode = std::getenv("KRV_ENDING_MODE");
    return mode != nullptr && std::strcmp(mode, name) == 0;
}

uint32_t runsOn(void* /*argument*/) {
    for (;;) threadSleep(10);
}

uint32_t returnsAtOnce(void* /*argument*/) { return 7; }

// A 32 x 16 clip of many pictures, in grey steps.
std::vector<uint8_t> longClip() {
    std::string out = "YUV4MPEG2 W32 H16 F25:1 Ip A1:1 C420jpeg\n";
    for (int i = 0; i < 2000; ++i) {
        out += "FRAME\n";
        out += std::string(32 * 16, static_cast<char>(i % 200 + 16));
        out += std::string(2 * 16 * 8, static_cast<char>(128));
    }
    return {out.begin(), out.end()};
}

// The program's media archive, with a song long enough that its unpacking is
// still going on when the program ends, and a movie.
void makeArchive() {
    ArchiveEntry song;
    song.name = "song.wav";
    // Noise, which packing cannot make small: its unpacking takes a while.
    std::vector<int16_t> noise(2 * 44100 * 40);
    uint32_t seed = 1;
    for (int16_t& sample : noise) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<int16_t>(seed >> 16);
    }
    song.contents = wave_bytes::riff({wave_bytes::fmt(1, 2, 44100, 16), wave_bytes::data16(noise)});
    ArchiveEntry film;
    film.name = "film.y4m";
    film.contents = longClip();
    ArchiveEntry note;
    note.name = "note.txt";
    note.contents = {'h', 'i'};
    const std::vector<uint8_t> bytes = buildArchive({song, film, note}, ArchiveOffsets::FromEnd, 0);
    const std::string path = platform::temporaryFolder() + "media.pak";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::exit(3);
    std::fclose(file);
    resetArchives(path.c_str(), path.c_str());
    // A block of the program's own, as a game has: the registry of blocks
    // exists before the music's.
    std::string fetched;
    if (archiveFetch(mediaArchive(), "note.txt", fetched, 1) != 1) std::exit(3);
}

}  // namespace

void projectSettings() {
    RuntimeState& rs = runtimeState();
    rs.screenWidth = 320;
    rs.screenHeight = 240;
    rs.framesPerSecond = 60;
    rs.title = "Ending Test Program";
}

RtString projectCompiledStamp() { return RtString("Dec 12 2026-12:00:00"); }
RtString projectHostId() { return RtString("00000002"); }
void projectEndHook() {}

void userMain() {
    if (modeIs("kept")) {
        if (threadCreate(runsOn, nullptr, 1) <= 0 || threadCreate(returnsAtOnce, nullptr, 1) <= 0) std::exit(3);
        threadSleep(50);
        endProgram();
    }
    makeArchive();
    playMusic(RtString("song.wav"), 1);
    if (modeIs("music")) endProgram();
    if (modeIs("reset")) {
        resetRuntime();
        endProgram();
    }
    appendErrorLog("Movie starts");
    playMovieLoop(RtString("film.y4m"));
    endProgram();
}
