/*
 * Stands in for the runtime's command table during tests: each drawing call is appended to `calls`
 * as one line of text, while sprite, font, file, mouse and clock queries are answered from the
 * public scripted fields. Key input is derived by comparing `keysDown` with the private `keysSeen`
 * snapshot, which turns held-key sets into a queue of press and release strokes that
 * `takeKeyStroke` hands out one at a time. `loseFocus` flushes that comparison, then queues a
 * marked release for every key still seen and clears all key and button state.
 */
#include "recording_runtime.h"

#include <string>
#include <utility>

namespace {

std::string text(const RtString& s) { return std::string(s.data, s.length); }

// Joins the numbers with commas and no spaces, so `join({0, 0, 640, 480})` yields "0,0,640,480";
// an empty list yields "".
std::string join(std::initializer_list<long long> values) {
    std::string out;
    for (long long v : values) {
        if (!out.empty()) out += ",";
        out += std::to_string(v);
    }
    return out;
}

// The runtime's built-in font cell.
constexpr std::pair<int32_t, int32_t> builtInCell{8, 8};

}  // namespace

// Installs this object as the active command table and keeps the one it replaced, so the
// destructor can put it back; nested instances therefore unwind in reverse order of construction.
RecordingRuntime::RecordingRuntime() { previous = lmt::setRuntimeCommands(this); }

RecordingRuntime::~RecordingRuntime() { lmt::setRuntimeCommands(previous); }

void RecordingRuntime::setViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
    calls.push_back("viewport " + join({x, y, w, h}));
}

void RecordingRuntime::beginBatch2D() { calls.push_back("batch"); }

void RecordingRuntime::setBatchClip(int32_t x, int32_t y, int32_t w, int32_t h) {
    calls.push_back("clip " + join({x, y, w, h}));
}

void RecordingRuntime::endBatch2D() { calls.push_back("batch end"); }

void RecordingRuntime::fillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    calls.push_back("fill " + join({x, y, w, h, colour}));
}

void RecordingRuntime::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    calls.push_back("line " + join({x1, y1, x2, y2, colour}));
}

void RecordingRuntime::drawSprite(int32_t sprite, int32_t x, int32_t y) {
    calls.push_back("sprite " + join({sprite, x, y}));
}

void RecordingRuntime::drawSpriteStretched(int32_t sprite, int32_t x, int32_t y, int32_t w, int32_t h) {
    calls.push_back("stretched " + join({sprite, x, y, w, h}));
}

void RecordingRuntime::printText(const RtString& s, double x, double y) {
    calls.push_back("text " + text(s) + " " + join({(long long)x, (long long)y}));
}

void RecordingRuntime::selectRenderTarget(int32_t target) { calls.push_back("target " + std::to_string(target)); }

bool RecordingRuntime::createRenderTarget(int32_t target, int32_t sprite, int32_t w, int32_t h) {
    calls.push_back("create target " + join({target, sprite, w, h}));
    // The sprite is given a size only when render targets are scripted to work, so a failed create
    // leaves that sprite slot counted as free.
    if (renderTargetsWork) spriteSizes[sprite] = {w, h};
    return renderTargetsWork;
}

void RecordingRuntime::getScreenSize(int32_t& w, int32_t& h) {
    w = screenWidth;
    h = screenHeight;
}

void RecordingRuntime::loadSprite(const RtString& path, int32_t sprite) {
    calls.push_back("load sprite " + text(path) + " " + std::to_string(sprite));
    const auto size = pictureSizes.find(text(path));
    // An unscripted file name drops any earlier size for that slot, so the sprite then reads as 0
    // by 0 and as free.
    if (size == pictureSizes.end()) {
        spriteSizes.erase(sprite);
    } else {
        spriteSizes[sprite] = size->second;
    }
}

void RecordingRuntime::getSpriteSize(int32_t sprite, int32_t& w, int32_t& h) {
    const auto size = spriteSizes.find(sprite);
    w = size == spriteSizes.end() ? 0 : size->second.first;
    h = size == spriteSizes.end() ? 0 : size->second.second;
}

// Returns the lowest slot number with no size recorded, or -1 once every slot below 65504 is
// taken.
int32_t RecordingRuntime::firstFreeSprite() {
    for (int32_t n = 0; n < 65504; ++n) {
        if (spriteSizes.count(n) == 0) return n;
    }
    return -1;
}

void RecordingRuntime::loadFont(const RtString& path, int32_t font) {
    calls.push_back("load font " + text(path) + " " + std::to_string(font));
    const auto cell = fontCells.find(text(path));
    // A font file with no scripted cell falls back to the 8 by 8 built-in cell, and loading also
    // makes that font current.
    fontSlots[font] = cell == fontCells.end() ? builtInCell : cell->second;
    currentFont = font;
}

void RecordingRuntime::setFont(int32_t font) {
    calls.push_back("font " + std::to_string(font));
    currentFont = font;
}

