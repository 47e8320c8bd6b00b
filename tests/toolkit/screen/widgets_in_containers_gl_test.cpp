// Every kind of widget in every kind of place, drawn by the real backend into a
// window and read back: inside the part of it that its ancestors show, the
// frame holds what the widget draws standing alone, moved to where its state
// puts it; outside that part nothing differs from a frame without it; and a
// click at a drawn place reaches the widget at the place its pixels show.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/platform/fake/fake_input.h"
#include "runtime/platform/input.h"
#include "runtime/render2d/render2d.h"
#include "runtime/system/frame_commands.h"
#include "runtime/system/program_entry.h"
#include "tests/toolkit/string_list_model.h"
#include "toolkit/backend/korvanefont.h"
#include "toolkit/backend/korvanegraphics.h"
#include "toolkit/backend/korvaneinput.h"
#include "toolkit/backend/runtimeoutput.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/container.h"
#include "toolkit/dropdown.h"
#include "toolkit/gui.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/mouseevent.h"
#include "toolkit/mouselistener.h"
#include "toolkit/scrollarea.h"
#include "toolkit/slider.h"
#include "toolkit/tabbedarea.h"
#include "toolkit/textbox.h"
#include "toolkit/textfield.h"
#include "toolkit/window.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
// Where a widget stands alone for its reference picture.
constexpr int32_t kAlone = 10;

platform::fake::FakeInput& pointer() {
    static platform::fake::FakeInput input;
    return input;
}

bool windowReady() {
    static const bool ready = [] {
        if (std::getenv("DISPLAY") == nullptr) return false;
        platform::setInputBackend(&pointer());
        startRuntimeOnly(nullptr, 0, 0);
        setAutoPause(0);  // another window taking the focus must not pause the frames
        setScreenMode(kWidth, kHeight, 0);
        return true;
    }();
    return ready;
}

