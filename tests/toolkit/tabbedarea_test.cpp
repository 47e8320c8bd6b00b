// Tabs and tabbed area: layout of the tab row, switching by click, arrow keys and
// tab actions, removal, index errors, drawing, focus list changes, and lifetime.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/debug_capture.h"
#include "support/text.h"
#include "toolkit/actionevent.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/exception.h"
#include "toolkit/scrollarea.h"
#include "toolkit/focushandler.h"
#include "toolkit/tab.h"
#include "toolkit/tabbedarea.h"
#include "widget_harness.h"

namespace lmt::test {
namespace {

using Strings = std::vector<std::string>;

// Looks only at the container's direct children, so a page counts as held only while it sits
// straight in the widget area.
bool holds(const Container& container, const Widget* widget) {
    return listContains(container.getChildren(), const_cast<Widget*>(widget));
}

class TabbedAreaTest : public ::testing::Test {
protected:
    // The area sits at (10, 10) of the harness's top container. Each tab is its caption's width
    // plus 8 and the 11-pixel cell height plus 8: "First" is 35 + 8 = 43 and "Second" is 42 + 8 =
    // 50.
    TabbedAreaTest() {
        area.setSize(200, 100);
        harness.top.add(&area, 10, 10);
        area.addTab("First", &first);    // tab 43 x 19
        area.addTab("Second", &second);  // tab 50 x 19
    }

    // The tab row and the widget area are the area's two children.
    Container& tabRow() { return *dynamic_cast<Container*>(listAt(area.getChildren(), 0)); }
    // The container that shows the selected tab's widget, second among the area's children.
    Container& widgetArea() { return *dynamic_cast<Container*>(listAt(area.getChildren(), 1)); }
    // Tabs stand in the row in the order they were added, so index i here matches the area's tab
    // index.
    Tab& tabAt(int i) { return *dynamic_cast<Tab*>(listAt(tabRow().getChildren(), i)); }
    // Asks the top container's focus handler, which holds only the widgets that can take the focus
    // now.
    bool inFocusList(const Widget* widget) {
        return listContains(harness.top.getFocusHandler()->getWidgets(), const_cast<Widget*>(widget));
    }

