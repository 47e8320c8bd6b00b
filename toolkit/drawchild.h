// toolkit: how the Gui and every container draw a child: its frame in the
// child's dimension grown by the frame size, then its body in its dimension,
// each inside its own clip area relative to the current one.
#pragma once

namespace lmt {

class Graphics;
class Widget;

void drawChild(Graphics* graphics, Widget* child);

}  // namespace lmt