struct Box {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels [x0, x1) x [y0, y1)
    bool contains(int32_t x, int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    Box cut(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    Box grown(int32_t by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

// The screen box of a widget, and the part of the screen its ancestors show.
Box screenBox(const lmt::Widget& w) {
    int32_t x = 0, y = 0;
    w.getAbsolutePosition(x, y);
    return {x, y, x + w.getWidth(), y + w.getHeight()};
}

Box shownByAncestors(const lmt::Widget& w) {
    Box shown{0, 0, kWidth, kHeight};
    for (lmt::Widget* p = w.getParent(); p != nullptr; p = p->getParent()) {
        const auto* container = dynamic_cast<lmt::BasicContainer*>(p);
        if (container == nullptr) continue;
        const lmt::Rectangle area = container->getChildrenArea();
        const Box box = screenBox(*p);
        shown = shown.cut({box.x0 + area.x, box.y0 + area.y, box.x0 + area.x + area.width,
                           box.y0 + area.y + area.height});
    }
    return shown;
}

// The content of every scroll area on the widget's way up stands where the
// area's amounts put it, and the area is scrolled at all.
void expectScrolledAsAsked(lmt::Widget& w) {
    for (lmt::Widget* c = &w; c->getParent() != nullptr; c = c->getParent()) {
        const auto* area = dynamic_cast<const lmt::ScrollArea*>(c->getParent());
        if (area == nullptr) continue;
        const int32_t frame = int32_t(c->getFrameSize());
        EXPECT_GT(area->getHorizontalScrollAmount() + area->getVerticalScrollAmount(), 0);
        EXPECT_EQ(c->getX(), frame - area->getHorizontalScrollAmount());
        EXPECT_EQ(c->getY(), frame - area->getVerticalScrollAmount());
    }
}

// The first press a widget hears, in its own coordinates.
class PressRecorder : public lmt::MouseListener {
public:
    void mousePressed(lmt::MouseEvent& event) override {
        if (heard) return;
        heard = true;
        x = event.getX();
        y = event.getY();
    }
    bool heard = false;
    int32_t x = 0, y = 0;
};

std::vector<std::string> rows(const char* form, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, form, i, i);
        out.emplace_back(line);
    }
    return out;
}

RtString joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += (all.empty() ? "" : "\n") + line;
    return RtString(all.c_str());
}

// One widget under test with whatever it needs to live; `check` says what a
// click at (x, y) of it must have done beyond reaching it.
struct Specimen {
    std::vector<std::unique_ptr<lmt::Widget>> parts;  // parts.front() is the widget
    std::unique_ptr<lmt::test::StringListModel> model;
    std::function<void(int32_t x, int32_t y)> check = [](int32_t, int32_t) {};
    lmt::Widget& widget() { return *parts.front(); }
    template <typename T, typename... Args>
    T* make(Args&&... args) {
        parts.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T*>(parts.back().get());
    }
};

using Maker = std::function<void(Specimen&)>;

struct Kind {
    const char* name;
    Maker make;
};

const Kind kKinds[] = {
    {"label", [](Specimen& s) { s.make<lmt::Label>(RtString("A label of some length")); }},
    {"button", [](Specimen& s) { s.make<lmt::Button>(RtString("A button to press")); }},
    {"check box", [](Specimen& s) { s.make<lmt::CheckBox>(RtString("A check box"), true); }},
    {"text field",
     [](Specimen& s) {
         auto* field = s.make<lmt::TextField>(RtString("Text in a field"));
         field->setWidth(140);
     }},
    {"slider",
     [](Specimen& s) {
         auto* slider = s.make<lmt::Slider>(100.0);
         slider->setSize(120, 14);
         slider->setValue(30.0);
     }},
    {"drop-down",
     [](Specimen& s) {
         s.model = std::make_unique<lmt::test::StringListModel>(rows("Choice %d", 5));
         auto* down = s.make<lmt::DropDown>(s.model.get());
         down->setWidth(110);
         down->setSelected(2);
     }},
    {"list box",
     [](Specimen& s) {
         s.model = std::make_unique<lmt::test::StringListModel>(rows("r%02d line %d", 30));
         auto* list = s.make<lmt::ListBox>(s.model.get());
         list->setWidth(120);
         list->setSelected(7);
         s.check = [list](int32_t, int32_t y) { EXPECT_EQ(list->getSelected(), y / list->getRowHeight()); };
     }},
    {"text box",
     [](Specimen& s) {
         auto* box = s.make<lmt::TextBox>(joined(rows("r%02d row of the text box, number %d", 30)));
         s.check = [box](int32_t, int32_t y) {
             EXPECT_EQ(box->getCaretRow(), y / box->getFont()->getHeight());
         };
     }},
    {"tabbed area",
     [](Specimen& s) {
         auto* tabs = s.make<lmt::TabbedArea>();
         tabs->setSize(170, 80);
         tabs->addTab(RtString("First tab"), s.make<lmt::Button>(RtString("In tab one")));
         tabs->addTab(RtString("Second"), s.make<lmt::CheckBox>(RtString("In tab two"), false));
     }},
    {"container of every widget",
     [](Specimen& s) {
         auto* all = s.make<lmt::Container>(true);
         all->setSize(260, 210);
         all->add(s.make<lmt::Label>(RtString("Label in it")), 4, 4);
         all->add(s.make<lmt::Button>(RtString("Button in it")), 120, 4);
         all->add(s.make<lmt::TextField>(RtString("Field in it")), 4, 30);
         all->add(s.make<lmt::CheckBox>(RtString("Box in it"), true), 120, 30);
         auto* slider = s.make<lmt::Slider>(10.0);
         slider->setSize(100, 12);
         slider->setValue(7.0);
         all->add(slider, 4, 60);
         s.model = std::make_unique<lmt::test::StringListModel>(rows("item %d %d", 12));
         auto* list = s.make<lmt::ListBox>(s.model.get());
         list->setFrameSize(1);
         all->add(list, 120, 60);
     }},
};

// How the toolkit draws: with which font, and into the window or into a
// render target that is then drawn into the window as a sprite.
struct Way {
    const char* name;
    bool loadedFont;
    bool offScreen;
};

const Way kWays[] = {
    {"stand-by font", false, false},
    {"runtime font", true, false},
    {"runtime font, off screen", true, true},
};

constexpr int32_t kTarget = 1;

// The sprite the render target draws into, made once.
int32_t targetSprite() {
    static const int32_t sprite = [] {
        const int32_t n = firstFreeSprite();
        createRenderTarget(kTarget, n, kWidth, kHeight);
        return n;
    }();
    return sprite;
}

// The toolkit over the runtime, with one widget to place.
class Screen {
public:
    explicit Screen(const Way& way) : offScreen(way.offScreen) {
        lmt::useRuntimeOutput();
        if (offScreen) targetSprite();
        graphics.setTarget(offScreen ? kTarget : -1, kWidth, kHeight);
        gui.setGraphics(&graphics);
        gui.setInput(&input);
        top.setDimension(lmt::Rectangle(0, 0, kWidth, kHeight));
        gui.setTop(&top);
        // The runtime's own font through the backend, or the toolkit's stand-by font.
        if (way.loadedFont) {
            font = std::make_unique<lmt::KorvaneFont>(RtString(""));
            lmt::Widget::setGlobalFont(font.get());
        }
    }
    ~Screen() {
        gui.setTop(nullptr);
        lmt::Widget::setGlobalFont(nullptr);
    }