    // The harness is declared first and the area last, so the area is destroyed before the widgets
    // it points to and before the harness.
    WidgetHarness harness;
    Button first{"One"};
    CheckBox second{"Two", false};
    TabbedArea area;
};

// The frame takes one pixel on each side. The row is 200 - 2 = 198 wide, and the widget area
// starts at the row's height plus the frame (19 + 1 = 20). It is 100 - 20 - 1 = 79 high. The
// second tab starts where the first one ends, at x 43.
TEST_F(TabbedAreaTest, FirstTabIsSelectedAndLaidOut) {
    EXPECT_EQ(area.getSelectedTabIndex(), 0);
    EXPECT_TRUE(area.isTabSelected(0));
    EXPECT_FALSE(area.isTabSelected(1));
    EXPECT_TRUE(holds(widgetArea(), &first));
    EXPECT_FALSE(holds(widgetArea(), &second));
    EXPECT_EQ(tabAt(0).getWidth(), 43);
    EXPECT_EQ(tabAt(0).getHeight(), 19);
    EXPECT_EQ(tabAt(1).getX(), 43);
    EXPECT_EQ(text(tabAt(1).getCaption()), "Second");
    EXPECT_EQ(tabRow().getWidth(), 198);
    EXPECT_EQ(tabRow().getHeight(), 19);
    EXPECT_EQ(widgetArea().getX(), 1);
    EXPECT_EQ(widgetArea().getY(), 20);
    EXPECT_EQ(widgetArea().getWidth(), 198);
    EXPECT_EQ(widgetArea().getHeight(), 79);
    EXPECT_TRUE(area.isFocusable());
}

// A scroll area in a tab moves its content only in its logic, which the
// tabbed area must run as every container does.
TEST_F(TabbedAreaTest, ChildrenInATabRunTheirLogic) {
    // A frameless 60 x 300 button in a 50-high scroll area, so a scroll amount of 120 is in range.
    Button tall("Tall");
    tall.setSize(60, 300);
    tall.setFrameSize(0);
    ScrollArea scroll(&tall);
    scroll.setSize(100, 50);
    area.addTab("Third", &scroll);
    area.setSelectedTab(2);
    scroll.setVerticalScrollAmount(120);
    area.logic();
    // The content moves only because the area's logic reached the scroll area.
    EXPECT_EQ(tall.getY(), -120);
    // Only the selected tab's widget is a child: the others wait for their turn.
    scroll.setVerticalScrollAmount(40);
    area.setSelectedTab(0);
    area.logic();
    // Still -120 and not -40: the hidden scroll area's logic did not run.
    EXPECT_EQ(tall.getY(), -120);
}

// The tallest tab sets the row height, and shorter tabs sit lower so all bottoms meet. The 19-high
// tabs stand at 25 - 19 = 6. The new tab starts after 43 + 50 = 93, and the widget area begins at
// 25 + 1.
TEST_F(TabbedAreaTest, TabsOfDifferentHeightsShareABottomLine) {
    Tab tall;
    tall.setCaption("Tall");  // 36 x 19 ...
    tall.setHeight(25);       // ... made taller
    Button third("Three");
    area.addTab(&tall, &third);
    EXPECT_EQ(tabAt(0).getY(), 6);
    EXPECT_EQ(tabAt(1).getY(), 6);
    EXPECT_EQ(tall.getY(), 0);
    EXPECT_EQ(tall.getX(), 93);
    EXPECT_EQ(widgetArea().getY(), 26);
    EXPECT_EQ(area.getSelectedTabIndex(), 0);  // later tabs do not change the selection
    // Removing by pointer also clears the tab's link back to the area.
    area.removeTab(&tall);
    EXPECT_EQ(tall.getTabbedArea(), nullptr);
}

// The click lands 5 pixels into the second tab. It selects that tab and moves its page into the
// widget area.
TEST_F(TabbedAreaTest, ClickOnATabSelectsItAndFocusesTheArea) {
    harness.clickIn(tabAt(1), 5, 5);
    EXPECT_EQ(area.getSelectedTabIndex(), 1);
    EXPECT_TRUE(holds(widgetArea(), &second));
    EXPECT_FALSE(holds(widgetArea(), &first));
    EXPECT_TRUE(area.isFocused());  // the tab's label is not focusable
    harness.click(&second);          // a press on a focusable page widget leaves it the focus
    EXPECT_TRUE(second.isFocused());
    EXPECT_EQ(area.getSelectedTabIndex(), 1);
}

// The first key goes through the harness, so the area must hold the focus. Later keys call
// keyPressed directly, so consumption can be checked.
TEST_F(TabbedAreaTest, ArrowKeysSwitchTabsWhileFocused) {
    area.requestFocus();
    harness.typeKey(Key::Right);
    EXPECT_EQ(area.getSelectedTabIndex(), 1);
    KeyEvent right = keyEvent(&area, Key::Right);
    area.keyPressed(right);  // at the last tab
    // At either end the arrow is left unconsumed, so the event can pass on to other listeners.
    EXPECT_FALSE(right.isConsumed());
    harness.typeKey(Key::Left);
    EXPECT_EQ(area.getSelectedTabIndex(), 0);
    KeyEvent left = keyEvent(&area, Key::Left);
    area.keyPressed(left);
    EXPECT_FALSE(left.isConsumed());
    // An event that was already consumed is ignored.
    KeyEvent consumed = keyEvent(&area, Key::Right);
    consumed.consume();
    area.keyPressed(consumed);
    EXPECT_EQ(area.getSelectedTabIndex(), 0);

    first.requestFocus();  // the area itself is not focused: no switching
    KeyEvent unfocused = keyEvent(&area, Key::Right);
    area.keyPressed(unfocused);
    EXPECT_EQ(area.getSelectedTabIndex(), 0);
}

// Only the shown page's widgets are in the focus list. Hiding a page removes its widgets and takes
// the focus from the one that held it.
TEST_F(TabbedAreaTest, SwitchingChangesTheFocusList) {
    EXPECT_TRUE(inFocusList(&first));
    EXPECT_FALSE(inFocusList(&second));
    first.requestFocus();
    area.setSelectedTab(1);
    EXPECT_FALSE(inFocusList(&first));
    EXPECT_TRUE(inFocusList(&second));
    EXPECT_FALSE(first.isFocused());
    harness.typeKey(Key::Tab);  // tabbing reaches the shown page only
    harness.typeKey(Key::Tab);
    EXPECT_FALSE(first.isFocused());
}

TEST_F(TabbedAreaTest, TabActionSelectsAndOtherSourcesThrow) {
    // A tab's action reaches the area, which selects that tab.
    tabAt(1).distributeActionEvent();
    EXPECT_EQ(area.getSelectedTabIndex(), 1);
    // The area reports the foreign source twice. It throws an Exception that carries the message,
    // the file name "tabbedarea" and a line. It also writes the message with a line end to the
    // debugger output captured here.
    DebugCapture debug;
    try {
        area.action(ActionEvent(&first, RtString()));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(text(e.getMessage()), "Received an action from a widget that's not a tab!");
        EXPECT_EQ(text(e.getFilename()), "tabbedarea");
        EXPECT_EQ(e.getLine(), 533);
    }
    EXPECT_EQ(debug.text(), "Received an action from a widget that's not a tab!\n");
}

TEST_F(TabbedAreaTest, BadIndexesThrow) {
    DebugCapture debug;
    // In each case, which picks the call that gets the bad index: 0 removes, 1 asks isTabSelected,
    // 2 selects. The exception message is the same for all three. The debug line names the call,
    // and the exception line differs between calls.
    struct Case {
        int which;
        int index;
        const char* debugLine;
        int line;
    } cases[] = {
        {0, 2, "No such tab index (remove).\n", 138},
        {1, -1, "No such tab index (isTabSelected).\n", 231},
        {2, 5, "No such tab index (selected).\n", 247},
    };
    for (const Case& c : cases) {
        // Cleared each round, so the captured text belongs to this case alone.
        debug.clear();
        try {
            if (c.which == 0) {
                area.removeTabWithIndex(c.index);
            } else if (c.which == 1) {
                area.isTabSelected(c.index);
            } else {
                area.setSelectedTab(c.index);
            }
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(text(e.getMessage()), "No such tab index.");
            EXPECT_EQ(e.getLine(), c.line);
        }
        EXPECT_EQ(debug.text(), c.debugLine);
    }
    // None of the failed calls changed the selection.
    EXPECT_EQ(area.getSelectedTabIndex(), 0);
}

// With the last tab selected and removed, nothing follows it, so the selection steps back to index
// 1.
TEST_F(TabbedAreaTest, RemovingTheSelectedLastTabSelectsThePrevious) {
    Button third("Three");
    area.addTab("Third", &third);
    area.setSelectedTab(2);
    area.removeTabWithIndex(2);
    EXPECT_EQ(area.getSelectedTabIndex(), 1);
    EXPECT_TRUE(holds(widgetArea(), &second));
    EXPECT_FALSE(holds(widgetArea(), &third));  // the removed tab's page left the area
    EXPECT_EQ(third.getParent(), nullptr);
    EXPECT_EQ(listCount(tabRow().getChildren()), 2);
}

// Removing the selected first tab gives index 0 to the tab that was second. Its page is then
// shown.
TEST_F(TabbedAreaTest, RemovingTheSelectedTabSelectsTheNextInItsPlace) {
    area.removeTabWithIndex(0);
    EXPECT_EQ(area.getSelectedTabIndex(), 0);
    EXPECT_EQ(text(area.getSelectedTab()->getCaption()), "Second");
    EXPECT_TRUE(holds(widgetArea(), &second));
    EXPECT_FALSE(holds(widgetArea(), &first));
    EXPECT_EQ(tabAt(0).getX(), 0);  // the row closes up
}

// The same tab stays selected, but its index drops from 1 to 0 as the tab before it goes.
TEST_F(TabbedAreaTest, RemovingAnotherTabKeepsTheSelection) {
    area.setSelectedTab(1);
    area.removeTabWithIndex(0);
    EXPECT_EQ(area.getSelectedTabIndex(), 0);
    EXPECT_EQ(text(area.getSelectedTab()->getCaption()), "Second");
    EXPECT_TRUE(holds(widgetArea(), &second));
}

// With no tabs left, the index is -1, there is no selected tab, and the widget area is empty. The
// last page is detached from it.
TEST_F(TabbedAreaTest, RemovingTheOnlyTabLeavesNothingSelected) {
    area.removeTabWithIndex(1);
    area.removeTabWithIndex(0);
    EXPECT_EQ(area.getSelectedTabIndex(), -1);
    EXPECT_EQ(area.getSelectedTab(), nullptr);
    EXPECT_EQ(listCount(widgetArea().getChildren()), 0);
    EXPECT_EQ(first.getParent(), nullptr);
}

// The area draws its frame edges first: the left edge light, the right edge dark, then the bottom.
// A line under the tab row follows. A line in the base colour then covers x 1 to 41 under the
// selected tab, so that tab opens into the page.
TEST_F(TabbedAreaTest, DrawsEdgesAndOpensTheSelectedTab) {
    harness.drawAlone(area);
    const Strings drawn = harness.graphics.drawn();
    const Strings head(drawn.begin(), drawn.begin() + 5);
    const Strings expected = {
        "drawLine 0 19 0 98", "drawLine 199 20 199 99", "drawLine 1 99 199 99",
        "drawLine 1 19 199 19", "drawLine 1 19 41 19",  // the gap under the 43-wide first tab
    };
    EXPECT_EQ(head, expected);
    EXPECT_EQ(harness.colorOf("drawLine 0 19 0 98"), kLight);
    EXPECT_EQ(harness.colorOf("drawLine 199 20 199 99"), kDark);
    EXPECT_EQ(harness.colorOf("drawLine 1 19 41 19"), kBase);
    // A non-opaque area does not fill its inside.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "fillRectangle 1 1 198 98"), 0);

    area.setOpaque(true);
    harness.drawAlone(area);
    const Strings opaque = harness.graphics.drawn();
    // Made opaque, it fills the inside as its fourth command.
    EXPECT_EQ(opaque[3], "fillRectangle 1 1 198 98");
}

// The selected tab's top edge is light and its face is the base colour. An unselected tab has a
// dark top edge and a darker face, and its caption is drawn once at its own origin.
TEST_F(TabbedAreaTest, TabDrawsRaisedWhenSelectedOrHovered) {
    const Color face(0x6B, 0x6B, 0x7B, 255);  // base - 21
    Tab& selected = tabAt(0);
    Tab& other = tabAt(1);
    Strings drawn = harness.drawAlone(selected);
    EXPECT_EQ(drawn[0], "drawLine 0 0 42 0");
    EXPECT_EQ(harness.colorOf("drawLine 0 0 42 0"), kLight);
    EXPECT_EQ(harness.colorOf("fillRectangle 0 0 41 18"), kBase);

    drawn = harness.drawAlone(other);
    EXPECT_EQ(harness.colorOf("drawLine 0 0 49 0"), kDark);
    EXPECT_EQ(harness.colorOf("fillRectangle 0 0 48 18"), face);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "drawText 0 0 \"Second\""), 1);

