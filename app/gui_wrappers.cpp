// app: the wrapper library's objects and creators. Everything it makes lives
// until guiRelease (the program's end hook) or a reset of the runtime; a second
// guiInit first destroys what the first made, newest first, so no widget
// outlives what it points at.
#include "app/gui_wrappers.h"

#include <memory>
#include <new>
#include <vector>

#include "runtime/core/runtime_state.h"
#include "runtime/system/debug_output.h"
#include "runtime/system/utility_commands.h"
#include "toolkit/backend/korvanefont.h"
#include "toolkit/backend/korvanegraphics.h"
#include "toolkit/backend/korvaneimageloader.h"
#include "toolkit/backend/korvaneinput.h"
#include "toolkit/backend/korvanelistmodel.h"
#include "toolkit/backend/runtimecommands.h"
#include "toolkit/backend/runtimeoutput.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/container.h"
#include "toolkit/dropdown.h"
#include "toolkit/gui.h"
#include "toolkit/icon.h"
#include "toolkit/image.h"
#include "toolkit/imagebutton.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/radiobutton.h"
#include "toolkit/scrollarea.h"
#include "toolkit/slider.h"
#include "toolkit/tabbedarea.h"
#include "toolkit/textbox.h"
#include "toolkit/textfield.h"
#include "toolkit/window.h"

namespace {

// Holds everything the wrappers make: the toolkit's backend objects, the top container, and every
// widget and list model, each owned by a unique_ptr so tearDown can free them in a set order.
class GuiLibrary {
public:
    GuiLibrary() = default;
    // Without this call, members would go in reverse declaration order: the models before the
    // widgets that show them, and the top container after the gui that points at it.
    ~GuiLibrary() { tearDown(); }
    GuiLibrary(const GuiLibrary&) = delete;
    GuiLibrary& operator=(const GuiLibrary&) = delete;

    void tearDown() {
        if (gui != nullptr) {
            // The gui lets go of the top container before anything is freed, so it never points at
            // a destroyed container; the check is there because before the first guiInit, or after
            // a failed one, gui is null.
            gui->setTop(nullptr);
        }
        // Newest first: a widget goes before the container, model and font it uses.
        while (!widgets.empty()) {
            widgets.pop_back();
        }
        // Models go only after every widget, since the drop-downs and list boxes made here point
        // at them.
        models.clear();
        // The top container goes after the widgets it holds and before the gui, whose top was
        // already cleared.
        top.reset();
        // The gui goes before the input and graphics it was given, so neither is freed while it
        // still points at them.
        gui.reset();
        input.reset();
        graphics.reset();
        // The global font and the image loader are unset before their objects are freed, so
        // nothing is left pointing at a freed font or loader.
        lmt::Widget::setGlobalFont(nullptr);
        font.reset();
        lmt::Image::setImageLoader(nullptr);
        imageLoader.reset();
        // -1 means no render-target sprite, and guiUpdate then draws nothing extra.
        guiSprite = -1;
    }

    // Takes ownership and hands out the handle (1-based index; 0 is none).
    int32_t keep(std::unique_ptr<lmt::Widget> widget) {
        // Handles are never reused while the library lives: the first widget gets 1, the fifth 5,
        // and only tearDown empties the list. A widget removed from its container by guiRemove
        // stays here.
        widgets.push_back(std::move(widget));
        return int32_t(widgets.size());
    }

    lmt::Widget* widget(int32_t handle) const {
        // Rejects 0, negatives and handles past the end, e.g. 4 when three widgets are kept; the
        // size_t cast comes after the check for at least 1, so a negative never wraps.
        if (handle < 1 || size_t(handle) > widgets.size()) {
            return nullptr;
        }
        return widgets[size_t(handle) - 1].get();
    }

