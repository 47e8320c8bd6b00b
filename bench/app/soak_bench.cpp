// A long-running game, sped up to nothing: at 60 fps for a settable time it
// churns sprites, sounds, music, movies, 3D objects, a render target, toolkit
// windows with a log that gets a row a frame, HTTP, a session with a guest
// (this program started again as the guest), INI saves and the packed archive.
// Each minute it prints the host's CPU, heap and resident memory, descriptors,
// threads and the frame interval's p99 and maximum; at the end, the longest
// frame of the first 10 s. Run it under Xvfb, with SDL_AUDIODRIVER=dummy where
// there is no sound server.
//   soak_bench [seconds (600)] [session port (27910)]
#include <dirent.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/gui_wrappers.h"
#include "churn.h"
#include "log_window.h"
#include "response_server.h"
#include "runtime/core/string_operators.h"
#include "runtime/files/ini_file.h"
#include "runtime/files/resource_archive.h"
#include "runtime/input/input_commands.h"
#include "runtime/net/http_get.h"
#include "runtime/net/session_commands.h"
#include "runtime/render2d/render2d.h"
#include "runtime/render3d/commands_3d.h"
#include "runtime/sound/media_commands.h"
#include "runtime/system/frame_commands.h"
#include "runtime/system/program_entry.h"
#include "toolkit/textbox.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFps = 60;
// Sprite slot of the 128 by 128 render target made in main and drawn each frame.
constexpr int kTargetSprite = 2000;
// The 3D objects are numbered 1 to kObjects.
constexpr int kObjects = 4;

std::string tempPath(const char* name) {
    const char* folder = std::getenv("TMPDIR");
    // The pid keeps concurrent runs apart: pid 1234 and "save.ini" give /tmp/soak_1234_save.ini.
    return std::string(folder != nullptr ? folder : "/tmp") + "/soak_" + std::to_string(::getpid()) + "_" + name;
}

int64_t countEntries(const char* folder) {
    int64_t count = 0;
    if (DIR* dir = ::opendir(folder)) {
        while (::readdir(dir) != nullptr) ++count;
        ::closedir(dir);
    }
    // When the folder cannot be opened the result is -3, not 0.
    return count - 3;  // ".", ".." and the one the listing holds
}

int64_t statusField(const char* name) {
    int64_t value = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(name);
        while (std::fgets(line, sizeof line, status) != nullptr) {
            // The last matching line wins; atoll skips the tab after the name, so "Threads:\t12"
            // gives 12, and with no match or no file the value is 0.
            if (std::strncmp(line, name, length) == 0) value = std::atoll(line + length);
        }
        std::fclose(status);
    }
    return value;
}

struct CpuSeconds {
    double user = 0;
    double system = 0;
};

CpuSeconds cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // User and system CPU seconds of this process so far, microseconds folded in.
    return {double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6,
            double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6};
}

// Takes the vector by value because nth_element reorders it. The index is floor(p x n) capped at
// n-1: 3600 intervals at 0.99 give index 3564, the 3565th smallest.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size())));
    std::nth_element(values.begin(), values.begin() + long(at), values.end());
    return values[at];
}

// A triangle fan of `sides` around the origin, in a colour of its own.
void buildObject(int object, int sides) {
    beginObject3D(object);
    // sides+1 steps, each adding the centre and a rim point at radius 20; the last rim point, at 2
    // pi, lands on the first. The rim colour is offset by 40 per object number.
    for (int i = 0; i <= sides; ++i) {
        const double angle = 6.2831853 * i / sides;
        addVertex3D(0, 0, 0, 0.5, 0.5, 0x30A0F0);
        addVertex3D(20 * std::cos(angle), 20 * std::sin(angle), 0, 0, 0, 0x30A0F0 + object * 40);
    }
    endObject3D();
}

// The guest: joins the host's session, answers every frame with a message and
// reads what came, until the host's session ends or the time is up.
int runGuest(int32_t port, double seconds) {
    // The guest runs its own runtime, without the toolkit or a log window.
    startRuntimeOnly(nullptr, 0, 0);
    setAutoPause(0);
    if (netJoinSession(RtString("127.0.0.1"), port) == 0) {
        std::fprintf(stderr, "guest: could not join\n");
        return 1;
    }
    const int32_t me = netCreatePlayer(RtString("guest"));
    int64_t received = 0;
    // The guest's limit is 30 s past the host's soak, so normally the host ending its session is
    // what stops it.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(int64_t((seconds + 30) * 1000));
    for (int64_t frame = 0; Clock::now() < end && netSessionRunning() != 0; ++frame) {
        netSendMessage(me, 0, RtString("guest frame ") + RtString(int32_t(frame % 1000000)));
        while (netGetMessage(me).length > 0) ++received;
        showScreen();
    }
    std::printf("guest: %lld messages received\n", (long long)received);
    std::fflush(stdout);
    // Exits without running destructors or the runtime's shutdown.
    std::_Exit(0);
}