    // x = 10 (area) + 43 (first tab) + 10 and y = 15 fall inside the second tab. Hovering lights
    // its top edge like a selected tab.
    harness.moveTo(10 + 43 + 10, 15);  // hover the second tab
    harness.drawAlone(other);
    EXPECT_EQ(harness.colorOf("drawLine 0 0 49 0"), kLight);

    // The outline is the last command drawn, 2 pixels inside the tab.
    area.requestFocus();  // the selected tab of a focused area gets a black outline
    drawn = harness.drawAlone(selected);
    EXPECT_EQ(drawn.back(), "drawRectangle 2 2 37 14");
    EXPECT_EQ(harness.colorOf("drawRectangle 2 2 37 14"), Color(0, 0, 0, 255));
}

// The area lives only in the inner block. The tab and both pages belong to the test and are still
// alive after the area is gone.
TEST(TabbedAreaLifetimeTest, CallersTabsAndPagesOutliveTheArea) {
    WidgetHarness harness;
    Tab own;
    own.setCaption("Own");
    Button page("Page");
    Button other("Other");
    {
        TabbedArea area;
        area.setSize(200, 100);
        harness.top.add(&area, 0, 0);
        area.addTab(&own, &page);
        area.addTab("Made here", &other);
        area.setSelectedTab(1);
    }
    // Destroying the area detached the caller's tab and page and cleared the tab's link to the
    // area.
    EXPECT_EQ(own.getParent(), nullptr);
    EXPECT_EQ(own.getTabbedArea(), nullptr);
    EXPECT_EQ(other.getParent(), nullptr);
    own.distributeActionEvent();  // must not reach the destroyed area
    // The Gui runs over the top container after the area has gone from it.
    harness.gui.logic();
}

// A page and then a tab are deleted while the area still lists them. Each deletion must drop it
// from the area.
TEST(TabbedAreaLifetimeTest, DestroyedTabsAndPagesAreLetGo) {
    WidgetHarness harness;
    TabbedArea area;
    area.setSize(200, 100);
    harness.top.add(&area, 0, 0);
    auto* tab = new Tab();
    tab->setCaption("Gone");
    auto* page = new Button("Gone");
    Button kept("Kept");
    area.addTab(tab, page);
    area.addTab("Kept", &kept);
    delete page;  // the shown page dies
    area.setSelectedTab(1);
    // Tab 0 is selected again after its page was deleted, so it has no widget to show.
    area.setSelectedTab(0);  // its tab now shows nothing
    delete tab;   // the selected tab dies: the next one takes its place
    // The deleted tab's place at index 0 went to the "Kept" tab, whose page is now in the area.
    EXPECT_EQ(area.getSelectedTabIndex(), 0);
    EXPECT_TRUE(kept.getParent() != nullptr);
    // Drawing must not reach the deleted tab or page.
    harness.gui.draw();
}

}  // namespace
}  // namespace lmt::test
