// A program of the language for the screen-mode tests: it shows a frame of
// fills whose edges tell where the picture lies, and on the key S writes what
// it sees of itself (mouseState, readPixel over the frame) into "seen.txt"
// and saves the screen to "screen.bmp", both in its temporary folder, then
// ends. The test captures the window from outside and compares.
//   KRV_SCREEN_TEST=switch:W:H  starts at 640x480 windowed, then setScreenMode(W, H, 1)
//   KRV_SCREEN_TEST=start:W:H   starts fullscreen at W x H from projectSettings
//   KRV_SCREEN_TEST=window:W:H  starts windowed at W x H
// KRV_SCREEN_SAMPLES sets multisampleCount. "ready" goes into the log once
// the mode is set and a frame shown.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "runtime/core/runtime_state.h"
#include "runtime/files/error_log.h"
#include "runtime/input/input_commands.h"
#include "runtime/platform/files.h"
#include "runtime/render2d/render2d.h"
#include "runtime/system/frame_commands.h"
#include "runtime/system/program_end.h"
#include "runtime/system/project_hooks.h"

namespace {

struct Mode {
    char how[16] = "window";
    int width = 640;
    int height = 480;
};

Mode mode() {
    Mode m;
    const char* text = std::getenv("KRV_SCREEN_TEST");
    if (text != nullptr) std::sscanf(text, "%15[a-z]:%d:%d", m.how, &m.width, &m.height);
    return m;
}

bool is(const char* how) { return std::strcmp(mode().how, how) == 0; }

constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kWhite = 0xFFFFFF;

// A window-wide fill, a red square at the top-left corner, a green one at the
// frame's bottom-right corner and a white one of odd size inside.
void drawFrame(int width, int height) {
    fillRect(0, 0, width, height, kBlue);
    fillRect(0, 0, 100, 100, kRed);
    fillRect(width - 100, height - 100, 100, 100, kGreen);
    fillRect(201, 103, 33, 17, kWhite);
}

void writeWhatIsSeen() {
    const std::string folder = platform::temporaryFolder();
    std::ofstream out(folder + "seen.txt");
    int x = 0, y = 0, b1 = 0, b2 = 0;
    mouseState(x, y, b1, b2);
    int32_t w = 0, h = 0;
    getScreenSize(w, h);
    out << "mouse " << x << ' ' << y << '\n' << "size " << w << ' ' << h << '\n';
    // Every pixel of the first row and column, of the white square's edges and a grid.
    auto pixel = [&out](int px, int py) { out << "pixel " << px << ' ' << py << ' ' << readPixel(px, py) << '\n'; };
    for (int px = 0; px < w; ++px) pixel(px, 0);
    for (int py = 1; py < h; ++py) pixel(0, py);
    for (int px = 200; px <= 234; ++px) {
        pixel(px, 102);
        pixel(px, 103);
        pixel(px, 119);
        pixel(px, 120);
    }
    for (int py = 102; py <= 120; ++py) {
        pixel(200, py);
        pixel(201, py);
        pixel(233, py);
        pixel(234, py);
    }
    for (int py = 7; py < h; py += 16) {
        for (int px = 5; px < w; px += 16) pixel(px, py);
    }
    out.close();
    saveScreen(RtString((folder + "screen.bmp").c_str()));
}

}  // namespace

void projectSettings() {
    RuntimeState& rs = runtimeState();
    const Mode m = mode();
    const bool start = is("start");
    rs.screenWidth = start || is("window") ? m.width : 640;
    rs.screenHeight = start || is("window") ? m.height : 480;
    rs.fullscreen = start ? 1 : 0;
    rs.framesPerSecond = 30;
    if (const char* samples = std::getenv("KRV_SCREEN_SAMPLES")) rs.multisampleCount = std::atoi(samples);
    rs.title = "Screen Mode Test";
}

void userMain() {
    const Mode m = mode();
    if (is("switch")) setScreenMode(m.width, m.height, 1);
    drawFrame(m.width, m.height);
    showScreen();
    appendErrorLog("ready");
    for (;;) {
        drawFrame(m.width, m.height);
        if (keyDown(kKeyS) != 0) {
            writeWhatIsSeen();
            endProgram();
        }
        showScreen();
    }
}

void projectEndHook() {}

RtString projectCompiledStamp() { return RtString("Dec 13 2026-02:00:00"); }

RtString projectHostId() { return RtString("00000000"); }
