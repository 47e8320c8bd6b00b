// toolkit: a clip area for the length of a scope. The area is pushed when the
// scope starts and popped when it ends, however it ends, so a draw that throws
// leaves nothing of its own on the stack.
#pragma once

#include "toolkit/graphics.h"
#include "toolkit/rectangle.h"

namespace lmt {

class ClipArea {
public:
    ClipArea(Graphics* graphics, const Rectangle& area)
        : graphics(graphics), visible(graphics->pushClipArea(area)) {}
    ~ClipArea() { graphics->popClipArea(); }
    ClipArea(const ClipArea&) = delete;
    ClipArea& operator=(const ClipArea&) = delete;

    // Whether anything of the area shows.
    bool isVisible() const { return visible; }

private:
    Graphics* graphics;
    bool visible;
};

}  // namespace lmt
