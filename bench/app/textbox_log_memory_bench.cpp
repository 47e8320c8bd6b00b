// What a row of a text box log costs in memory: 200,000 rows appended, one a
// frame, while sprites, sounds and strings churn beside it (or, with "alone",
// nothing does). Prints the heap's bytes a row (in use and held) and the
// resident set's, against the bytes of the rows' text. Run it under Xvfb, with
// SDL_AUDIODRIVER=dummy where there is no sound server.
//   textbox_log_memory_bench [rows] [alone | churn]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/gui_wrappers.h"
#include "churn.h"
#include "log_window.h"
#include "runtime/system/frame_commands.h"

namespace {

// Drawn and shown: GL lets go of what a frame used only once it is shown.
void frame() {
    guiUpdate();
    showScreen();
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t rows = argc > 1 ? std::atoll(argv[1]) : 200000;
    const bool alone = argc > 2 && std::strcmp(argv[2], "alone") == 0;
    const bool noRows = argc > 2 && std::strcmp(argv[2], "churn") == 0;  // what the churn grows by itself
    lmt::TextBox* box = startWithLogWindow(40, 40);
    if (box == nullptr) {
        std::fprintf(stderr, "needs a display (xvfb-run)\n");
        return 2;
    }

    Churn churn("Media/lumiset.png", std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                         "/textbox_log_memory_bench.wav");
    // The churn's own steady state comes before the first figure.
    for (int i = 0; i < 20000 && !alone; ++i) {
        churn.step(10);
        if (i % 600 == 0) frame();
    }
    frame();
    const HeapFigures before = heapFigures();
    int64_t textBytes = 0;
    char row[96];
    for (int64_t i = 0; i < rows; ++i) {
        const int length =
            std::snprintf(row, sizeof row, "Turn %lld: lancer %lld moves to 12,7 and hits 3", (long long)(i / 8),
                          (long long)(i % 8));
        if (!noRows) box->addRow(RtString(row));
        textBytes += length;
        if (!alone) churn.step(10);
        if (i % 600 == 0) {
            box->setCaretRowColumn(box->getNumberOfRows() - 1, 0);
            box->scrollToCaret();
            frame();
        }
    }
    frame();
    const HeapFigures after = heapFigures();
    const double n = double(rows);
    std::printf("%s, %lld rows, text %.1f bytes a row\n", alone ? "rows alone" : noRows ? "churn alone, no rows" : "with sprites, sounds and strings churning",
                (long long)rows, double(textBytes) / n);
    std::printf("heap in use  %8.1f bytes a row\n", double(after.inUse - before.inUse) / n);
    std::printf("heap held    %8.1f bytes a row\n", double(after.held - before.held) / n);
    std::printf("resident set %8.1f bytes a row\n", double(after.residentKiB - before.residentKiB) * 1024.0 / n);
    std::fflush(stdout);
    std::_Exit(0);  // the measure is taken; the runtime's end is not what is measured
}
