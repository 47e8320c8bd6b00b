// A key or button held on a widget while the window loses the focus is let go
// in the other window; the runtime makes up its release. That release ends the
// press and acts nowhere: each widget goes back to idle without an action, and
// a whole press afterwards acts once. The backend reads a scripted runtime and
// feeds the real Gui, one frame every 16 ms.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../string_list_model.h"
#include "event_recorder.h"
#include "fake_image.h"
#include "gui_harness.h"
#include "recording_runtime.h"
#include "toolkit/backend/korvaneinput.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/dropdown.h"
#include "toolkit/imagebutton.h"
#include "toolkit/keylistener.h"
#include "toolkit/mouselistener.h"
#include "toolkit/radiobutton.h"
#include "toolkit/slider.h"

namespace {

using lmt::test::EventRecorder;
using lmt::test::GuiHarness;

constexpr int32_t CodeEnter = 28;
constexpr int32_t CodeSpace = 57;
constexpr int32_t CodeRight = 205;
constexpr int32_t MouseLeft = -1;  // the left button instead of a key

struct Scene {
    Scene() {
        harness.gui.setInput(&input);
        runtime.clock = 5000.0;
    }
    void frame() {
        harness.logic();
        runtime.clock += 16.0;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    void down(int32_t what) {
        if (what == MouseLeft) {
            runtime.left = 1;
        } else {
            runtime.keysDown.insert(what);
        }
    }
    void up(int32_t what) {
        if (what == MouseLeft) {
            runtime.left = 0;
        } else {
            runtime.keysDown.erase(what);
        }
    }
    void pointAt(const lmt::Widget& widget, int32_t dx = 0) {
        GuiHarness::centreOf(&widget, runtime.mouseX, runtime.mouseY);
        runtime.mouseX += dx;
    }

    RecordingRuntime runtime;
    lmt::KorvaneInput input;
    GuiHarness harness;
};

struct Kind {
    const char* name;
    std::function<std::unique_ptr<lmt::Widget>()> make;
    // What can change: "pressed" for the buttons, the selection, the value.
    std::function<std::string(lmt::Widget&)> state;
};

// One row: a widget kind held by a key or the left button. `afterPress` is the
// actions and state once it went down, which the focus loss must keep as they
// are; `afterWholePress` once a whole press followed.
struct Row {
    const Kind* kind;
    int32_t input;
    std::string afterPress;
    std::string afterLoss;
    std::string afterWholePress;
};

template <typename W>
W& as(lmt::Widget& w) {
    return static_cast<W&>(w);
}

}  // namespace

TEST(LetGoElsewhere, AReleaseTheWindowMadeUpActsNowhere) {
    lmt::test::StringListModel items({"one", "two", "three"});
    lmt::test::FakeImage picture(20, 10);
    const Kind button{"button", [] { return std::make_unique<lmt::Button>(RtString("Quit")); },
                      [](lmt::Widget& w) { return as<lmt::Button>(w).isPressed() ? "pressed" : "idle"; }};
    const Kind imageButton{"image button", [&] { return std::make_unique<lmt::ImageButton>(&picture); },
                           [](lmt::Widget& w) { return as<lmt::ImageButton>(w).isPressed() ? "pressed" : "idle"; }};
    const Kind checkBox{"check box", [] { return std::make_unique<lmt::CheckBox>(RtString("c"), false); },
                        [](lmt::Widget& w) { return as<lmt::CheckBox>(w).isSelected() ? "on" : "off"; }};
    const Kind radioButton{
        "radio button", [] { return std::make_unique<lmt::RadioButton>(RtString("r"), RtString("g"), false); },
        [](lmt::Widget& w) { return as<lmt::RadioButton>(w).isSelected() ? "on" : "off"; }};
    const Kind dropDown{"drop-down",
                        [&] {
                            auto d = std::make_unique<lmt::DropDown>(&items);
                            d->setWidth(80);
                            return d;
                        },
                        [](lmt::Widget& w) {
                            auto& d = as<lmt::DropDown>(w);
                            return std::string(d.getHeight() > 30 ? "open" : "shut") + " #" +
                                   std::to_string(d.getSelected());
                        }};
    const Kind slider{"slider",
                      [] {
                          auto s = std::make_unique<lmt::Slider>(100.0);
                          s->setSize(100, 14);
                          s->setStepLength(10.0);
                          return s;
                      },
                      [](lmt::Widget& w) { return std::to_string(int(as<lmt::Slider>(w).getValue())); }};

    const Row rows[] = {
        {&button, CodeEnter, "0 pressed", "0 idle", "1 idle"},
        {&button, CodeSpace, "0 pressed", "0 idle", "1 idle"},
        {&button, MouseLeft, "0 pressed", "0 idle", "1 idle"},
        {&imageButton, CodeEnter, "0 pressed", "0 idle", "1 idle"},
        {&imageButton, MouseLeft, "0 pressed", "0 idle", "1 idle"},
        // These act as the key goes down; its made-up release adds nothing.
        {&checkBox, CodeSpace, "1 on", "1 on", "2 off"},
        {&checkBox, MouseLeft, "0 off", "0 off", "1 on"},
        {&radioButton, CodeEnter, "1 on", "1 on", "2 on"},
        {&radioButton, MouseLeft, "0 off", "0 off", "1 on"},
        // The press opens the list; Enter or a press on it then chooses.
        {&dropDown, CodeEnter, "0 open #0", "0 open #0", "1 shut #0"},
        {&dropDown, MouseLeft, "0 open #0", "0 open #0", "1 shut #0"},
        {&slider, CodeRight, "1 10", "1 10", "2 20"},
        // Pressed at the middle; the pointer then moves right: no drag goes on.
        {&slider, MouseLeft, "1 50", "1 50", "2 50"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind->name) + " by " +
                     (row.input == MouseLeft ? "the left button" : "key " + std::to_string(row.input)));
        Scene scene;
        std::unique_ptr<lmt::Widget> widget = row.kind->make();
        scene.harness.add(widget.get(), 20, 20);
        EventRecorder actions;
        widget->addActionListener(&actions);
        scene.pointAt(*widget);
        scene.frame();
        widget->requestFocus();
        const auto seen = [&] { return std::to_string(actions.own.size()) + " " + row.kind->state(*widget); };

        scene.down(row.input);
        scene.frame();
        EXPECT_EQ(seen(), row.afterPress);

        // The focus goes to another window and the key or button is let go there.
        scene.runtime.loseFocus();
        scene.frame();
        scene.pointAt(*widget, 30);
        scene.frames(40);  // past any key repeat
        EXPECT_EQ(seen(), row.afterLoss);
        EXPECT_TRUE(widget->isFocused()) << "the widget keeps the toolkit's focus";

        // Back in this window, a whole press.
        scene.pointAt(*widget);
        scene.frame();
        scene.down(row.input);
        scene.frame();
        scene.up(row.input);
        scene.frame();
        EXPECT_EQ(seen(), row.afterWholePress);
        scene.harness.top.remove(widget.get());
    }
}