    std::unique_ptr<lmt::Container> top;
    std::unique_ptr<lmt::Gui> gui;
    std::unique_ptr<lmt::KorvaneFont> font;
    std::unique_ptr<lmt::KorvaneInput> input;
    std::unique_ptr<lmt::KorvaneGraphics> graphics;
    std::unique_ptr<lmt::KorvaneImageLoader> imageLoader;
    int32_t guiSprite = -1;
    std::vector<std::unique_ptr<lmt::Widget>> widgets;
    std::vector<std::unique_ptr<KorvaneListModel>> models;
};

// Kept in the runtime's tables: made on first use, destroyed by guiRelease
// while the runtime it draws through is still up, or with a reset of the runtime.
GuiLibrary& library() { return runtimeState().tables.obtain<GuiLibrary>(TableSlot::Toolkit); }

// A handle of the wrong kind of widget counts as no widget.
template <typename T>
T* widgetAs(int32_t handle) {
    // dynamic_cast gives null both for a missing handle and for a widget that is not a T, so
    // callers test one pointer.
    return dynamic_cast<T*>(library().widget(handle));
}

// Modes 0 and 1 both put a widget into the given parent; any other mode goes to the top container,
// except mode 2 where place is told to leave it unplaced.
bool intoParent(int32_t mode) { return mode == 0 || mode == 1; }

// Places a finished widget by the mode rule and hands out its handle; a widget
// that cannot be placed (mode 0 or 1 without a parent) is destroyed and 0 returned.
int32_t place(std::unique_ptr<lmt::Widget> widget, int32_t parent, int32_t x, int32_t y, int32_t mode,
              bool unplacedMode2 = false) {
    GuiLibrary& lib = library();
    // The parent must be a Container: a label's handle as parent fails the cast, the widget is
    // freed when this function returns, and 0 comes back.
    if (intoParent(mode)) {
        auto* container = widgetAs<lmt::Container>(parent);
        if (container == nullptr) {
            return 0;
        }
        lmt::Widget* raw = widget.get();
        // The widget is kept before the container gets its raw pointer, so ownership stays in the
        // library and the container only points at it.
        const int32_t handle = lib.keep(std::move(widget));
        container->add(raw, x, y);
        return handle;
    }
    // Mode 2 with the flag (buttons and check boxes) keeps the widget without placing it anywhere;
    // it can be shown later, e.g. as a tab's content through guiAddTab.
    if (mode == 2 && unplacedMode2) {
        return lib.keep(std::move(widget));
    }
    // Before guiInit, or after a failed one, there is no top container, so top-level widgets are
    // destroyed and 0 returned as for a child without a parent.
    if (lib.top == nullptr) {
        return 0;
    }
    lmt::Widget* raw = widget.get();
    const int32_t handle = lib.keep(std::move(widget));
    lib.top->add(raw, x, y);
    return handle;
}

// Splits the "|"-separated items into the model and keeps it in the library, so it lives until
// tearDown like the widgets that use it.
KorvaneListModel* makeModel(const RtString& items) {
    auto model = std::make_unique<KorvaneListModel>();
    model->count = splitString(items, model->items, RtString("|"));
    library().models.push_back(std::move(model));
    return library().models.back().get();
}

// Only the newest model can be dropped; callers call this right after place failed, when the model
// from their makeModel is still last and the widget using it was already freed inside place.
void dropModel(KorvaneListModel* model) {
    auto& models = library().models;
    if (!models.empty() && models.back().get() == model) {
        models.pop_back();
    }
}

}  // namespace

// Exposed lookup: 0 or any out-of-range handle gives null.
lmt::Widget* guiWidget(int32_t handle) { return library().widget(handle); }

int32_t guiInit(int32_t opaque, int32_t screen, int32_t width, int32_t height) {
    GuiLibrary& lib = library();
    // Everything is torn down before any check, so a failed call leaves no GUI at all: gui stays
    // null and the other wrappers return 0.
    lib.tearDown();
    lmt::useRuntimeOutput();
    lmt::RuntimeCommands& runtime = lmt::runtimeCommands();

    // The screen size is read only when a dimension is negative, and then every non-positive one
    // is replaced: (-1, -1) gives the full screen, (-1, 200) the screen width by 200, while (0,
    // 200) keeps the zero width.
    if (width < 0 || height < 0) {
        int32_t screenWidth = 0;
        int32_t screenHeight = 0;
        runtime.getScreenSize(screenWidth, screenHeight);
        if (width <= 0) width = screenWidth;
        if (height <= 0) height = screenHeight;
    }
    // A non-negative screen makes the GUI draw into a render target bound to a free sprite; a
    // negative screen keeps guiSprite at -1.
    if (screen >= 0) {
        const int32_t sprite = runtime.firstFreeSprite();
        if (sprite < 0) {
            return 0;
        }
        // A render target that cannot be made leaves nothing to draw into.
        if (!runtime.createRenderTarget(screen, sprite, width, height)) {
            return 0;
        }
        lib.guiSprite = sprite;
    }

    // The loader is registered before any widget exists, so images made afterwards load through
    // it.
    lib.imageLoader = std::make_unique<lmt::KorvaneImageLoader>();
    lmt::Image::setImageLoader(lib.imageLoader.get());
    lib.graphics = std::make_unique<lmt::KorvaneGraphics>();
    lib.graphics->setTarget(screen, width, height);
    lib.gui = std::make_unique<lmt::Gui>();
    lib.gui->setGraphics(lib.graphics.get());
    lib.input = std::make_unique<lmt::KorvaneInput>();
    lib.gui->setInput(lib.input.get());
    lib.top = std::make_unique<lmt::Container>(opaque != 0);
    // The top container covers the whole target, from 0,0 to width by height, and is handed to the
    // gui last, after graphics and input are attached.
    lib.top->setDimension(lmt::Rectangle(0, 0, width, height));
    lib.gui->setTop(lib.top.get());
    return 1;
}