pid_t startGuest(int32_t port, double seconds) {
    const std::string portText = std::to_string(port);
    const std::string secondsText = std::to_string(seconds);
    char* argv[] = {const_cast<char*>("soak_bench"), const_cast<char*>("--guest"), const_cast<char*>(portText.c_str()),
                    const_cast<char*>(secondsText.c_str()), nullptr};
    pid_t pid = 0;
    // Spawns this same executable with "--guest port seconds", which main's first check sends to
    // runGuest. A failed spawn gives 0, and main then does not wait.
    if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) return 0;
    return pid;
}

// Where a frame's time goes: each mark closes the part since the last one.
class Parts {
public:
    // Names in the order of the mark indices main uses, 0 to 12.
    static constexpr const char* kNames[] = {"churn", "sprites", "target", "3d",   "log",  "windows", "session",
                                             "http",  "ini",     "music",  "movie", "gui", "show"};
    static constexpr int kCount = int(std::size(kNames));

    void begin() { last = Clock::now(); }
    // Each mark stores the time since begin or the previous mark as that part's share of the
    // frame, and adds it into the minute's sum and maximum.
    void mark(int part) {
        const Clock::time_point now = Clock::now();
        frame[part] = std::chrono::duration<double, std::milli>(now - last).count();
        minute[part] += frame[part];
        minuteMax[part] = std::max(minuteMax[part], frame[part]);
        last = now;
    }
    // One " name value" pair per part, each value divided by divisor.
    std::string line(const double* ms, double divisor) const {
        std::string out;
        char piece[48];
        for (int i = 0; i < kCount; ++i) {
            std::snprintf(piece, sizeof piece, " %s %.2f", kNames[i], ms[i] / divisor);
            out += piece;
        }
        return out;
    }

    // frame holds the latest frame's parts; main zeroes minute and minuteMax after each report.
    double frame[kCount] = {};
    double minute[kCount] = {};
    double minuteMax[kCount] = {};

private:
    Clock::time_point last;
};

// One reporting interval: the frame intervals counted in it, and the CPU and clock readings at its
// start.
struct Minute {
    std::vector<double> frameMs;
    CpuSeconds cpuAtStart;
    Clock::time_point start;
};

}  // namespace

