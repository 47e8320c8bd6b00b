// Benchmark helper: the runtime started in a 640 x 480 window in the test
// program's folder, with the toolkit and a window that holds a game's log: a
// text box in a scroll area of its own.
#pragma once

#include <cstdint>

#include "toolkit/textbox.h"

// The log's text box; null without a display or when the toolkit was not made.
lmt::TextBox* startWithLogWindow(int32_t x, int32_t y);
