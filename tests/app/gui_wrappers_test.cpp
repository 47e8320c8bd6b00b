/*
 * Tests the GUI wrapper functions against a RecordingRuntime, which logs each draw call as text
 * and can be set to fail render targets or to report given files and picture sizes. Each test
 * builds a WrapperTest fixture, usually calls init(), creates widgets through the wrappers, then
 * reads them back with guiWidget and checks their parents, sizes, captions and answers. The
 * fixture routes debugger output into one string, so a test clears it before the call it inspects
 * and then searches it for a line.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/demo_screen.h"
#include "app/gui_wrappers.h"
#include "recording_runtime.h"
#include "runtime/core/runtime_state.h"
#include "runtime/platform/debugger.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/exception.h"
#include "toolkit/label.h"
#include "toolkit/container.h"
#include "toolkit/listbox.h"
#include "toolkit/listmodel.h"
#include "toolkit/slider.h"
#include "toolkit/tabbedarea.h"
#include "toolkit/window.h"

namespace {

// A fresh fixture per test: the recorded runtime starts empty and the collected debugger text
// starts blank.
struct WrapperTest : ::testing::Test {
    RecordingRuntime runtime;
    std::string debugger;

    WrapperTest() {
        // The first hook answers true and the second appends every text it gets to debugger; the
        // lambda captures this, so the hooks are only valid while the fixture lives.
        platform::setDebuggerHooks({[] { return true; }, [this](std::string_view text) { debugger += text; }});
    }
    // Resets the hooks to empty so no later code writes into the string of a destroyed fixture.
    ~WrapperTest() override { platform::setDebuggerHooks({}); }

    // ASSERT_EQ in a void helper only returns from the helper, so the calling test goes on after a
    // failed init. With these arguments the top container covers the whole 640 by 480 screen and
    // no render target is selected.
    void init() {
        ASSERT_EQ(guiInit(1, -1, -1, -1), 1);
        ASSERT_EQ(guiSetFont(RtString("")), 1);
    }
    // Each call adds one more probe label to the top container; the answer is nullptr if the
    // label's parent is not a Container.
    lmt::Container* top() {
        // The label of mode 2 lands in the top container: its parent is the top.
        const int32_t probe = guiCreateLabel(0, 0, 0, RtString("probe"), 2);
        return dynamic_cast<lmt::Container*>(guiWidget(probe)->getParent());
    }
};

}  // namespace

// A render-target failure makes guiInit answer 0, and the update afterwards reports that there is
// no interface instead of drawing.
TEST_F(WrapperTest, UpdateBeforeInitSaysSo) {
    runtime.renderTargetsWork = false;  // a failed init leaves no library behind
    EXPECT_EQ(guiInit(1, 0, 10, 10), 0);
    // Cleared so that only the text written by guiUpdate is searched.
    debugger.clear();
    EXPECT_EQ(guiUpdate(), 0);
    EXPECT_NE(debugger.find("GUI = NULL\n"), std::string::npos);
}

// The top container's dimension equals the screen, and the first thing the update records is a
// viewport over that area.
TEST_F(WrapperTest, InitOverTheWindowMakesAWholeScreenTop) {
    init();
    lmt::Container* container = top();
    ASSERT_NE(container, nullptr);
    const lmt::Rectangle& area = container->getDimension();
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, 640);
    EXPECT_EQ(area.height, 480);
    // Cleared so that front() is the first call of this update, not one made during init.
    runtime.calls.clear();
    EXPECT_EQ(guiUpdate(), 1);
    ASSERT_FALSE(runtime.calls.empty());
    EXPECT_EQ(runtime.calls.front(), "viewport 0,0,640,480");  // no render target selected
}

// With target 2, guiInit answers 0 while render targets fail and 1 once they work; the update then
// starts by selecting target 2 and ends by drawing the sprite.
TEST_F(WrapperTest, RenderTargetFailureIsReported) {
    runtime.renderTargetsWork = false;
    EXPECT_EQ(guiInit(1, 2, 100, 100), 0);
    runtime.renderTargetsWork = true;
    EXPECT_EQ(guiInit(1, 2, 100, 100), 1);
    runtime.calls.clear();
    guiUpdate();
    EXPECT_EQ(runtime.calls.front(), "target 2");
    EXPECT_EQ(runtime.calls.back(), "sprite 0,0,0");  // the interface drawn from its sprite
}

// With parent 0, a label in mode 1, a button in mode 0 and a slider in mode 1 each answer handle
// 0. A button in mode 2 gets a handle but no parent, a label in mode 2 goes into the top
// container, and a widget given a window handle as parent is placed in that window at the x and y
// passed.
TEST_F(WrapperTest, PlacementModes) {
    init();
    lmt::Container* container = top();
    EXPECT_EQ(guiCreateLabel(0, 1, 2, RtString("x"), 1), 0);
    EXPECT_EQ(guiCreateButton(0, 1, 2, RtString("x"), 0, 0), 0);
    EXPECT_EQ(guiCreateSlider(0, 1, 2, 10, 10, 0, 1, 1, 1), 0);

    // An unparented widget of this kind is what guiAddTab takes in TabsAndWindowSizing.
    const int32_t unplaced = guiCreateButton(0, 1, 2, RtString("tab"), 0, 2);
    ASSERT_NE(unplaced, 0);
    EXPECT_EQ(guiWidget(unplaced)->getParent(), nullptr);

    const int32_t label = guiCreateLabel(0, 5, 6, RtString("top"), 2);
    EXPECT_EQ(guiWidget(label)->getParent(), container);

    const int32_t window = guiCreateWindow(10, 10, RtString("w"), 100, 80);
    const int32_t radio = guiCreateRadioButton(window, 7, 8, RtString("g"), RtString("r"), 1, 1);
    ASSERT_NE(radio, 0);
    EXPECT_EQ(guiWidget(radio)->getParent(), guiWidget(window));
    EXPECT_EQ(guiWidget(radio)->getX(), 7);
    EXPECT_EQ(guiWidget(radio)->getY(), 8);
}

// What the README says of guiSetCaption's type codes: 2 a label (answers 1),
// 4 a check box (set, but answers 0); any other code or kind changes nothing.
TEST_F(WrapperTest, SetCaptionTypeCodes) {
    // Each case runs on the captions left by the cases before it, so the expected columns are
    // cumulative.
    init();
    const int32_t label = guiCreateLabel(0, 0, 0, RtString("label"), -1);
    const int32_t box = guiCreateCheckBox(0, 0, 20, RtString("box"), 0, -1);
    const int32_t button = guiCreateButton(0, 0, 40, RtString("button"), 0, -1);
    struct Case {
        int32_t widget;
        int32_t type;
        int32_t answer;
        const char* label;
        const char* box;
    };
    // Columns: widget, type code, expected answer, then the label's and the check box's captions
    // after the call. Only the first two cases change a caption; the remaining five pass new texts
    // and must leave "two" and "four" in place.
    const Case cases[] = {
        {label, 2, 1, "two", "box"},
        {box, 4, 0, "two", "four"},
        {label, 4, 0, "two", "four"},
        {box, 2, 0, "two", "four"},
        {button, 2, 0, "two", "four"},
        {label, 1, 0, "two", "four"},
        {label, 3, 0, "two", "four"},
    };
    // texts[i] is the caption passed in case i, so a caption changed by the wrong case would show
    // up as one of "x" to "v".
    const char* texts[] = {"two", "four", "x", "y", "z", "w", "v"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(guiSetCaption(c.widget, c.type, RtString(texts[i]), 0), c.answer) << i;
        EXPECT_STREQ(dynamic_cast<lmt::Label*>(guiWidget(label))->getCaption().data, c.label) << i;
        EXPECT_STREQ(dynamic_cast<lmt::CheckBox*>(guiWidget(box))->getCaption().data, c.box) << i;
    }
    // The button is the target of one case with code 2, and its caption is never touched.
    EXPECT_STREQ(dynamic_cast<lmt::Button*>(guiWidget(button))->getCaption().data, "button");
}

// What the README says of guiRemove: mode 1 takes a widget out of the top
// container (it lives on until guiRelease); a widget inside a window is no
// child of the top: lmt::Exception.
TEST_F(WrapperTest, RemoveWorksOnTheTopContainerOnly) {
    // Mode 0 answers 0 and keeps the parent; mode 1 detaches a direct child of the top and answers
    // 1. A second removal of the same widget throws, as does removal of a widget whose parent is a
    // window.
    init();
    lmt::Container* container = top();
    const int32_t window = guiCreateWindow(10, 10, RtString("w"), 100, 80);
    const int32_t inside = guiCreateLabel(window, 5, 5, RtString("in"), 1);
    const int32_t loose = guiCreateLabel(0, 0, 0, RtString("loose"), -1);
    EXPECT_EQ(guiRemove(loose, 0), 0);
    EXPECT_EQ(guiWidget(loose)->getParent(), container);
    EXPECT_EQ(guiRemove(loose, 1), 1);
    EXPECT_EQ(guiWidget(loose)->getParent(), nullptr);
    // After removal the handle still resolves to a live widget.
    EXPECT_NE(guiWidget(loose), nullptr) << "the handle stays";
    EXPECT_THROW(guiRemove(loose, 1), lmt::Exception) << "removed already";
    EXPECT_THROW(guiRemove(inside, 1), lmt::Exception);
    EXPECT_EQ(guiWidget(inside)->getParent(), guiWidget(window));
    // The window's own remove works on its child where guiRemove does not.
    dynamic_cast<lmt::Window*>(guiWidget(window))->remove(guiWidget(inside));
    EXPECT_EQ(guiWidget(inside)->getParent(), nullptr) << "the window's own remove takes it out";
    // A window is itself a direct child of the top container, so mode 1 detaches it.
    EXPECT_EQ(guiRemove(window, 1), 1);
    EXPECT_EQ(guiWidget(window)->getParent(), nullptr);
}

// Handles stay below 100 here; querying a label as a button or slider answers 0. Handle 0 and an
// unknown handle both resolve to nullptr.
TEST_F(WrapperTest, HandlesAreSmallNumbersAndWrongKindsAreNone) {
    init();
    const int32_t label = guiCreateLabel(0, 0, 0, RtString("l"), -1);
    EXPECT_GT(label, 0);
    EXPECT_LT(label, 100);
    EXPECT_EQ(guiIsPressed(label), 0);
    EXPECT_EQ(guiGetSliderValue(label), 0.0);
    EXPECT_EQ(guiWidget(0), nullptr);
    EXPECT_EQ(guiWidget(12345), nullptr);
}

// A frame size of 0 is raised to 1, and the text "a|b|c" becomes a three-element list model with
// "b" at index 1. Both debug lines are written while the list box is created.
TEST_F(WrapperTest, ListBoxFrameIsAtLeastOneAndItsModelSplitsAtBars) {
    init();
    debugger.clear();
    const int32_t list = guiCreateListBox(0, 0, 0, 0, RtString("a|b|c"), -1);
    auto* box = dynamic_cast<lmt::ListBox*>(guiWidget(list));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getFrameSize(), 1u);
    EXPECT_EQ(box->getListModel()->getNumberOfElements(), 3);
    EXPECT_STREQ(box->getListModel()->getElementAt(1).data, "b");
    EXPECT_NE(debugger.find("Listbox to be added\n"), std::string::npos);
    EXPECT_NE(debugger.find("Listbox added\n"), std::string::npos);
}

// From these arguments the slider reports orientation 1 and keeps the 10 by 100 size it was given.
TEST_F(WrapperTest, SliderOrientationAndSize) {
    init();
    auto* slider = dynamic_cast<lmt::Slider*>(guiWidget(guiCreateSlider(0, 0, 0, 10, 100, 0, 1, 0, -1)));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getOrientation(), 1);
    EXPECT_EQ(slider->getWidth(), 10);
    EXPECT_EQ(slider->getHeight(), 100);
}

// With 5 as the last argument no tab is selected; with 3 the first tab is selected. Handle 0 as
// the tab's widget answers 0. Placing the tabbed area with parent 0 answers 0 but still logs
// "Added tab".
TEST_F(WrapperTest, TabsAndWindowSizing) {
    init();
    const int32_t tabs = guiCreateTabbedArea(200, 100);
    const int32_t button = guiCreateButton(0, 0, 0, RtString("b"), 0, 2);
    EXPECT_EQ(guiAddTab(tabs, button, RtString("T"), 5), 1);
    EXPECT_EQ(dynamic_cast<lmt::TabbedArea*>(guiWidget(tabs))->getSelectedTabIndex(), -1);
    EXPECT_EQ(guiAddTab(tabs, button, RtString("T"), 3), 1);
    EXPECT_EQ(dynamic_cast<lmt::TabbedArea*>(guiWidget(tabs))->getSelectedTabIndex(), 0);
    EXPECT_EQ(guiAddTab(tabs, 0, RtString("T"), 3), 0);
    debugger.clear();
    EXPECT_EQ(guiPlaceTabbedArea(0, tabs, 400, 350, -1), 0);
    EXPECT_NE(debugger.find("Added tab\n"), std::string::npos);

    const int32_t window = guiCreateWindow(0, 0, RtString("w"), 300, 300);
    guiCreateLabel(window, 0, 0, RtString("content"), 1);
    // Width -1 with height 50 shrinks the window below the 300 it was created with; an explicit
    // 120 by 90 sets the width to 120. Both calls answer 0.
    EXPECT_EQ(guiSetWindowSize(window, 1, -1, 50), 0);
    EXPECT_LT(guiWidget(window)->getWidth(), 300);
    EXPECT_EQ(guiSetWindowSize(window, 1, 120, 90), 0);
    EXPECT_EQ(guiWidget(window)->getWidth(), 120);
}

// The demo's image loads need these files and picture sizes from the recorded runtime. A second
// guiInit replaces what the demo built, and the update after it must still succeed.
TEST_F(WrapperTest, TheDemonstrationBuildsAndIsTornDownByANewInit) {
    runtime.existingFiles = {"Media/smalfont.png", "Media/lumiset.png", "Media/quillfenlogo_by_tovin.bmp"};
    runtime.pictureSizes = {{"Media/lumiset.png", {150, 150}}, {"Media/quillfenlogo_by_tovin.bmp", {240, 80}}};
    ASSERT_EQ(guiInit(1, -1, -1, -1), 1);
    createDemoWidgets();
    EXPECT_EQ(guiUpdate(), 1);
    ASSERT_EQ(guiInit(1, -1, -1, -1), 1);
    EXPECT_EQ(guiUpdate(), 1);
}

// Both endings run in turn. The second iteration starts from the interface that the first one
// re-initialised at its end, so it also checks that init works over a live library.
TEST_F(WrapperTest, ReleaseOrAResetOfTheRuntimeDestroysWhatTheLibraryMadeAndANewInitStartsAfresh) {
    const struct {
        const char* name;
        void (*end)();
    } endings[] = {{"guiRelease", guiRelease}, {"resetRuntime", resetRuntime}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        init();
        // Only the pointer is kept; after the ending it is passed to widgetExists and is never
        // dereferenced.
        lmt::Widget* button = guiWidget(guiCreateButton(0, 0, 0, RtString("b"), 0, 2));
        ASSERT_TRUE(lmt::Widget::widgetExists(button));
        ending.end();
        EXPECT_FALSE(lmt::Widget::widgetExists(button));
        // Handle 1 no longer resolves, so handles do not survive an ending.
        EXPECT_EQ(guiWidget(1), nullptr);
        debugger.clear();
        EXPECT_EQ(guiUpdate(), 0);
        EXPECT_NE(debugger.find("GUI = NULL\n"), std::string::npos);
        ending.end();  // nothing left: does nothing
        init();
        EXPECT_EQ(guiUpdate(), 1);
    }
}

