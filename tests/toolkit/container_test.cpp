// Containers: drawing order and clip areas, hit tests, reordering, removal and
// death of children, the opaque fill, focus moves among children and the
// exceptions for widgets that are not children.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "debug_capture.h"
#include "event_recorder.h"
#include "recording_graphics.h"
#include "test_widget.h"
#include "text.h"
#include "toolkit/container.h"
#include "toolkit/exception.h"
#include "toolkit/focushandler.h"
#include "toolkit/rtlist.h"

namespace {

using lmt::test::DebugCapture;
using lmt::test::EventRecorder;
using lmt::test::RecordingGraphics;
using lmt::test::TestWidget;
using lmt::test::text;
using lmt::test::widgetName;

using Lines = std::vector<std::string>;

// Gives the children's names in list order joined by single spaces, so a container with none reads
// as an empty string. The drawing and hit tests below show that list order is drawing order, with
// the last child on top.
std::string order(const lmt::BasicContainer& c) {
    std::string s;
    for (int32_t i = 0; i < lmt::listCount(c.getChildren()); ++i) {
        s += (s.empty() ? "" : " ") + widgetName(lmt::listAt(c.getChildren(), i));
    }
    return s;
}

// Draws a container the way the Gui does: inside its own rectangle.
Lines drawInside(lmt::Container& c, RecordingGraphics& g) {
    // Forgets the calls of an earlier draw, so a second call on the same RecordingGraphics returns
    // only the new lines.
    g.clear();
    // The container's own rectangle is the outermost clip, so every child's clip area comes out in
    // the container's coordinates. The pop below must match it, and the depth check confirms the
    // draw left the stack balanced.
    g.pushClipArea(c.getDimension());
    c.draw(&g);
    g.popClipArea();
    EXPECT_EQ(g.getClipDepth(), 0);
    // Each line is a draw call followed by "@" and the clip area that was current for it.
    return g.drawnWithClip();
}

// Hidden children are skipped, and each fill is drawn in the child's own coordinates (0 0 30 20).
// The clip is the container's corner plus the child's position: a gives 100+10, 50+10 = @110,60
// and b gives 100+20, 50+15 = @120,65.
TEST(ContainerDrawTest, ChildrenInOrderEachInsideItsClipArea) {
    lmt::Container c;
    c.setDimension(lmt::Rectangle(100, 50, 200, 100));
    TestWidget a("a");
    TestWidget b("b");
    TestWidget hidden("hidden");
    a.setDimension(lmt::Rectangle(10, 10, 30, 20));
    b.setDimension(lmt::Rectangle(20, 15, 30, 20));
    hidden.setVisible(false);
    c.add(&a);
    c.add(&hidden);
    c.add(&b);
    RecordingGraphics g;
    EXPECT_EQ(drawInside(c, g), (Lines{"fillRectangle 0 0 30 20 @110,60,30,20", "fillRectangle 0 0 30 20 @120,65,30,20"}));
}

// A frame size of 2 grows the clip by 2 on every side: 10-2 = 8 and 30+4 = 34 give @8,8,34,24. The
// body is then drawn in its own 10,10,30,20 area.
TEST(ContainerDrawTest, FrameIsDrawnInTheGrownAreaBeforeTheBody) {
    lmt::Container c;
    c.setSize(100, 100);
    TestWidget child("child");
    child.setDimension(lmt::Rectangle(10, 10, 30, 20));
    child.setFrameSize(2);
    c.add(&child);
    RecordingGraphics g;
    const Lines drawn = drawInside(c, g);
    // Nine lines are eight frame lines and then the body's fill.
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_EQ(drawn[0], "drawLine 0 0 33 0 @8,8,34,24");
    EXPECT_EQ(drawn[7], "drawLine 1 22 31 22 @8,8,34,24");
    EXPECT_EQ(drawn[8], "fillRectangle 0 0 30 20 @10,10,30,20");
}

// The constructor argument makes the container opaque. It fills its full 50x40 in its base colour
// before the 10x10 child is drawn at 5,5.
TEST(ContainerDrawTest, OpaqueContainerFillsWithItsBaseColourFirst) {
    lmt::Container c(true);
    c.setSize(50, 40);
    c.setBaseColor(lmt::Color(0x112233));
    TestWidget child;
    c.add(&child, 5, 5);
    RecordingGraphics g;
    const Lines drawn = drawInside(c, g);
    EXPECT_EQ(drawn, (Lines{"fillRectangle 0 0 50 40 @0,0,50,40", "fillRectangle 0 0 10 10 @5,5,10,10"}));
    // The second recorded call sets the base colour, so the fill that follows uses it.
    EXPECT_EQ(g.calls[1].name, "setColor");
    EXPECT_EQ(g.calls[1].color, lmt::Color(0x112233));
    // Once it is no longer opaque, only the child's fill remains.
    c.setOpaque(false);
    EXPECT_FALSE(c.isOpaque());
    EXPECT_EQ(drawInside(c, g), (Lines{"fillRectangle 0 0 10 10 @5,5,10,10"}));
}

// Offsets add up through nesting: 40+90 = 130 and 30+95 = 125. The leaf runs past inner's 100x100,
// so its clip is cut to 100-90 = 10 by 100-95 = 5, while the fill stays 20x20 in the leaf's own
// coordinates.
TEST(ContainerDrawTest, NestedContainersOffsetTheirChildren) {
    lmt::Container outer;
    outer.setSize(300, 300);
    lmt::Container inner;
    inner.setDimension(lmt::Rectangle(40, 30, 100, 100));
    TestWidget leaf;
    leaf.setDimension(lmt::Rectangle(90, 95, 20, 20));  // sticks out of inner
    outer.add(&inner);
    inner.add(&leaf);
    RecordingGraphics g;
    EXPECT_EQ(drawInside(outer, g), (Lines{"fillRectangle 0 0 20 20 @130,125,10,5"}));
    EXPECT_EQ(g.calls.back().clip.originX, 0);  // after the last pop the outer area is current
}

// A child added from inside a sibling's draw is still drawn in the same pass, which gives two
// lines.
TEST(ContainerDrawTest, ChildAddedWhileDrawingIsDrawnToo) {
    class Adding : public TestWidget {
    public:
        explicit Adding(lmt::Container* c) : TestWidget("adding"), container(c) {}
        void draw(lmt::Graphics* g) override {
            TestWidget::draw(g);
            // The flag limits this to one add; without it every draw would add late again.
            if (!added) {
                added = true;
                container->add(&late, 50, 0);
            }
        }
        lmt::Container* container;
        TestWidget late{"late"};
        bool added = false;
    };
    lmt::Container c;
    c.setSize(100, 100);
    Adding adding(&c);
    c.add(&adding);
    RecordingGraphics g;
    EXPECT_EQ(drawInside(c, g).size(), 2u);
    c.clear();
}

// At (16,16) both a (10..20) and b (15..25) cover the point, and b wins because it was added last.
// At (12,12) only a covers it. After requestMoveToTop, a is at the end of the list, so it wins at
// (16,16) and is drawn last.
TEST(ContainerHitTest, TopChildWinsAndMoveToTopReversesIt) {
    lmt::Container c;
    c.setSize(100, 100);
    TestWidget a("a");
    TestWidget b("b");
    c.add(&a, 10, 10);
    c.add(&b, 15, 15);
    EXPECT_EQ(c.getWidgetAt(16, 16), &b);
    EXPECT_EQ(c.getWidgetAt(12, 12), &a);
    a.requestMoveToTop();
    EXPECT_EQ(order(c), "b a");
    EXPECT_EQ(c.getWidgetAt(16, 16), &a);
    RecordingGraphics g;
    g.pushClipArea(c.getDimension());
    c.draw(&g);
    EXPECT_EQ(g.drawnWithClip(), (Lines{"fillRectangle 0 0 10 10 @15,15,10,10", "fillRectangle 0 0 10 10 @10,10,10,10"}));
}

// Framed's children area is inset by 5 on each side: 5,5,90,90. getWidgetAt takes container
// coordinates and offsets children by that area's corner, so the 10x10 child a covers 5..14.
// (15,5) is child point (10,0) and misses. (95,20) lies at the area's right end, 5+90.
TEST(ContainerHitTest, PointsTable) {
    class Framed : public lmt::Container {
    public:
        lmt::Rectangle getChildrenArea() const override { return {5, 5, getWidth() - 10, getHeight() - 10}; }
    };
    Framed c;
    c.setSize(100, 100);
    TestWidget a("a");
    TestWidget hidden("hidden");
    c.add(&a, 0, 0);
    c.add(&hidden, 50, 50);
    hidden.setVisible(false);
    struct Case {
        int32_t x;
        int32_t y;
        std::string hit;
    };
    const Case cases[] = {
        {5, 5, "a"},     // children area starts at (5, 5): child point (0, 0)
        {14, 14, "a"},
        {15, 5, "-"},
        {4, 4, "-"},     // outside the children area
        {55, 55, "-"},   // the hidden child is not hit
        {95, 20, "-"},   // right of the children area
    };
    // A miss reads as "-" in the table, which matches a null result.
    for (const Case& c2 : cases) {
        EXPECT_EQ(widgetName(c.getWidgetAt(c2.x, c2.y)), c2.hit) << c2.x << "," << c2.y;
    }
    // A child reaching beyond the area is not hit there.
    a.setSize(200, 200);
    // After growing to 200x200, a would cover (97,50), but the point is outside the children area,
    // so nothing is hit.
    EXPECT_EQ(c.getWidgetAt(97, 50), nullptr);
}

// moveToBottom puts d at the front of the list, so the last child is now b. An empty container has
// no last child.
TEST(ContainerOrderTest, MoveToBottomOfTheLast) {
    lmt::Container c;
    TestWidget a("a");
    TestWidget b("b");
    TestWidget d("d");
    c.add(&a);
    c.add(&b);
    c.add(&d);
    c.moveToBottom(&d);
    EXPECT_EQ(order(c), "d a b");
    EXPECT_TRUE(c.isLastChild(&b));
    EXPECT_FALSE(c.isLastChild(&d));
    lmt::Container empty;
    EXPECT_FALSE(empty.isLastChild(&a));
    EXPECT_EQ(c.findWidgetIndex(0, 3, &a), 2);
    EXPECT_EQ(c.findWidgetIndex(2, 3, &a), -1);
    EXPECT_EQ(c.findWidgetIndex(3, 3, &a), -1);
}

// Each call is given a widget that is not a child. Every case throws an lmt::Exception with the
// same message, function "?" and file "basiccontainer", and the case fixes the reported line. The
// debug text differs: remove and moveToTop write the message with a newline, moveToBottom writes
// it without one, and death writes nothing.
TEST(ContainerOrderTest, NotAChildTable) {
    struct Case {
        const char* what;
        void (*call)(lmt::Container&, lmt::Widget&);
        int32_t line;
        const char* debugLine;
    };
    const Case cases[] = {
        {"remove", [](lmt::Container& c, lmt::Widget& w) { c.remove(&w); }, 326,
         "There is no such widget in this container.\n"},
        {"moveToTop", [](lmt::Container& c, lmt::Widget& w) { c.moveToTop(&w); }, 76,
         "There is no such widget in this container.\n"},
        {"moveToBottom", [](lmt::Container& c, lmt::Widget& w) { c.moveToBottom(&w); }, 106,
         "There is no such widget in this container."},
        {"death", [](lmt::Container& c, lmt::Widget& w) { c.death(lmt::Event(&w)); }, 143, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh capture per case, so each case's debug text is checked alone.
        DebugCapture debug;
        lmt::Container c;
        TestWidget child("child");
        TestWidget stranger("stranger");
        c.add(&child);
        try {
            k.call(c, stranger);
            FAIL() << "must throw";
        } catch (const lmt::Exception& e) {
            EXPECT_EQ(text(e.getMessage()), "There is no such widget in this container.");
            EXPECT_EQ(text(e.getFunction()), "?");
            EXPECT_EQ(text(e.getFilename()), "basiccontainer");
            EXPECT_EQ(e.getLine(), k.line);
        }
        EXPECT_EQ(debug.text(), k.debugLine);
        // The failed call leaves the child list as it was.
        EXPECT_EQ(order(c), "child");
    }
}

// add with a position sets parent, focus handler and x,y in one step. remove takes the parent and
// the handler away again.
TEST(ContainerMembershipTest, AddHandsOverParentFocusHandlerAndDeathListener) {
    lmt::FocusHandler handler;
    lmt::Container c;
    c.setFocusHandler(&handler);
    TestWidget w("w");
    c.add(&w, 7, 8);
    EXPECT_EQ(w.getParent(), &c);
    EXPECT_EQ(w.getFocusHandler(), &handler);
    EXPECT_EQ(w.getX(), 7);
    EXPECT_EQ(w.getY(), 8);
    c.remove(&w);
    EXPECT_EQ(w.getParent(), nullptr);
    EXPECT_EQ(w.getFocusHandler(), nullptr);
    EXPECT_EQ(order(c), "");
    c.setFocusHandler(nullptr);
}

// While an internal handler is set, it goes to every child, including those added before it was
// set. Changing the container's own handler then leaves the children alone. Clearing the internal
// handler hands the children the container's own handler again.
TEST(ContainerMembershipTest, InternalFocusHandlerGoesToTheChildren) {
    lmt::FocusHandler outer;
    lmt::FocusHandler inner;
    lmt::Container c;
    c.setFocusHandler(&outer);
    TestWidget before("before");
    c.add(&before);
    c.setInternalFocusHandler(&inner);
    EXPECT_EQ(before.getFocusHandler(), &inner);
    TestWidget after("after");
    c.add(&after);
    EXPECT_EQ(after.getFocusHandler(), &inner);
    // The container's own handler changes; its children keep the internal one.
    c.setFocusHandler(nullptr);
    EXPECT_EQ(after.getFocusHandler(), &inner);
    c.setFocusHandler(&outer);
    c.setInternalFocusHandler(nullptr);
    EXPECT_EQ(after.getFocusHandler(), &outer);
    c.setFocusHandler(nullptr);
}

// clear detaches every child from its parent and handler. The children are destroyed only
// afterwards, with the container no longer among their listeners.
TEST(ContainerMembershipTest, ClearLeavesNoChildWithParentOrHandler) {
    lmt::FocusHandler handler;
    lmt::Container c;
    c.setFocusHandler(&handler);
    std::vector<std::unique_ptr<TestWidget>> children;
    for (int32_t i = 0; i < 3; ++i) {
        children.push_back(std::make_unique<TestWidget>());
        c.add(children.back().get());
    }
    c.clear();
    EXPECT_EQ(order(c), "");
    for (const auto& w : children) {
        EXPECT_EQ(w->getParent(), nullptr);
        EXPECT_EQ(w->getFocusHandler(), nullptr);
    }
    // The container no longer listens: destroying a child afterwards is harmless.
    children.clear();
    c.setFocusHandler(nullptr);
}

// Destroying b while it is a child removes it from the list and leaves a in place.
TEST(ContainerLifetimeTest, DestroyedChildLeavesTheContainer) {
    lmt::Container c;
    TestWidget a("a");
    auto b = std::make_unique<TestWidget>("b");
    c.add(&a);
    c.add(b.get());
    b.reset();
    EXPECT_EQ(order(c), "a");
}

// When the container goes out of scope first, the child's parent becomes null.
TEST(ContainerLifetimeTest, DestroyedContainerLetsGoOfItsChildren) {
    EventRecorder deaths;
    TestWidget child("child");
    child.addDeathListener(&deaths);
    {
        lmt::Container first;
        first.add(&child);
    }
    EXPECT_EQ(child.getParent(), nullptr);
    // The destroyed container stopped listening, so no call reaches it now.
    {
        lmt::Container second;
        second.add(&child);
        second.remove(&child);
    }
    EXPECT_TRUE(deaths.own.empty());
}

// The same widget can sit in the list twice, and its destruction removes both entries.
TEST(ContainerLifetimeTest, WidgetAddedTwiceDiesCleanly) {
    lmt::Container c;
    {
        TestWidget twice("twice");
        c.add(&twice);
        c.add(&twice);
        EXPECT_EQ(order(c), "twice twice");
    }
    EXPECT_EQ(order(c), "");
}

// logic reaches every child whether visible or not: each count is exactly 1.
TEST(ContainerLogicTest, EveryChildRunsItsLogicHiddenOnesToo) {
    lmt::Container c;
    TestWidget a;
    TestWidget hidden;
    hidden.setVisible(false);
    c.add(&a);
    c.add(&hidden);
    c.logic();
    EXPECT_EQ(a.logicCount, 1);
    EXPECT_EQ(hidden.logicCount, 1);
}

// b is created unfocusable, so focusNext from a goes to d and from d wraps back to a.
// focusPrevious from a wraps to d.
TEST(ContainerFocusTest, FocusNextAndPreviousAmongChildren) {
    lmt::FocusHandler handler;
    lmt::Container c;
    c.setFocusHandler(&handler);
    TestWidget a("a");
    TestWidget b("b", false);
    TestWidget d("d");
    c.add(&a);
    c.add(&b);
    c.add(&d);

    a.requestFocus();
    c.focusNext();
    EXPECT_EQ(widgetName(handler.getFocused()), "d");
    c.focusNext();
    EXPECT_EQ(widgetName(handler.getFocused()), "a");
    c.focusPrevious();
    EXPECT_EQ(widgetName(handler.getFocused()), "d");

    d.setFocusable(false);
    a.requestFocus();
    c.focusNext();  // no other focusable child: the focus stays
    EXPECT_EQ(widgetName(handler.getFocused()), "a");

    // Nothing focused: focusNext starts at the first child, focusPrevious at the last.
    handler.focusNone();
    c.focusNext();
    EXPECT_EQ(widgetName(handler.getFocused()), "a");
    handler.focusNone();
    d.setFocusable(true);
    c.focusPrevious();
    EXPECT_EQ(widgetName(handler.getFocused()), "d");

    // With no children, both moves simply return.
    lmt::Container empty;
    empty.focusNext();
    empty.focusPrevious();
    c.setFocusHandler(nullptr);
}

// The search descends into nested containers; an unknown id gives null.
TEST(ContainerFindTest, FindsAGrandchildById) {
    lmt::Container c;
    lmt::Container nested;
    TestWidget direct("direct");
    TestWidget deep("deep");
    c.add(&direct);
    c.add(&nested);
    nested.add(&deep);
    EXPECT_EQ(c.findWidgetById(RtString("deep")), &deep);
    EXPECT_EQ(c.findWidgetById(RtString("direct")), &direct);
    EXPECT_EQ(c.findWidgetById(RtString("none")), nullptr);
}

// In a 100x100 container the child moves just far enough to show the part. Beyond the edges: the
// part's right edge 95+5+10 = 110 is 10 too far, giving x = 85, and its bottom 90+5+10 = 105 is 5
// too far, giving y = 85. Before the edges: the part's left edge -20+5 = -15 is brought to 0 by x
// = -5, and its top -30+5 = -25 by y = -5.
TEST(ContainerShowPartTest, ScrollsTheChildSoThePartIsVisible) {
    struct Case {
        const char* what;
        lmt::Rectangle child;
        lmt::Rectangle part;
        int32_t x;
        int32_t y;
    };
    const Case cases[] = {
        {"already visible", {10, 10, 50, 50}, {0, 0, 10, 10}, 10, 10},
        {"beyond the right and bottom", {95, 90, 50, 50}, {5, 5, 10, 10}, 85, 85},
        {"left of and above the area", {-20, -30, 50, 50}, {5, 5, 10, 10}, -5, -5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        lmt::Container c;
        c.setSize(100, 100);
        TestWidget w;
        c.add(&w);
        w.setDimension(k.child);
        w.showPart(k.part);
        EXPECT_EQ(w.getX(), k.x);
        EXPECT_EQ(w.getY(), k.y);
    }
}

}  // namespace
