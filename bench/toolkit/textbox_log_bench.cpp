// A game's log: a text box of 10 and of 10,000 rows in a 280 x 100 scroll area
// of a window, scrolled to its last row, in a real window with the program's
// font. A frame is guiUpdate (logic and drawing through the wrapper library, as
// the game calls it) until GL has drawn it; addRow is one more line of the log.
// Run it under Xvfb.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdint>
#include <string>

#include "app/gui_wrappers.h"
#include "log_window.h"
#include "runtime/render2d/render2d.h"
#include "toolkit/scrollarea.h"
#include "toolkit/textbox.h"

namespace {

struct Log {
    lmt::ScrollArea* area = nullptr;
    lmt::TextBox* box = nullptr;
};

// The window and its log, made once per process; null members without a display.
const Log& logReady() {
    static const Log log = [] {
        Log made;
        made.box = startWithLogWindow(40, 40);
        if (made.box == nullptr) return made;
        made.area = dynamic_cast<lmt::ScrollArea*>(made.box->getParent());
        if (made.area == nullptr) {
            made.box = nullptr;
            return made;
        }
        made.area->setSize(280, 100);
        return made;
    }();
    return log;
}

RtString logText(int64_t rows) {
    std::string text;
    for (int64_t i = 0; i < rows; ++i) {
        if (i > 0) text += "\n";
        text += "Turn " + std::to_string(i / 8) + ": lancer " + std::to_string(i % 8) + " moves to 12,7 and hits 3";
    }
    return RtString(text.c_str());
}

// The log holds `rows` rows, the caret and the view at its last one.
void fill(const Log& log, int64_t rows) {
    log.box->setText(logText(rows));
    log.box->setCaretRowColumn(int32_t(rows) - 1, 0);
    log.box->scrollToCaret();
}

void frame() {
    setSmoothing(0.0);
    setAlphaMode(0.0);
    guiUpdate();
    glFinish();  // the drawing itself, not only its submission
}

void BM_TextBoxFrame(benchmark::State& state) {
    const Log& log = logReady();
    if (log.box == nullptr) {
        state.SkipWithError("needs a display");
        return;
    }
    fill(log, state.range(0));
    for (int i = 0; i < 10; ++i) frame();  // what the first frames grow, they grow here
    for (auto _ : state) {
        frame();
    }
    state.counters["scroll_y"] = log.area->getVerticalScrollAmount();
}
BENCHMARK(BM_TextBoxFrame)->ArgName("rows")->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One addRow; the log goes back to its size every 1,024 rows, outside the timing.
void BM_TextBoxAddRow(benchmark::State& state) {
    const Log& log = logReady();
    if (log.box == nullptr) {
        state.SkipWithError("needs a display");
        return;
    }
    const RtString row("Turn 1250: lancer 3 moves to 12,7 and hits 3");
    int32_t added = 0;
    fill(log, state.range(0));
    for (auto _ : state) {
        if (added == 1024) {
            state.PauseTiming();
            fill(log, state.range(0));
            added = 0;
            state.ResumeTiming();
        }
        log.box->addRow(row);
        ++added;
    }
}
BENCHMARK(BM_TextBoxAddRow)->ArgName("rows")->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
