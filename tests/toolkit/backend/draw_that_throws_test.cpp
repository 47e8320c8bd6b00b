// A widget whose draw throws, the exception caught and the widget mended: the
// frame leaves no clip area pushed and the runtime's batch closed, and the next
// frame draws exactly what a frame that never failed draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recording_runtime.h"
#include "toolkit/backend/korvanegraphics.h"
#include "toolkit/button.h"
#include "toolkit/container.h"
#include "toolkit/exception.h"
#include "toolkit/gui.h"
#include "toolkit/scrollarea.h"
#include "toolkit/tabbedarea.h"
#include "toolkit/window.h"

namespace {

using Calls = std::vector<std::string>;

// Draws a line, then throws while it is told to.
class Failing : public lmt::Widget {
public:
    void draw(lmt::Graphics* graphics) override {
        graphics->drawLine(0, 0, 3, 3);
        if (fail) {
            lmt::throwException("broken", "test", 1);
        }
    }
    bool fail = false;
};

struct Scene {
    RecordingRuntime runtime;
    lmt::KorvaneGraphics graphics;
    lmt::Container top{true};
    lmt::Gui gui;
    std::vector<std::unique_ptr<lmt::Widget>> owned;

    Scene() {
        graphics.setTarget(-1, 640, 480);
        top.setDimension(lmt::Rectangle(0, 0, 640, 480));
        gui.setTop(&top);
        gui.setGraphics(&graphics);
    }
    ~Scene() {
        // Innermost first: each widget leaves its container before the container goes.
        while (!owned.empty()) owned.pop_back();
    }
    template <typename W, typename... Args>
    W* make(Args&&... args) {
        owned.push_back(std::make_unique<W>(std::forward<Args>(args)...));
        return static_cast<W*>(owned.back().get());
    }
    Calls frame() {
        runtime.calls.clear();
        gui.draw();
        return runtime.calls;
    }
};

long countOf(const Calls& calls, const std::string& call) { return std::count(calls.begin(), calls.end(), call); }

}  // namespace

TEST(DrawThatThrows, LeavesNothingPushedAndTheNextFrameDrawsWhole) {
    struct Case {
        const char* where;
        // Places the widget somewhere in the scene and returns how to break
        // and mend it.
        std::function<std::function<void(bool)>(Scene&)> build;
    };
    const auto framedFailing = [](Scene& s) {
        auto* failing = s.make<Failing>();
        failing->setSize(40, 20);
        failing->setFrameSize(1);
        return failing;
    };
    const Case cases[] = {
        {"a button given an alignment it does not know",
         [](Scene& s) {
             auto* button = s.make<lmt::Button>(RtString("Quit"));
             s.top.add(button, 10, 10);
             return std::function<void(bool)>([button](bool broken) { button->setAlignment(broken ? 3 : 1); });
         }},
        {"in a window",
         [&](Scene& s) {
             auto* window = s.make<lmt::Window>(RtString("w"), 200, 100);
             s.top.add(window, 20, 20);
             auto* failing = framedFailing(s);
             window->add(failing, 5, 5);
             return std::function<void(bool)>([failing](bool broken) { failing->fail = broken; });
         }},
        {"in a scroll area scrolled down",
         [&](Scene& s) {
             auto* content = s.make<lmt::Container>();
             content->setSize(300, 300);
             auto* failing = framedFailing(s);
             content->add(failing, 10, 60);
             auto* area = s.make<lmt::ScrollArea>(content);
             area->setDimension(lmt::Rectangle(0, 0, 100, 80));
             s.top.add(area, 50, 50);
             area->setVerticalScrollAmount(40);
             return std::function<void(bool)>([failing](bool broken) { failing->fail = broken; });
         }},
        {"in a tab",
         [&](Scene& s) {
             auto* tabs = s.make<lmt::TabbedArea>();
             tabs->setSize(200, 150);
             auto* page = s.make<lmt::Container>();
             page->setSize(180, 100);
             auto* failing = framedFailing(s);
             page->add(failing, 3, 3);
             tabs->addTab(RtString("one"), page);
             s.top.add(tabs, 100, 100);
             return std::function<void(bool)>([failing](bool broken) { failing->fail = broken; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Scene scene;
        const auto breakIt = c.build(scene);
        const Calls whole = scene.frame();
        ASSERT_EQ(countOf(whole, "batch"), 1);

        breakIt(true);
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_THROW(scene.frame(), lmt::Exception);
            EXPECT_EQ(scene.graphics.getClipDepth(), 0);
            EXPECT_EQ(countOf(scene.runtime.calls, "batch"), countOf(scene.runtime.calls, "batch end"));
            ASSERT_FALSE(scene.runtime.calls.empty());
            EXPECT_EQ(scene.runtime.calls.back(), "batch end");
        }

        breakIt(false);
        EXPECT_EQ(scene.frame(), whole);
        EXPECT_EQ(scene.graphics.getClipDepth(), 0);
    }
}

TEST(DrawThatThrows, AFrameStartsFromAnEmptyClipStack) {
    // Areas pushed by hand outside any frame and never popped cut no later frame.
    Scene scene;
    auto* button = scene.make<lmt::Button>(RtString("Quit"));
    scene.top.add(button, 10, 10);
    const Calls whole = scene.frame();
    scene.graphics.pushClipArea(lmt::Rectangle(10, 10, 22, 19));
    scene.graphics.pushClipArea(lmt::Rectangle(0, 0, 5, 5));
    const Calls again = scene.frame();
    // The stray areas go and their batch ends first; the frame itself is as before.
    const auto start = std::find(again.begin(), again.end(), whole.front());
    ASSERT_NE(start, again.begin());
    EXPECT_EQ(*(start - 1), "batch end");
    EXPECT_EQ(Calls(start, again.end()), whole);
    EXPECT_EQ(scene.graphics.getClipDepth(), 0);
}
