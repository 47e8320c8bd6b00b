// toolkit: the scroll area; draws its bars through lmt::Graphics and scrolls on
// its own mouse events.
#include "toolkit/scrollarea.h"

#include <cstdint>  // Required for: INT32_MAX

#include "toolkit/bevel.h"
#include "toolkit/debugoutput.h"
#include "toolkit/exception.h"
#include "toolkit/cliparea.h"
#include "toolkit/mouseevent.h"
#include "toolkit/rtlist.h"

namespace lmt {

namespace {

// This source name is passed to throwException with each error raised in this file.
constexpr const char* kSource = "scrollarea";

}  // namespace

// No content is added here, so getContent returns null until setContent is called.
ScrollArea::ScrollArea() {
    addMouseListener(this);
}

ScrollArea::ScrollArea(Widget* content) {
    setContent(content);
    addMouseListener(this);
}

// The policies are stored before setContent so that its checkPolicies call uses them.
ScrollArea::ScrollArea(Widget* content, int horizontalPolicy, int verticalPolicy)
    : horizontalScrollPolicy(horizontalPolicy), verticalScrollPolicy(verticalPolicy) {
    setContent(content);
    addMouseListener(this);
}

ScrollArea::~ScrollArea() {
    // setContent(nullptr) empties the child list, which detaches the content.
    setContent(nullptr);
}

void ScrollArea::setContent(Widget* widget) {
    // clear() drops every child, so the area holds at most one child. That child is the content,
    // always at index 0, where getContent looks.
    clear();
    if (widget != nullptr) {
        add(widget);
        // The content is placed at the origin for now; logic later moves it to its frame offset
        // minus the scroll amounts.
        widget->setPosition(0, 0);
    }
    checkPolicies();
}

Widget* ScrollArea::getContent() {
    const RtArray<Widget*>& children = getChildren();
    if (listCount(children) == 0) {
        return nullptr;
    }
    return listAt(children, 0);
}

int ScrollArea::contentFrame() {
    Widget* content = getContent();
    // This is the content's frame size, or 0 without content. The scroll ranges count it twice,
    // once for each side.
    return content != nullptr ? static_cast<int>(content->getFrameSize()) : 0;
}

// ---- Policies, amounts and sizes ----

void ScrollArea::setHorizontalScrollPolicy(int policy) {
    horizontalScrollPolicy = policy;
    // Each policy change recomputes bar visibility at once, so sizes and hit tests match the new
    // policy.
    checkPolicies();
}

void ScrollArea::setVerticalScrollPolicy(int policy) {
    verticalScrollPolicy = policy;
    checkPolicies();
}

void ScrollArea::setScrollPolicy(int horizontal, int vertical) {
    horizontalScrollPolicy = horizontal;
    verticalScrollPolicy = vertical;
    checkPolicies();
}

int ScrollArea::clampVertical(int amount) {
    Widget* content = getContent();
    int maximum = 0;
    if (content != nullptr) {
        // The range runs from 0 to content height minus visible height plus both frames. For
        // example, content 500, visible 200 and frame 1 give 302, so an amount of 400 becomes 302.
        maximum = content->getHeight() - getChildrenArea().height + 2 * contentFrame();
        if (maximum < 0) {
            maximum = 0;
        }
    }
    if (amount > maximum) {
        amount = maximum;
    }
    // Negative amounts clamp to 0. Without content the only allowed value is 0.
    return amount < 0 ? 0 : amount;
}

int ScrollArea::clampHorizontal(int amount) {
    Widget* content = getContent();
    int maximum = 0;
    if (content != nullptr) {
        maximum = content->getWidth() - getChildrenArea().width + 2 * contentFrame();
        if (maximum < 0) {
            maximum = 0;
        }
    }
    if (amount > maximum) {
        amount = maximum;
    }
    return amount < 0 ? 0 : amount;
}

void ScrollArea::setVerticalScrollAmount(int amount) {
    // checkPolicies runs first because the visible height, and with it the maximum, depends on
    // whether the other bar is shown.
    checkPolicies();
    verticalScrollAmount = clampVertical(amount);
}

void ScrollArea::setHorizontalScrollAmount(int amount) {
    checkPolicies();
    horizontalScrollAmount = clampHorizontal(amount);
}

void ScrollArea::setScrollAmount(int horizontal, int vertical) {
    checkPolicies();
    horizontalScrollAmount = clampHorizontal(horizontal);
    verticalScrollAmount = clampVertical(vertical);
}

int ScrollArea::getVerticalMaxScroll() {
    checkPolicies();
    // Clamping INT32_MAX yields the largest allowed amount.
    return clampVertical(INT32_MAX);
}

int ScrollArea::getHorizontalMaxScroll() {
    checkPolicies();
    return clampHorizontal(INT32_MAX);
}

void ScrollArea::setScrollbarWidth(int width) {
    if (width <= 0) {
        // Zero and negative widths go to throwException before the width is stored.
        throwException("Width should be greater then 0.", kSource, 283);
    }
    scrollbarWidth = width;
}

void ScrollArea::setWidth(int width) {
    // A size change can show or hide bars, so visibility is recomputed.
    Widget::setWidth(width);
    checkPolicies();
}

void ScrollArea::setHeight(int height) {
    Widget::setHeight(height);
    checkPolicies();
}

void ScrollArea::setDimension(const Rectangle& dimension) {
    Widget::setDimension(dimension);
    checkPolicies();
}

void ScrollArea::checkPolicies() {
    // Both flags are cleared first so every path below sets them from scratch.
    horizontalBarVisible = false;
    verticalBarVisible = false;
    Widget* content = getContent();
    if (content == nullptr) {
        // Without content, only ShowAlways bars appear.
        horizontalBarVisible = horizontalScrollPolicy == ShowAlways;
        verticalBarVisible = verticalScrollPolicy == ShowAlways;
        return;
    }
    const int width = getWidth();
    const int height = getHeight();
    const int w = scrollbarWidth;
    const int contentWidth = content->getWidth();
    const int contentHeight = content->getHeight();

    // With both policies on ShowAuto, three steps are needed because each bar takes room from the
    // other. For example, in a 200x100 area with 10-pixel bars, content 195x105 first shows the
    // vertical bar. Then 195 > 190 turns the horizontal bar on as well.
    if (horizontalScrollPolicy == ShowAuto && verticalScrollPolicy == ShowAuto) {
        horizontalBarVisible = contentWidth > width;
        verticalBarVisible = contentHeight > height || (horizontalBarVisible && contentHeight > height - w);
        if (verticalBarVisible && contentWidth > width - w) {
            horizontalBarVisible = true;
        }
        return;
    }

    switch (horizontalScrollPolicy) {
        case ShowAlways: horizontalBarVisible = true; break;
        case ShowNever: horizontalBarVisible = false; break;
        case ShowAuto:
            horizontalBarVisible =
                verticalScrollPolicy == ShowNever ? contentWidth > width : contentWidth > width - w;
            break;
        // Unknown policy values throw.
        default: throwException("Horizontal scroll policy invalid.", kSource, 882);
    }
    switch (verticalScrollPolicy) {
        case ShowAlways: verticalBarVisible = true; break;
        case ShowNever: verticalBarVisible = false; break;
        case ShowAuto:
            verticalBarVisible =
                horizontalScrollPolicy == ShowNever ? contentHeight > height : contentHeight > height - w;
            break;
        default: throwException("Vertical scroll policy invalid.", kSource, 906);
    }
}

// ---- Geometry ----

Rectangle ScrollArea::getChildrenArea() const {
    // The children area is the whole widget minus a strip for each visible bar; for example,
    // 200x100 with both 10-pixel bars gives 190x90. If the widget is too small for that, an empty
    // Rectangle() is returned.
    const int width = getWidth() - (verticalBarVisible ? scrollbarWidth : 0);
    const int height = getHeight() - (horizontalBarVisible ? scrollbarWidth : 0);
    if (width < 0 || height < 0) {
        return Rectangle();
    }
    return Rectangle(0, 0, width, height);
}

Rectangle ScrollArea::getUpButtonDimension() {
    if (!verticalBarVisible) {
        return Rectangle();
    }
    return Rectangle(getWidth() - scrollbarWidth, 0, scrollbarWidth, scrollbarWidth);
}

Rectangle ScrollArea::getDownButtonDimension() {
    if (!verticalBarVisible) {
        return Rectangle();
    }
    // When the horizontal bar is shown, the down button sits above the corner square: height 100
    // with 10-pixel bars gives y 80.
    const int y = getHeight() - scrollbarWidth - (horizontalBarVisible ? scrollbarWidth : 0);
    return Rectangle(getWidth() - scrollbarWidth, y, scrollbarWidth, scrollbarWidth);
}

Rectangle ScrollArea::getLeftButtonDimension() {
    if (!horizontalBarVisible) {
        return Rectangle();
    }
    return Rectangle(0, getHeight() - scrollbarWidth, scrollbarWidth, scrollbarWidth);
}

Rectangle ScrollArea::getRightButtonDimension() {
    if (!horizontalBarVisible) {
        return Rectangle();
    }
    // The right button sits left of the corner square when both bars are shown.
    const int x = getWidth() - scrollbarWidth - (verticalBarVisible ? scrollbarWidth : 0);
    return Rectangle(x, getHeight() - scrollbarWidth, scrollbarWidth, scrollbarWidth);
}

Rectangle ScrollArea::getVerticalBarDimension() {
    if (!verticalBarVisible) {
        return Rectangle();
    }
    const int up = getUpButtonDimension().height;
    const int down = getDownButtonDimension().height;
    // The track lies between the two buttons: 100 - 10 - 10 - 10 = 70 pixels, starting at y 10.
    const int height = getHeight() - up - down - (horizontalBarVisible ? scrollbarWidth : 0);
    return Rectangle(getWidth() - scrollbarWidth, up, scrollbarWidth, height);
}

Rectangle ScrollArea::getHorizontalBarDimension() {
    if (!horizontalBarVisible) {
        return Rectangle();
    }
    const int left = getLeftButtonDimension().width;
    const int right = getRightButtonDimension().width;
    const int width = getWidth() - left - right - (verticalBarVisible ? scrollbarWidth : 0);
    return Rectangle(left, getHeight() - scrollbarWidth, width, scrollbarWidth);
}

Rectangle ScrollArea::getVerticalThumbDimension() {
    if (!verticalBarVisible) {
        return Rectangle();
    }
    const Rectangle track = getVerticalBarDimension();
    Widget* content = getContent();
    int length = track.height;
    if (content != nullptr && content->getHeight() != 0) {
        // The thumb length is in proportion to the visible share of the content. For example,
        // track 70, visible 90 and content 300 give 21. The length is then kept between the bar
        // width and the full track; content of height 0 gets the full track.
        length = track.height * getChildrenArea().height / content->getHeight();
    }
    if (length < scrollbarWidth) {
        length = scrollbarWidth;
    }
    if (length > track.height) {
        length = track.height;
    }
    const int maximum = clampVertical(INT32_MAX);
    // The thumb travels the track minus its own length in proportion to the amount. With max 210,
    // amount 105 and a 49-pixel travel, position = 49 * 105 / 210 = 24.
    const int position = maximum > 0 ? (track.height - length) * verticalScrollAmount / maximum : 0;
    return Rectangle(track.x, track.y + position, scrollbarWidth, length);
}

Rectangle ScrollArea::getHorizontalThumbDimension() {
    if (!horizontalBarVisible) {
        return Rectangle();
    }
    const Rectangle track = getHorizontalBarDimension();
    Widget* content = getContent();
    int length = track.width;
    if (content != nullptr && content->getWidth() != 0) {
        // This works the same as the vertical thumb, but with widths.
        length = track.width * getChildrenArea().width / content->getWidth();
    }
    if (length < scrollbarWidth) {
        length = scrollbarWidth;
    }
    if (length > track.width) {
        length = track.width;
    }
    const int maximum = clampHorizontal(INT32_MAX);
    const int position = maximum > 0 ? (track.width - length) * horizontalScrollAmount / maximum : 0;
    return Rectangle(track.x + position, track.y, length, scrollbarWidth);
}

// ---- Widget overrides ----

Widget* ScrollArea::getWidgetAt(int x, int y) {
    // Only points inside the children area map to the content. Points over the bars, the buttons
    // or the corner give null.
    if (getChildrenArea().isPointInRect(x, y)) {
        return getContent();
    }
    return nullptr;
}

void ScrollArea::showWidgetPart(Widget* widget, Rectangle area) {
    Widget* content = getContent();
    // Only the current content may be shown in part; any other widget, or no content, throws.
    if (widget != content || content == nullptr) {
        throwException("Widget not content widget", kSource, 1133);
    }
    BasicContainer::showWidgetPart(widget, area);
    const int frame = contentFrame();
    // After the base class handles the area, the amounts are read back from the content's
    // position. For example, frame 1 and content x -49 give 50, which is then clamped.
    horizontalScrollAmount = clampHorizontal(frame - content->getX());
    verticalScrollAmount = clampVertical(frame - content->getY());
}

void ScrollArea::logic() {
    // Each frame, the bars are recomputed and the amounts re-clamped, since the sizes may have
    // changed since the amounts were set. The content is then placed at the frame minus the
    // amounts; for example, frame 1 and vertical amount 30 give y -29.
    checkPolicies();
    verticalScrollAmount = clampVertical(verticalScrollAmount);
    horizontalScrollAmount = clampHorizontal(horizontalScrollAmount);
    Widget* content = getContent();
    if (content != nullptr) {
        const int frame = contentFrame();
        content->setPosition(frame - horizontalScrollAmount, frame - verticalScrollAmount);
        // The content's own logic runs after it has been placed.
        content->logic();
    }
}

// ---- Mouse ----

void ScrollArea::mousePressed(MouseEvent& event) {
    const int x = event.getX();
    const int y = event.getY();
    debugPrint("Mouse press!\n");
    // Hit tests run in a fixed order: the arrow buttons, then the vertical thumb and track, then
    // the horizontal ones. The first match handles the press. A button's pressed flag drives its
    // sunken drawing until release.
    if (getUpButtonDimension().isPointInRect(x, y)) {
        verticalScrollAmount = clampVertical(verticalScrollAmount - upButtonScrollAmount);
        upButtonPressed = true;
        debugPrint("Up\n");
        return;
    }
    if (getDownButtonDimension().isPointInRect(x, y)) {
        verticalScrollAmount = clampVertical(verticalScrollAmount + downButtonScrollAmount);
        downButtonPressed = true;
        return;
    }
    if (getLeftButtonDimension().isPointInRect(x, y)) {
        horizontalScrollAmount = clampHorizontal(horizontalScrollAmount - leftButtonScrollAmount);
        leftButtonPressed = true;
        return;
    }
    if (getRightButtonDimension().isPointInRect(x, y)) {
        horizontalScrollAmount = clampHorizontal(horizontalScrollAmount + rightButtonScrollAmount);
        rightButtonPressed = true;
        return;
    }
    const Rectangle verticalThumb = getVerticalThumbDimension();
    if (verticalThumb.isPointInRect(x, y)) {
        verticalThumbDragged = true;
        horizontalThumbDragged = false;
        // The grab offset is kept so dragging holds the thumb under the cursor instead of jumping
        // its top to the pointer. Only one thumb is marked as dragged.
        verticalThumbDragOffset = y - verticalThumb.y;
        return;
    }
    if (getVerticalBarDimension().isPointInRect(x, y)) {
        // A press on the track outside the thumb pages by 95 percent of the visible height toward
        // the press; a 200-pixel area pages 190. The thumb fetched above decides the direction.
        const int page = static_cast<int>(getChildrenArea().height * 0.95);
        verticalScrollAmount = clampVertical(verticalScrollAmount + (y < verticalThumb.y ? -page : page));
        return;
    }
    const Rectangle horizontalThumb = getHorizontalThumbDimension();
    if (horizontalThumb.isPointInRect(x, y)) {
        horizontalThumbDragged = true;
        verticalThumbDragged = false;
        horizontalThumbDragOffset = x - horizontalThumb.x;
        return;
    }
    if (getHorizontalBarDimension().isPointInRect(x, y)) {
        const int page = static_cast<int>(getChildrenArea().width * 0.95);
        // The horizontal bar pages the same way, by 95 percent of the visible width.
        horizontalScrollAmount = clampHorizontal(horizontalScrollAmount + (x < horizontalThumb.x ? -page : page));
    }
}

void ScrollArea::mouseReleased(MouseEvent& event) {
    // A release clears every pressed and dragging flag, wherever it happens.
    upButtonPressed = false;
    downButtonPressed = false;
    leftButtonPressed = false;
    rightButtonPressed = false;
    verticalThumbDragged = false;
    horizontalThumbDragged = false;
    event.consume();
}

void ScrollArea::mouseDragged(MouseEvent& event) {
    if (verticalThumbDragged) {
        const Rectangle track = getVerticalBarDimension();
        // span is how far the thumb's top can travel along the track.
        const int span = track.height - getVerticalThumbDimension().height;
        if (span <= 0) {
            // A thumb that fills the whole track leaves nothing to scroll.
            verticalScrollAmount = 0;
        } else {
            const int maximum = clampVertical(INT32_MAX);
            // This inverts the thumb position formula. For example, track y 10, grab offset 5,
            // pointer y 40, span 49 and max 210 give 210 * 25 / 49 = 107.
            verticalScrollAmount =
                clampVertical(maximum * (event.getY() - track.y - verticalThumbDragOffset) / span);
        }
    }
    if (horizontalThumbDragged) {
        const Rectangle track = getHorizontalBarDimension();
        const int span = track.width - getHorizontalThumbDimension().width;
        if (span <= 0) {
            horizontalScrollAmount = 0;
        } else {
            const int maximum = clampHorizontal(INT32_MAX);
            horizontalScrollAmount =
                clampHorizontal(maximum * (event.getX() - track.x - horizontalThumbDragOffset) / span);
        }
    }
    event.consume();
}

void ScrollArea::mouseWheelMovedUp(MouseEvent& event) {
    // A wheel event already consumed by another handler does not scroll the area.
    if (event.isConsumed()) {
        return;
    }
    // Each wheel step moves an eighth of the visible height: 200 gives 25, clamped to the range.
    verticalScrollAmount = clampVertical(verticalScrollAmount - getChildrenArea().height / 8);
    event.consume();
}

void ScrollArea::mouseWheelMovedDown(MouseEvent& event) {
    if (event.isConsumed()) {
        return;
    }
    verticalScrollAmount = clampVertical(verticalScrollAmount + getChildrenArea().height / 8);
    event.consume();
}

// ---- Drawing ----

void ScrollArea::draw(Graphics* graphics) {
    // The background and bars are drawn first and the children last.
    drawBackground(graphics);
    if (verticalBarVisible) {
        drawUpButton(graphics);
        drawDownButton(graphics);
        drawVBar(graphics);
        drawVThumb(graphics);
    }
    if (horizontalBarVisible) {
        drawLeftButton(graphics);
        drawRightButton(graphics);
        drawHBar(graphics);
        drawHThumb(graphics);
    }
    if (verticalBarVisible && horizontalBarVisible) {
        // The square where the two bars meet belongs to neither bar, so it is filled with the base
        // color.
        graphics->setColor(getBaseColor());
        graphics->fillRectangle(Rectangle(getWidth() - scrollbarWidth, getHeight() - scrollbarWidth,
                                          scrollbarWidth, scrollbarWidth));
    }
    drawChildren(graphics);
}

void ScrollArea::drawBackground(Graphics* graphics) {
    // The background is drawn only when opaque, and only over the children area; the bar strips
    // are painted by their own parts.
    if (opaque) {
        graphics->setColor(getBackgroundColor());
        graphics->fillRectangle(getChildrenArea());
    }
}

void ScrollArea::drawButton(Graphics* graphics, const Rectangle& dimension, bool pressed, Arrow arrow) {
    const Color& base = getBaseColor();
    // A pressed button looks sunk. Its face is darkened, its top-left edge is darker still, and
    // its bottom-right edge is the base color, reversing the raised bevel.
    const Color face = pressed ? darker(base) : base;
    const Color topLeft = pressed ? darker(face) : lighter(base);
    const Color bottomRight = pressed ? base : darker(base);
    const int width = dimension.width;
    const int height = dimension.height;

    // The clip covers the button, and the drawing below uses coordinates from its corner, as the
    // fill at 0,0 shows.
    const ClipArea area(graphics, dimension);
    graphics->setColor(face);
    graphics->fillRectangle(Rectangle(0, 0, width, height));
    graphics->setColor(topLeft);
    graphics->drawLine(0, 0, width - 1, 0);
    graphics->drawLine(0, 1, 0, height - 1);
    graphics->setColor(bottomRight);
    graphics->drawLine(width - 1, 0, width - 1, height - 1);
    graphics->drawLine(1, height - 1, width - 1, height - 1);

    graphics->setColor(getForegroundColor());
    const bool vertical = arrow == Arrow::Up || arrow == Arrow::Down;
    // The arrow has n rows, row i being 2i+1 pixels wide, centred on half and shifted by one pixel
    // when pressed. For example, a 10-pixel Up button gives half 5 and n 2, so rows at y 4 and 5
    // with widths 1 and 3.
    const int half = (vertical ? height : width) / 2;
    const int n = half / 2;
    const int p = pressed ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        switch (arrow) {
            case Arrow::Up:
                graphics->drawLine(half + p - i, n + 2 + p + i, half + p + i, n + 2 + p + i);
                break;
            case Arrow::Down:
                graphics->drawLine(half + p - i, half + 1 + p - i, half + p + i, half + 1 + p - i);
                break;
            case Arrow::Left:
                graphics->drawLine(half - 2 + p + i, half + p - i, half - 2 + p + i, half + p + i);
                break;
            case Arrow::Right:
                graphics->drawLine(half + 1 + p - i, half + p - i, half + 1 + p - i, half + p + i);
                break;
        }
    }
}