    // One pass of a program's loop; the frame before the present, top row first.
    std::vector<uint32_t> frame() {
        gui.logic();
        gui.draw();
        if (offScreen) drawSprite(targetSprite(), 0, 0);
        std::vector<uint32_t> pixels(size_t{kWidth} * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::vector<uint32_t> topFirst(pixels.size());
        for (int32_t y = 0; y < kHeight; ++y) {
            std::copy_n(pixels.begin() + (kHeight - 1 - y) * kWidth, kWidth, topFirst.begin() + y * kWidth);
        }
        showScreen();
        return topFirst;
    }
    // A press and release of the left button at (x, y); what `w` heard of it.
    PressRecorder click(lmt::Widget& w, int32_t x, int32_t y) {
        PressRecorder heard;
        w.addMouseListener(&heard);
        pointer().mouse.x = x;
        pointer().mouse.y = y;
        pointer().mouse.left = true;
        settled();
        pointer().mouse.left = false;
        settled();
        w.removeMouseListener(&heard);
        return heard;
    }
    // Two passes: the first lets logic move what the state asks for.
    std::vector<uint32_t> settled() {
        frame();
        return frame();
    }

    bool offScreen;
    lmt::KorvaneGraphics graphics;
    lmt::KorvaneInput input;
    lmt::Gui gui;
    lmt::Container top{true};
    std::unique_ptr<lmt::KorvaneFont> font;
};

// Where a place puts the widget; the containers it makes live in `holders`.
struct Place {
    const char* name;
    std::function<void(lmt::Container& top, lmt::Widget& w, std::vector<std::unique_ptr<lmt::Widget>>& holders)> put;
};

void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

template <typename T, typename... Args>
T* hold(std::vector<std::unique_ptr<lmt::Widget>>& holders, Args&&... args) {
    holders.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return static_cast<T*>(holders.back().get());
}

lmt::Window* windowFor(std::vector<std::unique_ptr<lmt::Widget>>& holders, const lmt::Widget& w) {
    return hold<lmt::Window>(holders, RtString("Window"), w.getWidth() + 60, w.getHeight() + 60);
}

// A scroll area half the widget's size, scrolled to `part` (0.5 the middle, 1 the end).
lmt::ScrollArea* scrolled(std::vector<std::unique_ptr<lmt::Widget>>& holders, lmt::Widget& w, double part) {
    auto* area = hold<lmt::ScrollArea>(holders, &w);
    area->setSize(std::max(w.getWidth() / 2, 40) + 12, std::max(w.getHeight() / 2, 30) + 12);
    area->setScrollAmount(int(area->getHorizontalMaxScroll() * part), int(area->getVerticalMaxScroll() * part));
    return area;
}

lmt::TabbedArea* tabFor(std::vector<std::unique_ptr<lmt::Widget>>& holders, lmt::Widget& page, int32_t w,
                        int32_t h) {
    auto* tabs = hold<lmt::TabbedArea>(holders);
    tabs->setSize(w, h);
    tabs->addTab(RtString("Page"), &page);
    return tabs;
}

const Place kPlaces[] = {
    {"at the top", [](lmt::Container& top, lmt::Widget& w, auto&) { top.add(&w, 30, 20); }},
    {"in a window",
     [](lmt::Container& top, lmt::Widget& w, auto& holders) {
         lmt::Window* window = windowFor(holders, w);
         top.add(window, 40, 30);
         window->add(&w, 10, 10);
     }},
    {"partly left of and above a window's area",
     [](lmt::Container& top, lmt::Widget& w, auto& holders) {
         lmt::Window* window = windowFor(holders, w);
         top.add(window, 40, 30);
         window->add(&w, -37, -w.getHeight() / 2);
     }},
    {"partly outside a window in a window",
     [](lmt::Container& top, lmt::Widget& w, auto& holders) {
         lmt::Window* outer = hold<lmt::Window>(holders, RtString("Outer"), 520, 400);
         lmt::Window* inner = windowFor(holders, w);
         top.add(outer, 20, 20);
         outer->add(inner, -30, 15);
         inner->add(&w, -11, -6);
     }},
    {"in a window above the screen's top",
     [](lmt::Container& top, lmt::Widget& w, auto& holders) {
         lmt::Window* window = windowFor(holders, w);
         top.add(window, 50, -w.getHeight() / 2 - 20);
         window->add(&w, 10, 10);
     }},
    {"in a scroll area at its middle",
     [](lmt::Container& top, lmt::Widget& w, auto& holders) { top.add(scrolled(holders, w, 0.5), 40, 30); }},
    {"in a scroll area at its end",
     [](lmt::Container& top, lmt::Widget& w, auto& holders) { top.add(scrolled(holders, w, 1.0), 40, 30); }},
    {"in a scroll area at its end in a window",
     [](lmt::Container& top, lmt::Widget& w, auto& holders) {
         lmt::ScrollArea* area = scrolled(holders, w, 1.0);
         lmt::Window* window = windowFor(holders, *area);
         top.add(window, 40, 30);
         window->add(area, 10, 10);
     }},
    {"in a tab",
     [](lmt::Container& top, lmt::Widget& w, auto& holders) {
         w.setPosition(0, 0);
         top.add(tabFor(holders, w, w.getWidth() + 20, w.getHeight() + 40), 30, 30);
     }},
    {"partly outside a tab's area",
     [](lmt::Container& top, lmt::Widget& w, auto& holders) {
         w.setPosition(-w.getWidth() / 5, -w.getHeight() / 3);
         top.add(tabFor(holders, w, w.getWidth() + 20, w.getHeight() + 40), 30, 30);
     }},
    {"in a scroll area at its end in a tab",
     [](lmt::Container& top, lmt::Widget& w, auto& holders) {
         lmt::ScrollArea* area = scrolled(holders, w, 1.0);
         top.add(tabFor(holders, *area, area->getWidth() + 20, area->getHeight() + 40), 30, 30);
     }},
};

class WidgetsInContainers : public ::testing::TestWithParam<Place> {};

TEST_P(WidgetsInContainers, DrawnWhereTheStateSaysCutToTheParentAndClickedThere) {
    if (!windowReady()) GTEST_SKIP() << "needs a display";
    const Place& place = GetParam();
    for (const Way& way : kWays) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            pointer().mouse.x = kWidth - 1;  // away from every widget: nothing hovered
            pointer().mouse.y = kHeight - 1;
            pointer().mouse.left = false;
            Screen screen(way);
            Specimen specimen;
            kind.make(specimen);
            lmt::Widget& w = specimen.widget();
            const int32_t frame = int32_t(w.getFrameSize());

            // Alone on a colour no widget draws with, so that what a widget
            // leaves undrawn shows as undrawn.
            const lmt::Color background = screen.top.getBaseColor();
            screen.top.setBaseColor(lmt::Color(255, 0, 255, 255));
            screen.top.add(&w, kAlone, kAlone);
            const std::vector<uint32_t> alone = screen.settled();
            w.setVisible(false);
            const std::vector<uint32_t> nothing = screen.settled();
            w.setVisible(true);
            screen.top.remove(&w);
            screen.top.setBaseColor(background);

            std::vector<std::unique_ptr<lmt::Widget>> holders;
            place.put(screen.top, w, holders);
            const std::vector<uint32_t> placed = screen.settled();
            w.setVisible(false);
            const std::vector<uint32_t> without = screen.settled();
            w.setVisible(true);
            screen.settled();

            expectScrolledAsAsked(w);
            const Box body = screenBox(w);
            const Box shown = shownByAncestors(w);
            const Box drawn = body.grown(frame).cut(shown);
            ASSERT_FALSE(body.cut(shown).empty()) << place.name << ": nothing of the widget to see";
            // Inside: each pixel the widget drew alone, moved to its place, and
            // where it drew nothing, what is there without it. Outside: nothing
            // differs from the frame without it.
            int32_t moved = 0, outside = 0, ownPixels = 0;
            for (int32_t y = 0; y < kHeight; ++y) {
                for (int32_t x = 0; x < kWidth; ++x) {
                    const size_t p = size_t(y * kWidth + x);
                    if (!drawn.contains(x, y)) {
                        outside += placed[p] != without[p];
                        continue;
                    }
                    const size_t a = size_t((y - body.y0 + kAlone) * kWidth + x - body.x0 + kAlone);
                    moved += placed[p] != (alone[a] != nothing[a] ? alone[a] : without[p]);
                    ownPixels += placed[p] != without[p];
                }
            }
            EXPECT_EQ(moved, 0) << place.name << ": pixels unlike the widget drawn alone, moved to its place";
            EXPECT_EQ(outside, 0) << place.name << ": pixels changed outside (" << drawn.x0 << ", " << drawn.y0
                                  << ")-(" << drawn.x1 << ", " << drawn.y1 << "), the part its parents show";
            EXPECT_GT(ownPixels, 0) << place.name << ": the widget drew nothing of its own";

            // Just past a cut edge the widget is not drawn, and a click there
            // goes to what is drawn instead.
            const Box visible = body.cut(shown);
            const int32_t pastX = body.x0 < shown.x0 ? shown.x0 - 1 : body.x1 > shown.x1 ? shown.x1 : -1;
            const int32_t pastY = body.y0 < shown.y0 ? shown.y0 - 1 : body.y1 > shown.y1 ? shown.y1 : -1;
            if (pastX >= 0 && pastX < kWidth) {
                const int32_t y = (visible.y0 + visible.y1) / 2;
                EXPECT_FALSE(screen.click(w, pastX, y).heard) << place.name << ": clicked at " << pastX << ", " << y;
            }
            if (pastY >= 0 && pastY < kHeight) {
                const int32_t x = (visible.x0 + visible.x1) / 2;
                EXPECT_FALSE(screen.click(w, x, pastY).heard) << place.name << ": clicked at " << x << ", " << pastY;
            }
            // A click in the middle of what is shown, wherever that click left
            // it, reaches the widget there.
            const Box now = screenBox(w);
            const Box seen = now.cut(shownByAncestors(w));
            const int32_t cx = (seen.x0 + seen.x1) / 2, cy = (seen.y0 + seen.y1) / 2;
            const PressRecorder heard = screen.click(w, cx, cy);
            ASSERT_TRUE(heard.heard) << place.name << ": the click at " << cx << ", " << cy << " missed";
            EXPECT_EQ(heard.x, cx - now.x0) << place.name;
            EXPECT_EQ(heard.y, cy - now.y0) << place.name;
            specimen.check(heard.x, heard.y);
            holders.clear();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Places, WidgetsInContainers, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

}  // namespace