void RecordingRuntime::getFontSize(int32_t& w, int32_t& h) {
    const auto slot = fontSlots.find(currentFont);
    const auto cell = slot == fontSlots.end() ? builtInCell : slot->second;
    w = cell.first;
    h = cell.second;
}

int32_t RecordingRuntime::firstFreeFont() {
    // Font 0 always holds the built-in font.
    for (int32_t n = 1; n <= 30; ++n) {
        if (fontSlots.count(n) == 0) return n;
    }
    return -1;
}

bool RecordingRuntime::fileExists(const RtString& path) {
    const std::string name = text(path);
    return name.rfind("mem://", 0) == 0 || existingFiles.count(name) != 0;
}

bool RecordingRuntime::keyDown(int32_t scanCode) { return keysDown.count(scanCode) != 0; }

namespace {

// What a key types on a US layout, with and without Shift; "" for none.
std::string typedOnUsLayout(int32_t code, bool shift) {
    // Built once on first use; each row maps consecutive codes from `first` onward to the
    // unshifted and shifted characters at the same position, so code 18 gives 'e' or 'E'.
    static const std::map<int32_t, std::pair<char, char>> keys = [] {
        std::map<int32_t, std::pair<char, char>> m;
        const auto row = [&m](int32_t first, const char* plain, const char* shifted) {
            for (int32_t i = 0; plain[i] != '\0'; ++i) m[first + i] = {plain[i], shifted[i]};
        };
        row(2, "1234567890-=", "!@#$%^&*()_+");
        row(16, "qwertyuiop[]", "QWERTYUIOP{}");
        row(30, "asdfghjkl;'`", "ASDFGHJKL:\"~");
        row(43, "\\zxcvbnm,./", "|ZXCVBNM<>?");
        m[57] = {' ', ' '};
        return m;
    }();
    const auto found = keys.find(code);
    if (found == keys.end()) return "";
    return std::string(1, shift ? found->second.second : found->second.first);
}

}  // namespace

// Queued strokes are handed out before `keysDown` is looked at again, so a change made while
// strokes remain waits until the queue is empty; one stroke per call, false once nothing is left.
bool RecordingRuntime::takeKeyStroke(KeyStroke& stroke) {
    if (strokes.empty()) {
        queueKeyChanges();
    }
    if (strokes.empty()) return false;
    stroke = strokes.front();
    strokes.pop_front();
    return true;
}

void RecordingRuntime::loseFocus() {
    // Flushing first queues any presses not yet seen, so `keysSeen` then holds every key down and
    // each of them gets its release after its press.
    queueKeyChanges();
    for (int32_t code : keysSeen) {
        KeyStroke k;
        k.code = uint8_t(code);
        k.pressed = false;
        k.letGoElsewhere = true;
        strokes.push_back(k);
    }
    // With both sets emptied, the next look finds no change and queues no second, unmarked
    // release.
    keysDown.clear();
    keysSeen.clear();
    left = right = middle = 0;
    ++focusLosses;
}

uint32_t RecordingRuntime::windowFocusLosses() { return focusLosses; }

void RecordingRuntime::queueKeyChanges() {
    if (keysDown != keysSeen) {
        // Modifier flags are read from `keysDown` at this look, not per stroke: with `keysSeen`
        // {35} and `keysDown` {18, 42}, the strokes come out as 18 pressed with Shift and text
        // "E", 35 released with Shift and no text, and 42 pressed with Shift and no text.
        const auto held = [this](int32_t a, int32_t b) { return keysDown.count(a) + keysDown.count(b) != 0; };
        for (int32_t code = 1; code <= 255; ++code) {
            const bool now = keysDown.count(code) != 0;
            if (now == (keysSeen.count(code) != 0)) continue;
            KeyStroke k;
            k.code = uint8_t(code);
            k.pressed = now;
            k.shift = held(42, 54);
            k.control = held(29, 157);
            k.alt = held(56, 184);
            // Only presses carry text; releases and keys outside the table carry none.
            if (now) k.text = typedOnUsLayout(code, k.shift);
            strokes.push_back(k);
        }
        keysSeen = keysDown;
    }
}

// Each notch is reported once: the count is returned and reset to zero.
int32_t RecordingRuntime::takeWheelSteps() { return std::exchange(wheelSteps, 0); }

void RecordingRuntime::mouseState(int32_t& x, int32_t& y, int32_t& l, int32_t& r) {
    x = mouseX;
    y = mouseY;
    l = left;
    r = right;
}

int32_t RecordingRuntime::mouseAxis(int32_t axis) {
    // Axis 2 reads the wheel and axis 5 the middle button; every other axis reads 0.
    if (axis == 2) return wheel;
    if (axis == 5) return middle;
    return 0;
}

double RecordingRuntime::elapsedMillis() { return clock; }