void ScrollArea::drawUpButton(Graphics* graphics) {
    // The pressed flag is set by mousePressed and cleared by mouseReleased.
    drawButton(graphics, getUpButtonDimension(), upButtonPressed, Arrow::Up);
}

void ScrollArea::drawDownButton(Graphics* graphics) {
    drawButton(graphics, getDownButtonDimension(), downButtonPressed, Arrow::Down);
}

void ScrollArea::drawLeftButton(Graphics* graphics) {
    drawButton(graphics, getLeftButtonDimension(), leftButtonPressed, Arrow::Left);
}

void ScrollArea::drawRightButton(Graphics* graphics) {
    drawButton(graphics, getRightButtonDimension(), rightButtonPressed, Arrow::Right);
}

void ScrollArea::drawTrack(Graphics* graphics, const Rectangle& dimension, bool vertical) {
    const Color& base = getBaseColor();
    const ClipArea area(graphics, dimension);
    // The track is filled with darker(base, 0x10). A darker line then marks its left edge when
    // vertical, or its top edge when horizontal.
    graphics->setColor(darker(base, 0x10));
    graphics->fillRectangle(Rectangle(0, 0, dimension.width, dimension.height));
    graphics->setColor(darker(base));
    if (vertical) {
        graphics->drawLine(0, 0, 0, dimension.height);
    } else {
        graphics->drawLine(0, 0, dimension.width, 0);
    }
}