int main(int argc, char** argv) {
    // The guest's arguments are checked first, so the spawned copy never reaches the host's
    // set-up.
    if (argc > 3 && std::strcmp(argv[1], "--guest") == 0) return runGuest(std::atoi(argv[2]), std::atof(argv[3]));
    const double seconds = argc > 1 ? std::atof(argv[1]) : 600;
    const int32_t port = argc > 2 ? std::atoi(argv[2]) : 27910;
    const Clock::time_point started = Clock::now();
    // A null log means no display or no toolkit, and the soak cannot run.
    lmt::TextBox* log = startWithLogWindow(320, 10);
    if (log == nullptr) {
        std::fprintf(stderr, "needs a display (xvfb-run)\n");
        return 2;
    }
    setFrameRate(kFps);

    // The archive holds the pictures under their base names; the sprites load
    // from it.
    const std::string archive = tempPath("media.pak");
    // The pack tool builds the archive from the Media folder; a non-zero exit stops the run before
    // anything is hosted.
    const std::string pack = std::string(SOAK_PACK_TOOL) + " create " + archive + " Media >/dev/null";
    if (std::system(pack.c_str()) != 0) {
        std::fprintf(stderr, "could not pack the archive\n");
        return 2;
    }
    resetArchives(archive.c_str(), archive.c_str());

    const std::string wav = tempPath("sound.wav");
    const std::string music = tempPath("music.wav");
    writeToneWav(music, 22050);  // 1 s
    // Churn's sprites come from the archive by base name, and its sound is written to the
    // temporary wav.
    Churn churn("lumiset.png", wav);
    // Objects 1 to 4 start with 6 to 9 sides.
    for (int i = 0; i < kObjects; ++i) buildObject(i + 1, 6 + i);
    createRenderTarget(1, kTargetSprite, 128, 128);
    const std::string ini = tempPath("save.ini");
    iniOpen(RtString(ini.c_str()));
    playMusic(RtString(music.c_str()), 1);

    const std::string page(2048, 'k');
    // The server answers every request with a 2048-byte body, the length the HTTP check below
    // expects.
    ResponseServer pages("HTTP/1.0 200 OK\r\nContent-Length: 2048\r\n\r\n" + page);
    // The session is hosted before the guest starts, so there is something for it to join.
    if (netHostSession(port) == 0) {
        std::fprintf(stderr, "could not host on port %d\n", port);
        return 2;
    }
    const int32_t host = netCreatePlayer(RtString("host"));
    const pid_t guest = startGuest(port, seconds);

    std::printf("minute  frames  cpu%%  sys%%  heap_MB  held_MB  rss_MB  fds  threads  p99_ms  max_ms  log_rows\n");
    std::fflush(stdout);
    Minute minute;
    minute.start = Clock::now();
    minute.cpuAtStart = cpuSeconds();
    double firstTenMax = 0;
    bool firstTenShown = false;
    double firstTenMaxParts[Parts::kCount] = {};
    Parts parts;
    int64_t firstTenMaxFrame = 0;
    double sinceStartToFirstFrameMs = 0;
    int32_t extraWindow = 0;
    int64_t messages = 0;
    int64_t httpFailures = 0;
    int64_t minuteNumber = 0;
    Clock::time_point lastShown = Clock::now();
    const Clock::time_point soakEnd = Clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    char row[96];
    for (int64_t frame = 0; Clock::now() < soakEnd; ++frame) {
        parts.begin();
        // Sprite and sound loads come every 10th frame.
        churn.step(10);
        parts.mark(0);
        fillRect(0, 0, 640, 480, 0x402010);
        // Twenty sprites from the 16 churned slots, sliding one pixel a frame and wrapping at 600.
        for (int i = 0; i < 20; ++i) drawSprite(1000 + i % 16, (i * 37 + int(frame)) % 600, (i * 53) % 440);

        parts.mark(1);
        selectRenderTarget(1);
        // A colour that changes each frame, masked to 24 bits, fills the target; selecting -1
        // returns drawing to the screen before the target's sprite is drawn.
        fillRect(0, 0, 128, 128, int32_t(frame * 1009) & 0xFFFFFF);
        drawSprite(1000, int(frame % 100), 10);
        selectRenderTarget(-1);
        drawSprite(kTargetSprite, 10, 300);

        parts.mark(2);
        // Every 120 frames (2 s at 60 fps) one object is rebuilt, cycling 1 to 4 with 6 to 25
        // sides: frame 240 rebuilds object 3 with 8 sides.
        if (frame % 120 == 0) buildObject(1 + int(frame / 120) % kObjects, 6 + int(frame / 120) % 20);
        start3D(1, 1000, 60);
        setCamera3D(0, 0, 100, 0, 0, 0);
        for (int i = 0; i < kObjects; ++i) {
            setMovementPosition3D(-60 + 40 * i, 0, 0);
            rotateMovement3D(double(frame % 360), 0, 0, 1);
            drawObject3D(i + 1, 0);
        }
        end3D();

        parts.mark(3);
        std::snprintf(row, sizeof row, "Frame %lld: lancer %lld moves to 12,7 and hits 3", (long long)frame,
                      (long long)(frame % 8));
        log->addRow(RtString(row));
        // Once a second the caret goes to the newest row and the view scrolls to it.
        if (frame % 60 == 0) {
            log->setCaretRowColumn(log->getNumberOfRows() - 1, 0);
            log->scrollToCaret();
        }
        parts.mark(4);
        // Every 5 s the previous status window leaves the top container and a new one is made, its
        // x stepping by one and wrapping after 100; on frame 0 there is none to remove.
        if (frame % 300 == 0) {
            if (extraWindow != 0) guiRemove(extraWindow, 1);  // 1: out of the top container
            extraWindow = guiCreateWindow(20 + int(frame / 300) % 100, 200, RtString("Status"), 200, 80);
        }

        parts.mark(5);
        // One message out each frame, then every one that arrived is counted.
        netSendMessage(host, 0, RtString("host frame ") + RtString(int32_t(frame % 1000000)));
        while (netGetMessage(host).length > 0) ++messages;
        parts.mark(6);
        // Once a second, half a second off the log scroll; a body of any length other than 2048
        // counts as a failure.
        if (frame % 60 == 30) {
            if (httpGetToString(RtString("127.0.0.1"), RtString("/"), pages.port(), 1 << 20).length != 2048) {
                ++httpFailures;
            }
        }
        parts.mark(7);
        // Every 5 s, offset by 2.5 s from the window swap.
        if (frame % 300 == 150) {
            iniWrite(RtString("soak"), RtString("frame"), RtString(int32_t(frame)));
            iniOpen(RtString(ini.c_str()));  // saves the change, reads the file back
        }
        parts.mark(8);
        // Every 30 s, starting at 15 s, the music is started again.
        if (frame % 1800 == 900) playMusic(RtString(music.c_str()), 1);
        parts.mark(9);
        bool movieFrame = false;
        // Every 60 s, starting at 30 s.
        if (frame % 3600 == 1800) {
            playMovieOnce(RtString(SOAK_MOVIE));
            movieFrame = true;  // the movie holds the frame while it plays
        }
        parts.mark(10);

        guiUpdate();
        parts.mark(11);
        showScreen();
        parts.mark(12);
        const Clock::time_point now = Clock::now();
        // The interval between consecutive showScreen returns, the frame's full time.
        const double frameMs = std::chrono::duration<double, std::milli>(now - lastShown).count();
        lastShown = now;
        // Frame 0 is measured from program start instead, as start-up time; it and movie frames
        // stay out of the minute's list.
        if (frame == 0) {
            sinceStartToFirstFrameMs = std::chrono::duration<double, std::milli>(now - started).count();
        } else if (!movieFrame) {
            minute.frameMs.push_back(frameMs);
            // Keeps the longest frame of the first 10 s and a copy of its parts, since parts.frame
            // is overwritten on the next frame.
            if (now - started < std::chrono::seconds(10) && frameMs > firstTenMax) {
                firstTenMax = frameMs;
                firstTenMaxFrame = frame;
                std::copy(std::begin(parts.frame), std::end(parts.frame), firstTenMaxParts);
            }
        }
        // Printed once: at 10 s, or at the end when the run is shorter.
        if (!firstTenShown && (now - started >= std::chrono::seconds(10) || now >= soakEnd)) {
            firstTenShown = true;
            std::printf("start to first frame %.0f ms; longest frame of the first 10 s %.1f ms (frame %lld)\n",
                        sinceStartToFirstFrameMs, firstTenMax, (long long)firstTenMaxFrame);
            std::printf("  its parts, ms:%s\n", parts.line(firstTenMaxParts, 1.0).c_str());
            std::fflush(stdout);
        }
        // A report every 60 s, and one at the end for the partial minute.
        if (now - minute.start >= std::chrono::seconds(60) || now >= soakEnd) {
            const double wall = std::chrono::duration<double>(now - minute.start).count();
            const CpuSeconds cpu = cpuSeconds();
            const HeapFigures heap = heapFigures();
            // CPU% is CPU seconds over wall seconds, so 6 s of user plus system in a 60 s minute
            // prints 10.0; heap figures are in units of 10^6 bytes, resident memory in MiB.
            std::printf("%6lld  %6zu  %4.1f  %4.1f  %7.1f  %7.1f  %6.1f  %3lld  %7lld  %6.2f  %6.1f  %8d\n", (long long)++minuteNumber,
                        minute.frameMs.size(),
                        100.0 * (cpu.user + cpu.system - minute.cpuAtStart.user - minute.cpuAtStart.system) / wall,
                        100.0 * (cpu.system - minute.cpuAtStart.system) / wall, double(heap.inUse) / 1e6, double(heap.held) / 1e6,
                        double(heap.residentKiB) / 1024.0, (long long)countEntries("/proc/self/fd"),
                        (long long)statusField("Threads:"), percentile(minute.frameMs, 0.99),
                        minute.frameMs.empty() ? 0.0 : *std::max_element(minute.frameMs.begin(), minute.frameMs.end()),
                        log->getNumberOfRows());
            // The divisor is one more than the intervals in the list, which keeps it above zero
            // for an empty minute.
            std::printf("        ms a frame:%s\n", parts.line(parts.minute, double(minute.frameMs.size() + 1)).c_str());
            std::printf("        longest, ms:%s\n", parts.line(parts.minuteMax, 1.0).c_str());
            std::fill(std::begin(parts.minute), std::end(parts.minute), 0.0);
            std::fill(std::begin(parts.minuteMax), std::end(parts.minuteMax), 0.0);
            std::fflush(stdout);
            // The new minute starts from the same clock and CPU readings that closed the old one,
            // so no time falls between them.
            minute = Minute{};
            minute.start = now;
            minute.cpuAtStart = cpu;
        }
    }
    std::printf("host: %lld messages received, %lld HTTP failures\n", (long long)messages, (long long)httpFailures);
    std::fflush(stdout);
    // Ending the session stops the guest's loop and the guest exits, so waitpid can return.
    netEndSession();
    int status = 0;
    if (guest != 0) ::waitpid(guest, &status, 0);
    std::remove(archive.c_str());
    std::remove(wav.c_str());
    std::remove(music.c_str());
    std::remove(ini.c_str());
    std::_Exit(0);  // the figures are out; the runtime's end is not what is measured
}