// Destroying the slot runs the GuiLibrary destructor and so tearDown; the next library() call
// makes a fresh, empty one.
void guiRelease() { runtimeState().tables.destroy(TableSlot::Toolkit); }

int32_t guiSetFont(const RtString& fileName) {
    GuiLibrary& lib = library();
    // Without a gui the font is not loaded and 0 is returned.
    if (lib.gui == nullptr) {
        return 0;
    }
    // Assigning frees the previous font; the global font is then pointed at the new one.
    lib.font = std::make_unique<lmt::KorvaneFont>(fileName);
    lmt::Widget::setGlobalFont(lib.font.get());
    return 1;
}

int32_t guiUpdate() {
    GuiLibrary& lib = library();
    if (lib.gui == nullptr) {
        debugPrint(RtString("GUI = NULL\n"));
        return 0;
    }
    // Logic runs before drawing, so what it changes this frame is what gets drawn.
    lib.gui->logic();
    lib.gui->draw();
    // When guiInit made a render target, the GUI was drawn into its sprite and is shown by drawing
    // that sprite at the screen's top-left corner.
    if (lib.guiSprite >= 0) {
        lmt::runtimeCommands().drawSprite(lib.guiSprite, 0, 0);
    }
    return 1;
}

int32_t guiCreateLabel(int32_t parent, int32_t x, int32_t y, const RtString& caption, int32_t mode) {
    return place(std::make_unique<lmt::Label>(caption), parent, x, y, mode);
}

int32_t guiCreateImage(int32_t parent, int32_t x, int32_t y, const RtString& fileName, int32_t mode) {
    return place(std::make_unique<lmt::Icon>(fileName), parent, x, y, mode);
}

int32_t guiCreateButton(int32_t parent, int32_t x, int32_t y, const RtString& caption, int32_t isImage,
                        int32_t mode) {
    std::unique_ptr<lmt::Widget> button;
    if (isImage != 0) {
        // A non-zero isImage makes an ImageButton from the same string a plain button takes as its
        // caption.
        button = std::make_unique<lmt::ImageButton>(caption);
    } else {
        button = std::make_unique<lmt::Button>(caption);
    }
    // The true flag lets mode 2 keep the button unplaced.
    return place(std::move(button), parent, x, y, mode, true);
}

int32_t guiCreateTextField(int32_t parent, int32_t x, int32_t y, const RtString& text, int32_t mode) {
    return place(std::make_unique<lmt::TextField>(text), parent, x, y, mode);
}

int32_t guiCreateCheckBox(int32_t parent, int32_t x, int32_t y, const RtString& caption, int32_t selected,
                          int32_t mode) {
    // Made unselected, then set from the flag; any non-zero selected means checked.
    auto box = std::make_unique<lmt::CheckBox>(caption, false);
    box->setSelected(selected != 0);
    return place(std::move(box), parent, x, y, mode, true);
}

int32_t guiCreateRadioButton(int32_t parent, int32_t x, int32_t y, const RtString& group, const RtString& caption,
                             int32_t selected, int32_t mode) {
    return place(std::make_unique<lmt::RadioButton>(caption, group, selected != 0), parent, x, y, mode);
}

