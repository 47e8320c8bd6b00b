// toolkit: the tab; a container holding its caption label.
#include "toolkit/tab.h"

#include "toolkit/bevel.h"
#include "toolkit/cliparea.h"
#include "toolkit/label.h"
#include "toolkit/tabbedarea.h"

namespace lmt {

// The tab owns its label: it is created here and deleted in the destructor. The tab listens to its
// own mouse events so that entering and leaving change hasMouse, which draw reads.
Tab::Tab() : label(new Label()) {
    label->setPosition(4, 4);
    add(label);
    addMouseListener(this);
}

Tab::~Tab() {
    delete label;
}

void Tab::setCaption(const RtString& caption) {
    label->setCaption(caption);
    label->adjustSize();
    adjustSize();
}

const RtString& Tab::getCaption() const {
    return label->getCaption();
}

void Tab::adjustSize() {
    // A 4-pixel margin on each side of the label, matching its position (4, 4): a 40x12 label
    // gives a 48x20 tab. A new width moves every later tab, so the owning area places them again.
    setSize(label->getWidth() + 8, label->getHeight() + 8);
    if (tabbedArea != nullptr) {
        tabbedArea->adjustTabPositions();
    }
}

void Tab::draw(Graphics* graphics) {
    const int width = getWidth();
    const int height = getHeight();
    const Color& base = getBaseColor();
    const bool selected = tabbedArea != nullptr && tabbedArea->isTabSelected(this);
    // A tab looks raised while it is selected or under the mouse; otherwise its top and left edges
    // and its face are drawn darker.
    const bool raised = selected || hasMouse;
    const Color light = raised ? lighter(base) : darker(base);
    const Color face = raised ? base : darker(base, 21);

    graphics->setColor(light);
    graphics->drawLine(0, 0, width - 1, 0);
    graphics->drawLine(0, 1, 0, height - 1);
    graphics->setColor(darker(base));
    graphics->drawLine(width - 1, 1, width - 1, height - 1);

    // Sized by the inner area itself, not its clip, which is smaller where
    // the tab is cut.
    const int innerWidth = width - 2;
    const int innerHeight = height - 1;
    const ClipArea inner(graphics, Rectangle(1, 1, innerWidth, innerHeight));
    graphics->setColor(face);
    graphics->fillRectangle(Rectangle(0, 0, innerWidth, innerHeight));
    drawChildren(graphics);
    // The focus frame shows only on the selected tab, and only while its area has focus.
    if (selected && tabbedArea->isFocused()) {
        graphics->setColor(Color(0, 0, 0, 255));
        graphics->drawRectangle(Rectangle(2, 2, innerWidth - 4, innerHeight - 4));
    }
}

void Tab::mouseEntered(MouseEvent&) {
    hasMouse = true;
}

void Tab::mouseExited(MouseEvent&) {
    hasMouse = false;
}

}  // namespace lmt
