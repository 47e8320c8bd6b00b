// A widget deleted by one of its own listeners, in the middle of a key, mouse,
// action, focus, visibility or selection event: no listener is called after
// that with the freed widget as the event's source, neither the widget's own
// remaining ones nor those of its ancestors. The reader below touches the
// source it is given, which the sanitizer build reports if it was freed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "string_list_model.h"
#include "support/gui_harness.h"
#include "toolkit/actionlistener.h"
#include "toolkit/button.h"
#include "toolkit/focuslistener.h"
#include "toolkit/keylistener.h"
#include "toolkit/listbox.h"
#include "toolkit/mouselistener.h"
#include "toolkit/selectionlistener.h"
#include "toolkit/widgetlistener.h"

namespace lmt::test {
namespace {

// Every listener kind; each call hands the event's source to `seen`.
class AnyListener : public ActionListener,
                    public FocusListener,
                    public KeyListener,
                    public MouseListener,
                    public SelectionListener,
                    public WidgetListener {
public:
    explicit AnyListener(std::function<void(Widget*)> seen) : seen(std::move(seen)) {}
    void action(const ActionEvent& e) override { seen(e.getSource()); }
    void focusGained(const Event& e) override { seen(e.getSource()); }
    void keyPressed(KeyEvent& e) override { seen(e.getSource()); }
    void mousePressed(MouseEvent& e) override { seen(e.getSource()); }
    void valueChanged(const SelectionEvent& e) override { seen(e.getSource()); }
    void widgetHidden(const Event& e) override { seen(e.getSource()); }

private:
    std::function<void(Widget*)> seen;
};

struct Case {
    const char* event;
    // Adds the listener to the list the event goes through.
    std::function<void(Widget&, AnyListener*)> listen;
    // Makes the event happen to the widget.
    std::function<void(GuiHarness&, Widget&)> cause;
};

}  // namespace

TEST(DeletedInItsOwnHandler, NoListenerIsHandedTheFreedWidget) {
    StringListModel items({"one", "two"});
    const Case cases[] = {
        {"key pressed", [](Widget& w, AnyListener* l) { w.addKeyListener(l); },
         [](GuiHarness& h, Widget& w) {
             w.requestFocus();
             h.pressKey(Key::Enter);
         }},
        {"mouse pressed", [](Widget& w, AnyListener* l) { w.addMouseListener(l); },
         [](GuiHarness& h, Widget& w) { h.press(&w); }},
        {"action", [](Widget& w, AnyListener* l) { w.addActionListener(l); },
         [](GuiHarness& h, Widget& w) { h.click(&w); }},
        {"focus gained", [](Widget& w, AnyListener* l) { w.addFocusListener(l); },
         [](GuiHarness&, Widget& w) { w.requestFocus(); }},
        {"hidden", [](Widget& w, AnyListener* l) { w.addWidgetListener(l); },
         [](GuiHarness&, Widget& w) { w.setVisible(false); }},
        {"selection", [](Widget& w, AnyListener* l) { static_cast<ListBox&>(w).addSelectionListener(l); },
         [](GuiHarness&, Widget& w) { static_cast<ListBox&>(w).setSelected(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        GuiHarness harness;
        std::unique_ptr<Widget> widget;
        if (std::string(c.event) == "selection") {
            widget = std::make_unique<ListBox>(&items);
            widget->setSize(60, 40);
        } else {
            widget = std::make_unique<Button>(RtString("Bye"));
        }
        widget->setId(RtString("doomed"));
        harness.add(widget.get(), 10, 10);

        std::vector<std::string> calls;
        AnyListener deleter([&](Widget* source) {
            calls.push_back("deleter");
            if (source == widget.get()) widget.reset();
        });
        // Reads the source: a freed one is a use after free.
        AnyListener reader([&](Widget* source) { calls.push_back("reader " + std::string(source->getId().data)); });
        c.listen(*widget, &deleter);
        c.listen(*widget, &reader);
        // The top container hears key and mouse events of its children too.
        AnyListener parentReader([&](Widget* source) {
            calls.push_back("parent reader " + std::string(source->getId().data));
        });
        harness.top.addKeyListener(&parentReader);
        harness.top.addMouseListener(&parentReader);

        c.cause(harness, *widget);
        EXPECT_EQ(widget, nullptr);
        // What came before the deletion may differ by event; nothing comes after it.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "deleter");

        // The Gui carries on with the rest of the widget tree.
        calls.clear();
        harness.clickAt(300, 300);
        EXPECT_EQ(calls, std::vector<std::string>{"parent reader top"});
    }
}

}  // namespace lmt::test