int32_t guiCreateSlider(int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height, double scaleStart,
                        double scaleEnd, int32_t horizontal, int32_t mode) {
    auto slider = std::make_unique<lmt::Slider>(scaleStart, scaleEnd);
    // Non-zero horizontal maps to orientation 0 and zero to 1.
    slider->setOrientation(horizontal != 0 ? 0 : 1);
    slider->setSize(width, height);
    return place(std::move(slider), parent, x, y, mode);
}

int32_t guiCreateDropDown(int32_t parent, int32_t x, int32_t y, const RtString& items, int32_t mode) {
    KorvaneListModel* model = makeModel(items);
    const int32_t handle = place(std::make_unique<lmt::DropDown>(model), parent, x, y, mode);
    // On failure the widget is already freed, so its model can be dropped; a placed drop-down
    // keeps its model until tearDown.
    if (handle == 0) {
        dropModel(model);
    }
    return handle;
}

int32_t guiCreateListBox(int32_t parent, int32_t x, int32_t y, int32_t frame, const RtString& items, int32_t mode) {
    KorvaneListModel* model = makeModel(items);
    auto list = std::make_unique<lmt::ListBox>(model);
    // A frame below 1, e.g. 0 or -3, is raised to 1 before the unsigned cast, so a negative never
    // wraps to a huge frame.
    list->setFrameSize(uint32_t(frame < 1 ? 1 : frame));
    // Only list boxes going to the top container print the debug lines, one before and one after
    // they are added.
    const bool intoTop = !intoParent(mode);
    if (intoTop) {
        debugPrint(RtString("Listbox to be added\n"));
    }
    const int32_t handle = place(std::move(list), parent, x, y, mode);
    if (handle == 0) {
        dropModel(model);
    } else if (intoTop) {
        debugPrint(RtString("Listbox added\n"));
    }
    return handle;
}

namespace {

// The mode is not used: a text box always goes into a Container parent, and with no such parent
// nothing is made and 0 is returned.
int32_t createTextBox(int32_t parent, int32_t x, int32_t y, const RtString& text, int32_t size,
                      bool handOutScrollArea) {
    auto* container = widgetAs<lmt::Container>(parent);
    if (container == nullptr) {
        return 0;
    }
    GuiLibrary& lib = library();
    auto box = std::make_unique<lmt::TextBox>(text);
    // The box is kept first, so the scroll area's handle is the box's plus one and tearDown, going
    // newest first, frees the area before the box it shows.
    auto area = std::make_unique<lmt::ScrollArea>(box.get());
    area->setSize(size, size);
    lmt::ScrollArea* areaRaw = area.get();
    const int32_t boxHandle = lib.keep(std::move(box));
    const int32_t areaHandle = lib.keep(std::move(area));
    // Only the scroll area goes into the container; the box is reached through it.
    container->add(areaRaw, x, y);
    // The handle returned decides what the caller holds: the text box for the large variant, the
    // scroll area for the small one, whose getContent yields the box.
    return handOutScrollArea ? areaHandle : boxHandle;
}

}  // namespace

int32_t guiCreateTextBox(int32_t parent, int32_t x, int32_t y, const RtString& text, int32_t) {
    // A 64 by 64 scroll area; hands back the text box.
    return createTextBox(parent, x, y, text, 64, false);
}

int32_t guiCreateTextBoxSmall(int32_t parent, int32_t x, int32_t y, const RtString& text, int32_t) {
    // A 48 by 48 scroll area; hands back the scroll area.
    return createTextBox(parent, x, y, text, 48, true);
}

int32_t guiCreateWindow(int32_t x, int32_t y, const RtString& caption, int32_t width, int32_t height) {
    GuiLibrary& lib = library();
    if (lib.top == nullptr) {
        return 0;
    }
    // Windows always go into the top container: mode -1 is neither 0 nor 1, and parent 0 is never
    // looked up.
    return place(std::make_unique<lmt::Window>(caption, width, height), 0, x, y, -1);
}

int32_t guiSetWindowSize(int32_t window, int32_t type, int32_t width, int32_t height) {
    auto* target = widgetAs<lmt::Window>(window);
    // Only type 1 with a Window handle does anything, and the result is 0 on every path.
    if (type != 1 || target == nullptr) {
        return 0;
    }
    // Either negative dimension sizes the window to its content instead.
    if (width < 0 || height < 0) {
        target->resizeToContent();
    } else {
        target->setSize(width, height);
    }
    return 0;
}

