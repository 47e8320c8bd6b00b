// Benchmark helper: start-up with a log window, through the wrapper library as
// a game calls it.
#include "log_window.h"

#include <cstdlib>

#include "app/gui_wrappers.h"
#include "runtime/input/input_commands.h"
#include "runtime/platform/files.h"
#include "runtime/system/frame_commands.h"
#include "runtime/system/program_entry.h"
#include "toolkit/scrollarea.h"

lmt::TextBox* startWithLogWindow(int32_t x, int32_t y) {
    if (std::getenv("DISPLAY") == nullptr) return nullptr;
    startRuntimeOnly(nullptr, 0, 0);
    setAutoPause(0);  // another window taking the focus must not pause the frames
    platform::setCurrentDirectory(LUMISET_PROGRAM_DIR);
    setScreenMode(640, 480, 0);
    if (guiInit(1, -1, -1, -1) == 0) return nullptr;
    guiSetFont(RtString("Media/smalfont.png"));
    const int32_t window = guiCreateWindow(x, y, RtString("Log"), 300, 130);
    auto* area = dynamic_cast<lmt::ScrollArea*>(guiWidget(guiCreateTextBoxSmall(window, 4, 4, RtString(""), 0)));
    return area == nullptr ? nullptr : dynamic_cast<lmt::TextBox*>(area->getContent());
}
