// options_dialog: a game's own frame (a sky, the ground and a ball that
// bounces to and fro) with a toolkit dialog drawn over it each frame. The
// dialog has a text field for the player's name, a list of difficulties, a
// volume slider and a button; pressing the button reads the three through the
// wrapper library and the widgets behind their handles, and the game takes
// them up: the name and volume in its top line, the difficulty as the ball's
// speed. Escape or closing the window ends it. For tests and scripts:
// KRV_EXAMPLE_FRAMES=N ends it after N frames, and KRV_EXAMPLE_SHOT=file.png
// saves that last frame first.
#include <cmath>

#include "app/gui_wrappers.h"
#include "runtime/core/numeric_convert.h"
#include "runtime/core/runtime_state.h"
#include "runtime/core/string_operators.h"
#include "runtime/render2d/render2d.h"
#include "runtime/system/frame_commands.h"
#include "runtime/system/program_end.h"
#include "runtime/system/project_hooks.h"
#include "runtime/system/system_commands.h"
#include "toolkit/actionlistener.h"
#include "toolkit/listbox.h"
#include "toolkit/listmodel.h"
#include "toolkit/slider.h"
#include "toolkit/textfield.h"
#include "toolkit/widget.h"

namespace {

// Colours are 0x00BBGGRR.
constexpr int32_t kSky = 0x804020;
constexpr int32_t kGround = 0x206030;
constexpr int32_t kBall = 0x00C0FF;

// Placement modes of the wrapper library's creators.
constexpr int32_t kIntoParent = 1;

struct Settings {
    RtString player = "Player";
    RtString difficulty = "Normal";
    int32_t speed = 2;  // pixels a frame
    int32_t volume = 50;
};

// Handles of the dialog's widgets (0 until made).
struct Dialog {
    int32_t name = 0;
    int32_t difficulty = 0;
    int32_t volume = 0;
    int32_t apply = 0;
};

Settings settings;
Dialog dialog;

// Reads the dialog into the settings: the text field and the list box through
// the widgets behind their handles, the slider through the wrapper library.
void readDialog() {
    if (auto* field = dynamic_cast<lmt::TextField*>(guiWidget(dialog.name))) settings.player = field->getText();
    if (auto* list = dynamic_cast<lmt::ListBox*>(guiWidget(dialog.difficulty))) {
        const int row = list->getSelected();
        if (row >= 0 && row < list->getListModel()->getNumberOfElements()) {
            settings.difficulty = list->getListModel()->getElementAt(row);
            settings.speed = 1 + row * 2;
        }
    }
    settings.volume = static_cast<int32_t>(std::lround(guiGetSliderValue(dialog.volume)));
    printStdout(RtString("applied: player=") + settings.player + ", difficulty=" + settings.difficulty +
                ", volume=" + settings.volume + "\n");
}

// The button tells its listeners when the user presses it (mouse or keys).
class ApplyListener : public lmt::ActionListener {
public:
    void action(const lmt::ActionEvent&) override { readDialog(); }
};

ApplyListener applyListener;

void createDialog() {
    const int32_t window = guiCreateWindow(300, 120, "Options", 300, 170);
    guiCreateLabel(window, 8, 8, "Name", kIntoParent);
    dialog.name = guiCreateTextField(window, 80, 6, settings.player, kIntoParent);
    guiWidget(dialog.name)->setWidth(150);
    guiCreateLabel(window, 8, 36, "Difficulty", kIntoParent);
    dialog.difficulty = guiCreateListBox(window, 100, 36, 1, "Easy|Normal|Hard", kIntoParent);
    dynamic_cast<lmt::ListBox*>(guiWidget(dialog.difficulty))->setSelected(1);
    guiCreateLabel(window, 8, 100, "Volume", kIntoParent);
    dialog.volume = guiCreateSlider(window, 80, 100, 150, 12, 0.0, 100.0, 1, kIntoParent);
    dynamic_cast<lmt::Slider*>(guiWidget(dialog.volume))->setValue(settings.volume);
    dialog.apply = guiCreateButton(window, 8, 130, "Apply", 0, kIntoParent);
    guiWidget(dialog.apply)->addActionListener(&applyListener);
}

// The game's own frame, under the dialog.
void drawGame(int32_t ballX) {
    fillRect(0, 0, 640, 400, kSky);
    fillRect(0, 400, 640, 80, kGround);
    fillRect(ballX, 370, 30, 30, kBall);
    printText(settings.player + " - " + settings.difficulty + " - volume " + settings.volume, 8, 8);
}

}  // namespace

void projectSettings() {
    RuntimeState& rs = runtimeState();
    rs.screenWidth = 640;
    rs.screenHeight = 480;
    rs.framesPerSecond = 60;
    rs.title = "Options Dialog";
}

RtString projectCompiledStamp() { return RtString(__DATE__ "-" __TIME__); }
RtString projectHostId() { return RtString("00000003"); }
// The toolkit goes while the runtime it draws through is still there.
void projectEndHook() { guiRelease(); }

void userMain() {
    const int32_t lastFrame = textToInt(getEnvironment("KRV_EXAMPLE_FRAMES").data);
    const RtString shot = getEnvironment("KRV_EXAMPLE_SHOT");

    // Not opaque, drawn straight into the window (no sprite), as large as
    // the window: the game's frame shows wherever there is no widget.
    if (guiInit(0, -1, -1, -1) == 0) endProgram();
    createDialog();
    readDialog();

    int32_t ballX = 0;
    int32_t direction = 1;
    for (int32_t frame = 1;; ++frame) {
        ballX += direction * settings.speed;
        if (ballX <= 0 || ballX >= 640 - 30) direction = -direction;
        drawGame(ballX);
        guiUpdate();

        if (frame == lastFrame) {
            if (shot.length > 0) saveScreen(shot);
            endProgram();
        }
        showScreen();
    }
}