// What a listener sees: the releases come, marked, and no click follows; the
// runtime's own key state reads up.
TEST(LetGoElsewhere, TheReleasesAreMarkedAndMakeNoClick) {
    struct Listener : lmt::KeyListener, lmt::MouseListener {
        void keyReleased(lmt::KeyEvent& e) override { add("key released", e); }
        void mouseReleased(lmt::MouseEvent& e) override { add("mouse released", e); }
        void mouseClicked(lmt::MouseEvent& e) override { add("mouse clicked", e); }
        void add(const std::string& what, const lmt::InputEvent& e) {
            lines.push_back(what + (e.isLetGoElsewhere() ? " elsewhere" : ""));
        }
        std::vector<std::string> lines;
    };
    Scene scene;
    lmt::Button target(RtString("Quit"));
    scene.harness.add(&target, 20, 20);
    Listener listener;
    target.addKeyListener(&listener);
    target.addMouseListener(&listener);
    scene.pointAt(target);
    scene.frame();
    target.requestFocus();
    scene.down(CodeEnter);
    scene.down(MouseLeft);
    scene.frame();
    scene.runtime.loseFocus();
    scene.frame();
    EXPECT_FALSE(scene.runtime.keyDown(CodeEnter));
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"key released elsewhere", "mouse released elsewhere"}));

    // A whole press in this window is a release of its own, and a click.
    listener.lines.clear();
    scene.down(MouseLeft);
    scene.frame();
    scene.up(MouseLeft);
    scene.frame();
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"mouse released", "mouse clicked"}));
}
