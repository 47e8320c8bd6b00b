// List box: selection by mouse, wheel and keys, selection and action events,
// drawing of the visible rows, and scrolling the selection into view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "string_list_model.h"
#include "support/event_recorder.h"
#include "toolkit/container.h"
#include "toolkit/listbox.h"
#include "toolkit/scrollarea.h"
#include "toolkit/selectionevent.h"
#include "toolkit/selectionlistener.h"
#include "widget_harness.h"

namespace lmt::test {
namespace {

using Strings = std::vector<std::string>;

// Records the selection each value-changed event announces.
class SelectionLog : public SelectionListener {
public:
    void valueChanged(const SelectionEvent& event) override {
        sources.push_back(event.getSource());
        auto* box = dynamic_cast<ListBox*>(event.getSource());
        selections.push_back(box != nullptr ? box->getSelected() : -100);
    }
    std::vector<Widget*> sources;
    std::vector<int> selections;
};

class ListBoxTest : public ::testing::Test {
protected:
    // Each test starts with the box at (20, 20) in the harness's top container and with both
    // listeners registered, so every selection and action event the box sends is logged.
    ListBoxTest() {
        harness.top.add(&box, 20, 20);
        box.addSelectionListener(&selections);
        box.addActionListener(&actions);
    }

    WidgetHarness harness;  // rows 11 pixels high
    StringListModel model{{"zero", "one", "two", "three", "four", "five", "six", "seven"}};
    // Declared after the model, so the model already exists when the box is built over it.
    ListBox box{&model};
    SelectionLog selections;
    EventRecorder actions;
};

// Height is the row count times the 11-pixel row: 8 rows give 88, and after a ninth item logic()
// picks up the change, 9 × 11 = 99; width stays 100, and a box with no model has height 0.
TEST_F(ListBoxTest, SizeFollowsModel) {
    EXPECT_EQ(box.getWidth(), 100);
    EXPECT_EQ(box.getHeight(), 88);
    EXPECT_EQ(box.getSelected(), -1);
    EXPECT_TRUE(box.isFocusable());
    model.items.push_back("eight");
    box.logic();
    EXPECT_EQ(box.getHeight(), 99);
    ListBox empty;
    EXPECT_EQ(empty.getWidth(), 100);
    EXPECT_EQ(empty.getHeight(), 0);
}

// setSelected keeps the index in range and announces even an unchanged value: 50 becomes 7, the
// last of 8 rows, and -7 becomes -1.
TEST_F(ListBoxTest, SetSelectedClampsAndAlwaysAnnounces) {
    box.setSelected(3);
    box.setSelected(3);
    box.setSelected(50);
    box.setSelected(-7);
    EXPECT_EQ(selections.selections, (std::vector<int>{3, 3, 7, -1}));
    EXPECT_EQ(selections.sources[0], &box);
    EXPECT_TRUE(actions.own.empty());  // selection events only

    // Setting a model, even the same one, clears the selection silently: the log holds the four
    // earlier events plus the one from setSelected(2).
    box.setSelected(2);
    box.setListModel(&model);  // resets without an event
    EXPECT_EQ(box.getSelected(), -1);
    EXPECT_EQ(selections.selections.size(), 5u);

    ListBox noModel;
    noModel.setSelected(2);
    EXPECT_EQ(noModel.getSelected(), -1);
}

// The row is the y coordinate divided by the row height: 25 / 11 = 2 and 70 / 11 = 6; a left click
// selects, announces, then sends one action, and a press delivered straight to the box is left
// unconsumed.
TEST_F(ListBoxTest, ClickSelectsRowThenSendsAction) {
    harness.clickIn(box, 5, 25);  // row 2
    EXPECT_EQ(box.getSelected(), 2);
    EXPECT_EQ(selections.selections, std::vector<int>{2});
    EXPECT_EQ(actions.own.size(), 1u);
    harness.clickIn(box, 5, 50, 2);  // right button: nothing
    EXPECT_EQ(box.getSelected(), 2);
    EXPECT_EQ(actions.own.size(), 1u);
    MouseEvent press = mouseEvent(&box, MouseEvent::Pressed, 1, 5, 70);
    box.mousePressed(press);
    EXPECT_FALSE(press.isConsumed());
    EXPECT_EQ(box.getSelected(), 6);
}

// Without a selection or at the first row, Up is expected to announce -1 first and then the row it
// lands on, 0, or 7 with wrapping; at the last row, Down without wrapping reannounces 7.
TEST_F(ListBoxTest, KeysMoveSelection) {
    struct Case {
        const char* name;
        bool wrapping;
        int before;
        int key;
        std::vector<int> announced;
        int after;
    } cases[] = {
        {"down", false, 3, Key::Down, {4}, 4},
        {"down at last", false, 7, Key::Down, {7}, 7},
        {"down at last wraps", true, 7, Key::Down, {0}, 0},
        {"up", false, 3, Key::Up, {2}, 2},
        {"up from none", false, -1, Key::Up, {-1, 0}, 0},
        {"up from none wraps", true, -1, Key::Up, {-1, 7}, 7},
        {"up at first", false, 0, Key::Up, {-1, 0}, 0},
        {"up at first wraps", true, 0, Key::Up, {-1, 7}, 7},
        {"home", false, 5, Key::Home, {0}, 0},
        {"end", false, 1, Key::End, {7}, 7},
    };
    // The log is cleared after setSelected, so each case's announced list holds only what the key
    // press produced.
    for (const Case& c : cases) {
        box.setWrappingEnabled(c.wrapping);
        box.setSelected(c.before);
        selections.selections.clear();
        KeyEvent e = keyEvent(&box, c.key);
        box.keyPressed(e);
        EXPECT_EQ(selections.selections, c.announced) << c.name;
        EXPECT_EQ(box.getSelected(), c.after) << c.name;
        EXPECT_TRUE(e.isConsumed()) << c.name;
    }
    // A key the box does not handle is left unconsumed, and none of the keys above sends an
    // action.
    KeyEvent other = keyEvent(&box, 'a');
    box.keyPressed(other);
    EXPECT_FALSE(other.isConsumed());
    EXPECT_TRUE(actions.own.empty());
}

// Enter and Space, typed while the box has focus, each send an action and announce no selection.
TEST_F(ListBoxTest, EnterAndSpaceSendActions) {
    box.requestFocus();
    harness.typeKey(Key::Enter);
    harness.typeKey(Key::Space);
    EXPECT_EQ(actions.own.size(), 2u);
    EXPECT_TRUE(selections.selections.empty());
}

// With an empty model, every navigation key leaves the selection at -1, and End does the same with
// no model at all.
TEST_F(ListBoxTest, EmptyOrMissingModelKeepsNoSelection) {
    StringListModel emptyModel;
    box.setListModel(&emptyModel);
    for (int key : {Key::End, Key::Home, Key::Up, Key::Down}) {
        KeyEvent e = keyEvent(&box, key);
        box.keyPressed(e);
        EXPECT_EQ(box.getSelected(), -1) << key;
    }
    box.setListModel(nullptr);
    KeyEvent end = keyEvent(&box, Key::End);
    box.keyPressed(end);
    EXPECT_EQ(box.getSelected(), -1);
    EXPECT_EQ(box.getHeight(), 0);  // from the empty model; no model keeps it
}

// The wheel changes the selection only while the box has focus: unfocused, the turn is ignored;
// focused, down goes from 3 to 4 and two turns up go from 4 to 2.
TEST_F(ListBoxTest, WheelSelectsOnlyWhileFocused) {
    box.setSelected(3);
    selections.selections.clear();
    harness.moveTo(30, 30);
    harness.wheelDownAt(30, 30);
    EXPECT_EQ(box.getSelected(), 3);
    box.requestFocus();
    harness.wheelDownAt(30, 30);
    EXPECT_EQ(box.getSelected(), 4);
    harness.wheelUpAt(30, 30);
    harness.wheelUpAt(30, 30);
    EXPECT_EQ(box.getSelected(), 2);
    box.setSelected(0);
    MouseEvent up = mouseEvent(&box, MouseEvent::WheelMovedUp, 0);
    box.mouseWheelMovedUp(up);
    EXPECT_TRUE(up.isConsumed());  // consumed at the first row too
    EXPECT_EQ(box.getSelected(), 0);
    MouseEvent drag = mouseEvent(&box, MouseEvent::Dragged, 1);
    box.mouseDragged(drag);
    EXPECT_TRUE(drag.isConsumed());
}

// Only rows 0 and 1 fit: the background fills the whole box, then each row draws its text one
// pixel in from the left at y = row × 11, with the selected row's 11-pixel band filled in the
// selection colour before its text.
TEST_F(ListBoxTest, DrawsRowsAndSelection) {
    box.setSelected(1);
    box.setHeight(22);  // shows two rows, and only they are drawn
    const Strings drawn = harness.drawAlone(box);
    const Strings expected = {
        "fillRectangle 0 0 100 22",
        "drawText 1 0 \"zero\"",
        "fillRectangle 0 11 100 11",
        "drawText 1 11 \"one\"",
    };
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(harness.colorOf("fillRectangle 0 0 100 22"), box.getBackgroundColor());
    EXPECT_EQ(harness.colorOf("fillRectangle 0 11 100 11"), box.getSelectionColor());
    EXPECT_EQ(harness.colorOf("drawText 1 11 \"one\""), box.getForegroundColor());
}

// In a 33-pixel viewport, selecting row 6 (top 66, bottom 77) scrolls by 77 - 33 = 44, and logic()
// moves the box to y = -44.
TEST_F(ListBoxTest, InScrollAreaShowsSelectionAndDrawsFromFirstVisibleRow) {
    harness.top.remove(&box);
    ScrollArea area(&box, ScrollArea::ShowNever, ScrollArea::ShowAuto);
    area.setDimension(Rectangle(0, 0, 100, 33));  // three rows
    harness.top.add(&area, 20, 20);

    box.setSelected(6);  // row top 66: scrolled so that it ends at the viewport's bottom
    EXPECT_EQ(area.getVerticalScrollAmount(), 44);
    area.logic();
    EXPECT_EQ(box.getY(), -44);

    harness.draw();
    // The 33 pixels from 44: rows 4 to 6, at the area's top and below.
    const Strings expected = {"four 21,20", "five 21,31", "six 21,42"};
    EXPECT_EQ(harness.textsOnScreen(), expected);


    // A wheel turn over the unfocused list scrolls the area, not the selection.
    harness.moveTo(30, 30);
    harness.wheelUpAt(30, 30);
    EXPECT_EQ(box.getSelected(), 6);
    EXPECT_EQ(area.getVerticalScrollAmount(), 40);
    // The area is a local and the box a fixture member, so the box is detached before the area
    // goes out of scope.
    area.setContent(nullptr);
}

// In a container that a scroll area scrolls, the list box's own y stays 0: the
// rows drawn still follow the clip.
TEST_F(ListBoxTest, InAScrolledContainerDrawsTheRowsTheClipShows) {
    // Scrolling the holder by 55 puts row 55 / 11 = 5 at the viewport's top, so rows 5 to 7 appear
    // at screen y 20, 31 and 42.
    harness.top.remove(&box);
    Container holder;
    holder.setDimension(Rectangle(0, 0, 100, 88));
    holder.add(&box, 0, 0);
    ScrollArea area(&holder, ScrollArea::ShowNever, ScrollArea::ShowAuto);
    area.setDimension(Rectangle(0, 0, 100, 33));
    harness.top.add(&area, 20, 20);
    area.setVerticalScrollAmount(55);
    area.logic();
    harness.draw();
    const Strings expected = {"five 21,20", "six 21,31", "seven 21,42"};
    EXPECT_EQ(harness.textsOnScreen(), expected);
    // The box and the area's content are detached before the holder and the area, both locals, go
    // out of scope.
    holder.remove(&box);
    area.setContent(nullptr);
}

}  // namespace
}  // namespace lmt::test