int32_t guiToFront(int32_t widget) {
    lmt::Widget* target = guiWidget(widget);
    // The widget is raised within the top container's order.
    if (target == nullptr || library().top == nullptr) {
        return 0;
    }
    library().top->moveToTop(target);
    return 1;
}

int32_t guiCreateTabbedArea(int32_t width, int32_t height) {
    auto area = std::make_unique<lmt::TabbedArea>();
    area->setSize(width, height);
    // A tabbed area is kept but placed nowhere; guiPlaceTabbedArea puts it into a container.
    return library().keep(std::move(area));
}

int32_t guiAddTab(int32_t tabbedArea, int32_t widget, const RtString& caption, int32_t type) {
    lmt::Widget* content = guiWidget(widget);
    // A missing content widget gives 0; a wrong tabbed-area handle or a type other than 3 or 4
    // still gives 1 without adding a tab.
    if (content == nullptr) {
        return 0;
    }
    auto* area = widgetAs<lmt::TabbedArea>(tabbedArea);
    if ((type == 3 || type == 4) && area != nullptr) {
        area->addTab(caption, content);
    }
    return 1;
}

int32_t guiPlaceTabbedArea(int32_t parent, int32_t tabbedArea, int32_t x, int32_t y, int32_t mode) {
    GuiLibrary& lib = library();
    // The handle must be a TabbedArea; mode 0 or 1 needs a Container parent, any other mode uses
    // the top container, and every path returns 0.
    lmt::Widget* area = widgetAs<lmt::TabbedArea>(tabbedArea);
    if (area == nullptr) {
        return 0;
    }
    auto* container = widgetAs<lmt::Container>(parent);
    if (mode == 0) {
        if (container != nullptr) {
            container->add(area, x, y);
        }
    } else if (mode == 1) {
        if (container != nullptr) {
            debugPrint(RtString("Adding tab to window\n"));
            container->add(area, x, y);
            debugPrint(RtString("Adding done\n"));
        }
    } else if (lib.top != nullptr) {
        lib.top->add(area, x, y);
        debugPrint(RtString("Added tab\n"));
    }
    return 0;
}

int32_t guiSetCaption(int32_t widget, int32_t type, const RtString& text, int32_t adjust) {
    // Type 2 needs a Label and type 4 a CheckBox; a non-zero adjust resizes the widget to its new
    // caption. Only the label branch returns 1; the check box branch returns 0 even after setting.
    if (type == 2) {
        if (auto* label = widgetAs<lmt::Label>(widget)) {
            label->setCaption(text);
            if (adjust != 0) label->adjustSize();
            return 1;
        }
    } else if (type == 4) {
        if (auto* box = widgetAs<lmt::CheckBox>(widget)) {
            box->setCaption(text);
            if (adjust != 0) box->adjustSize();
        }
    }
    return 0;
}

int32_t guiSetPosition(int32_t widget, int32_t type, int32_t x, int32_t y) {
    lmt::Widget* target = guiWidget(widget);
    if (target == nullptr) {
        return 0;
    }
    // Type 0 moves the whole top container, though the handle must still name an existing widget;
    // types 1 and 2 move the widget itself.
    if (type == 0) {
        if (library().top == nullptr) return 0;
        library().top->setPosition(x, y);
        return 1;
    }
    if (type == 1 || type == 2) {
        target->setPosition(x, y);
        return 1;
    }
    return 0;
}

int32_t guiIsPressed(int32_t button) {
    auto* target = widgetAs<lmt::Button>(button);
    // A handle of another kind reads as not pressed.
    return target != nullptr && target->isPressed() ? 1 : 0;
}

int32_t guiIsChecked(int32_t checkBox) {
    auto* target = widgetAs<lmt::CheckBox>(checkBox);
    return target != nullptr && target->isSelected() ? 1 : 0;
}

double guiGetSliderValue(int32_t slider) {
    auto* target = widgetAs<lmt::Slider>(slider);
    return target != nullptr ? target->getValue() : 0.0;
}

int32_t guiRemove(int32_t widget, int32_t mode) {
    lmt::Widget* target = guiWidget(widget);
    // Only mode 1 removes, and only from the top container; the widget stays owned by the library
    // and keeps its handle until tearDown.
    if (target == nullptr || mode != 1 || library().top == nullptr) {
        return 0;
    }
    library().top->remove(target);
    return 1;
}
