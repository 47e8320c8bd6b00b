// toolkit: the one order of a child's drawing; draws through lmt::Graphics only.
#include "toolkit/drawchild.h"

#include <cstdint>

#include "toolkit/cliparea.h"
#include "toolkit/widget.h"

namespace lmt {

void drawChild(Graphics* graphics, Widget* child) {
    const Rectangle& d = child->getDimension();
    const int32_t frame = int32_t(child->getFrameSize());
    if (frame != 0) {
        const ClipArea frameArea(graphics, Rectangle(d.x - frame, d.y - frame, d.width + 2 * frame,
                                                     d.height + 2 * frame));
        child->drawFrame(graphics);
    }
    const ClipArea body(graphics, d);
    child->draw(graphics);
}

}  // namespace lmt