void ScrollArea::drawVBar(Graphics* graphics) {
    drawTrack(graphics, getVerticalBarDimension(), true);
}

void ScrollArea::drawHBar(Graphics* graphics) {
    drawTrack(graphics, getHorizontalBarDimension(), false);
}

void ScrollArea::drawThumb(Graphics* graphics, const Rectangle& dimension) {
    const Color& base = getBaseColor();
    const int width = dimension.width;
    const int height = dimension.height;
    const ClipArea area(graphics, dimension);
    // The thumb has a raised bevel, light at the top-left and dark at the bottom-right.
    graphics->setColor(base);
    graphics->fillRectangle(Rectangle(1, 1, width - 1, height - 1));
    graphics->setColor(lighter(base));
    graphics->drawLine(0, 0, width - 1, 0);
    graphics->drawLine(0, 1, 0, height - 1);
    graphics->setColor(darker(base));
    graphics->drawLine(1, height - 1, width - 1, height - 1);
    graphics->drawLine(width - 1, 0, width - 1, height - 1);
}

void ScrollArea::drawVThumb(Graphics* graphics) {
    drawThumb(graphics, getVerticalThumbDimension());
}

void ScrollArea::drawHThumb(Graphics* graphics) {
    drawThumb(graphics, getHorizontalThumbDimension());
}

}  // namespace lmt
