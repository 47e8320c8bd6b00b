// toolkit/backend: runtime scan codes (1..255, extended keys + 128) to toolkit
// keys, and mouse state changes to mouse inputs.
#include "toolkit/backend/korvaneinput.h"

#include "runtime/core/utf8.h"
#include "toolkit/backend/runtimecommands.h"
#include "toolkit/exception.h"
#include "toolkit/rtlist.h"

namespace lmt {

namespace {

// A scan code whose toolkit key value is fixed; keyOf checks these before the table of key names.
struct FixedKey {
    int32_t scanCode;
    int32_t value;
};

// Keys whose value does not come from the character table.
constexpr FixedKey fixedKeys[] = {
    {1, Key::Escape},       {14, Key::Backspace},    {15, Key::Tab},         {28, Key::Enter},
    {156, Key::Enter},      {29, Key::LeftControl},  {157, Key::RightControl}, {42, Key::LeftShift},
    {54, Key::RightShift},  {56, Key::LeftAlt},      {184, Key::RightAlt},   {58, Key::CapsLock},
    {59, 1019},             {60, 1020},              {61, 1021},             {62, 1022},
    {63, 1023},             {64, 1024},              {65, 1025},             {66, 1026},
    {67, 1027},             {68, 1028},              {87, 1029},             {88, 1030},
    {69, Key::NumLock},     {70, Key::ScrollLock},   {183, Key::PrintScreen}, {197, Key::Pause},
    {210, Key::Insert},     {199, Key::Home},        {201, Key::PageUp},     {83, Key::Delete},
    {211, Key::Delete},     {207, Key::End},         {209, Key::PageDown},   {203, Key::Left},
    {205, Key::Right},      {200, Key::Up},          {208, Key::Down},       {219, Key::LeftMeta},
    {220, Key::RightMeta},
};

// One row of the name table, turned into a tag when the input is built.
struct TableEntry {
    int32_t scanCode;
    const char* text;  // one character, or the key's name
};

// Character keys hold their character in upper case; named keys a tag of the
// last four letters of their name, first letter in the highest byte.
constexpr TableEntry keyNames[] = {
    {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"}, {10, "9"}, {11, "0"},
    {12, "-"}, {13, "="}, {16, "Q"}, {17, "W"}, {18, "E"}, {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"},
    {23, "I"}, {24, "O"}, {25, "P"}, {26, "["}, {27, "]"}, {30, "A"}, {31, "S"}, {32, "D"}, {33, "F"},
    {34, "G"}, {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"}, {39, ";"}, {40, "'"}, {43, "\\"}, {44, "Z"},
    {45, "X"}, {46, "C"}, {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"}, {51, ","}, {52, "."}, {53, "/"},
    {55, "*"}, {57, " "}, {71, "7"}, {72, "8"}, {73, "9"}, {74, "-"}, {75, "4"}, {76, "5"}, {77, "6"},
    {78, "+"}, {79, "1"}, {80, "2"}, {81, "3"}, {82, "0"}, {83, "."}, {141, "="}, {145, "@"}, {146, ":"},
    {147, "_"}, {181, "/"},
    {1, "ESCAPE"}, {14, "BACK"}, {15, "TAB"}, {28, "RETURN"}, {29, "LCONTROL"}, {41, "GRAVE"},
    {42, "LSHIFT"}, {54, "RSHIFT"}, {56, "LMENU"}, {58, "CAPITAL"}, {59, "F1"}, {60, "F2"}, {61, "F3"},
    {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"}, {68, "F10"}, {69, "NUMLOCK"},
    {70, "SCROLL"}, {86, "OEM_102"}, {87, "F11"}, {88, "F12"}, {100, "F13"}, {101, "F14"}, {102, "F15"},
    {112, "KANA"}, {115, "ABNT_C1"}, {121, "CONVERT"}, {123, "NOCONVERT"}, {125, "YEN"}, {126, "ABNT_C2"},
    {144, "PREVTRACK"}, {148, "KANJI"}, {149, "STOP"}, {150, "AX"}, {151, "UNLABELED"},
    {153, "NEXTTRACK"}, {156, "NUMPADENTER"}, {157, "RCONTROL"}, {160, "MUTE"}, {161, "CALCULATOR"},
    {162, "PLAYPAUSE"}, {164, "MEDIASTOP"}, {174, "VOLUMEDOWN"}, {176, "VOLUMEUP"}, {178, "WEBHOME"},
    {179, "NUMPADCOMMA"}, {183, "SYSRQ"}, {184, "RMENU"}, {197, "PAUSE"}, {199, "HOME"}, {200, "UP"},
    {201, "PRIOR"}, {203, "LEFT"}, {205, "RIGHT"}, {207, "END"}, {208, "DOWN"}, {209, "NEXT"},
    {210, "INSERT"}, {211, "DELETE"}, {219, "LWIN"}, {220, "RWIN"}, {221, "APPS"}, {222, "POWER"},
    {223, "SLEEP"}, {227, "WAKE"}, {229, "WEBSEARCH"}, {230, "WEBFAVORITES"}, {231, "WEBREFRESH"},
    {232, "WEBSTOP"}, {233, "WEBFORWARD"}, {234, "WEBBACK"}, {235, "MYCOMPUTER"}, {236, "MAIL"},
    {237, "MEDIASELECT"},
};

// Packs the last four bytes of text with the first of them highest: "RETURN" keeps "TURN" and
// gives 0x5455524E, while "A" gives 0x41, so one-character entries stay below 256.
uint32_t tagOf(const char* text) {
    int32_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    uint32_t tag = 0;
    // Starts four bytes from the end, or at 0 for shorter text; four bytes fill the 32-bit tag
    // exactly.
    for (int32_t i = length > 4 ? length - 4 : 0; i < length; ++i) {
        tag = (tag << 8) | uint8_t(text[i]);
    }
    return tag;
}

bool inRange(int32_t code, int32_t low, int32_t high) { return code >= low && code <= high; }

// Whole milliseconds, wrapping after some 24 days of running.
int32_t timeStampOf(double millis) { return int32_t(int64_t(millis) & 0x7FFFFFFF); }

}  // namespace

// Fills keyTable once from keyNames, so keyOf finds a code's entry by index instead of searching.
KorvaneInput::KorvaneInput() {
    for (const TableEntry& entry : keyNames) {
        keyTable[entry.scanCode] = tagOf(entry.text);
    }
}

bool KorvaneInput::isKeyQueueEmpty() { return listCount(keyQueue) == 0; }

bool KorvaneInput::isMouseQueueEmpty() { return listCount(mouseQueue) == 0; }

// Hands out the oldest input from the front; an empty queue throws instead of returning a default
// input.
KeyInput KorvaneInput::dequeueKeyInput() {
    if (isKeyQueueEmpty()) {
        throwException("The queue is empty.", "korvaneinput", 244, "The queue is empty.\n");
    }
    KeyInput oldest = listAt(keyQueue, 0);
    listRemoveAt(keyQueue, 0);
    return oldest;
}

MouseInput KorvaneInput::dequeueMouseInput() {
    if (isMouseQueueEmpty()) {
        throwException("The queue is empty.", "korvaneinput", 265, "The queue is empty.\n");
    }
    MouseInput oldest = listAt(mouseQueue, 0);
    listRemoveAt(mouseQueue, 0);
    return oldest;
}

// On each poll, mouse inputs are queued before key inputs.
void KorvaneInput::pollInput() {
    pollMouseInput();
    pollKeyInput();
}

void KorvaneInput::queueMouse(int32_t button, int32_t type, int32_t x, int32_t y, int32_t timeStamp,
                              bool madeUp) {
    MouseInput input(button, type, x, y, timeStamp);
    input.setLetGoElsewhere(madeUp);
    listAppend(mouseQueue, input);
}

// Compares this poll's mouse state with the last and queues one input for each change: a move, one
// wheel input per notch, and a press or release for each button.
void KorvaneInput::pollMouseInput() {
    RuntimeCommands& runtime = runtimeCommands();
    int32_t x = 0;
    int32_t y = 0;
    int32_t left = 0;
    int32_t right = 0;
    runtime.mouseState(x, y, left, right);
    const int32_t wheel = runtime.takeWheelSteps();
    const int32_t middle = runtime.mouseAxis(5);
    const int32_t stamp = timeStampOf(runtime.elapsedMillis());
    const uint32_t focusLosses = runtime.windowFocusLosses();
    // Any change in the runtime's count of focus losses since the last poll means focus was lost
    // in between, however many times.
    const bool lostFocus = focusLosses != lastFocusLosses;
    lastFocusLosses = focusLosses;

    // The move is queued before the button inputs of the same poll.
    if (x != lastX || y != lastY) {
        queueMouse(MouseInput::Empty, MouseInput::Moved, x, y, stamp);
        lastX = x;
        lastY = y;
    }
    // One input a notch: two notches within a frame scroll two steps.
    for (int32_t step = 0; step < wheel; ++step) {
        // Positive steps are wheel up, negative wheel down: a wheel of -3 queues three
        // WheelMovedDown inputs.
        queueMouse(MouseInput::Empty, MouseInput::WheelMovedUp, x, y, stamp);
    }
    for (int32_t step = 0; step > wheel; --step) {
        queueMouse(MouseInput::Empty, MouseInput::WheelMovedDown, x, y, stamp);
    }
    lastWheel = wheel;

    const struct {
        int32_t button;
        int32_t now;
        int32_t before;
    } buttons[] = {{MouseInput::Left, left, lastLeft},
                   {MouseInput::Right, right, lastRight},
                   {MouseInput::Middle, middle, lastMiddle}};
    for (int32_t i = 0; i < 3; ++i) {
        const auto& b = buttons[i];
        // Down before the loss, or a press the read with the loss still shows:
        // let go in the other window.
        if (lostFocus && (b.before != 0 || b.now != 0)) {
            // The flag stays set until that button's release is queued, which may come several
            // polls later.
            letGoElsewhere[i] = true;
        }
        // Only changes queue inputs: a button held across polls queues nothing more, and a press
        // and release between two polls is never seen.
        if (b.before == 0 && b.now != 0) {
            queueMouse(b.button, MouseInput::Pressed, x, y, stamp);
        } else if (b.before != 0 && b.now == 0) {
            queueMouse(b.button, MouseInput::Released, x, y, stamp, letGoElsewhere[i]);
            letGoElsewhere[i] = false;
        }
    }
    lastLeft = left;
    lastRight = right;
    lastMiddle = middle;
}

// Takes every key stroke the runtime has waiting, then queues repeats for held keys whose time has
// come.
void KorvaneInput::pollKeyInput() {
    RuntimeCommands& runtime = runtimeCommands();
    const double now = runtime.elapsedMillis();
    KeyStroke stroke;
    while (runtime.takeKeyStroke(stroke)) {
        if (stroke.repeat) {
            continue;  // held keys repeat at the toolkit's own pace, below
        }
        if (stroke.pressed) {
            press(stroke, now);
        } else {
            release(stroke.code, stroke.letGoElsewhere);
        }
    }
    // Only codes 1 to 255 are checked; press never marks code 0 as held.
    for (int32_t code = 1; code <= 255; ++code) {
        if (keyState[code] == 0 || now < repeatDue[code]) {
            continue;
        }
        listAppend(keyQueue, held[code]);
        // A steady beat; a poll that came more than a beat late starts it again
        // instead of catching up with a burst.
        repeatDue[code] += RepeatInterval;
        // With a beat of R ms, a key due at 1000 and polled at 1000 + 2.5R gets one repeat and is
        // next due at 1000 + 3.5R, not at 1000 + R.
        if (repeatDue[code] <= now) {
            repeatDue[code] = now + RepeatInterval;
        }
    }
}

// Queues a press with its typed text and modifier flags, then keeps it as the held input that
// release and the repeats copy.
void KorvaneInput::press(const KeyStroke& stroke, double now) {
    const int32_t code = stroke.code;
    const RtString text(stroke.text.data(), uint32_t(stroke.text.size()));
    KeyInput input(keyOf(code, stroke.shift, text), KeyInput::Pressed);
    input.setText(text);
    // The keypad codes counted here are 55, 71 through 82, and 181.
    input.setNumericPad(code == 55 || inRange(code, 71, 82) || code == 181);
    input.setShiftPressed(stroke.shift);
    input.setControlPressed(stroke.control);
    input.setAltPressed(stroke.alt);
    input.setMetaPressed(code == 219 || code == 220);
    listAppend(keyQueue, input);
    if (code == 0) {
        // Text of no key (an input method's): typed at once, never held.
        input.setType(KeyInput::Released);
        input.setText(RtString());
        listAppend(keyQueue, input);
        return;
    }
    held[code] = input;
    keyState[code] = 1;
    // The first repeat waits RepeatDelay; each later one waits RepeatInterval, as pollKeyInput
    // advances it.
    repeatDue[code] = now + RepeatDelay;
}

// A release of a key not held is dropped, so a stray or doubled release queues nothing; the queued
// release is the held press with its text cleared.
void KorvaneInput::release(int32_t code, bool letGoElsewhere) {
    if (keyState[code] == 0) {
        return;
    }
    KeyInput input = held[code];
    input.setType(KeyInput::Released);
    input.setText(RtString());
    input.setLetGoElsewhere(letGoElsewhere);
    listAppend(keyQueue, input);
    keyState[code] = 0;
}

// Feeds a key in as if typed: only the low byte of the scan code is kept, and modifiers come from
// held keys plus the key itself, so pressing 42 marks its own stroke as shifted.
void KorvaneInput::pushKeyInput(int32_t scanCode, bool pressed) {
    const int32_t code = scanCode & 0xFF;
    if (!pressed) {
        release(code, false);
        return;
    }
    KeyStroke stroke;
    stroke.code = uint8_t(code);
    stroke.shift = shiftKeyState() || code == 42 || code == 54;
    stroke.control = keyState[29] == 1 || keyState[157] == 1 || code == 29 || code == 157;
    stroke.alt = keyState[56] == 1 || keyState[184] == 1 || code == 56 || code == 184;
    // The stroke's text is that of the key convertKey gives for this code, so letter keys follow
    // the current shift state.
    const RtString text = convertKey(code).getText();
    stroke.text.assign(text.data, text.length);
    press(stroke, runtimeCommands().elapsedMillis());
}

bool KorvaneInput::shiftKeyState() const { return keyState[42] == 1 || keyState[54] == 1; }

// Decides a key's value in order: typed text first, then the fixed keys, then the name table with
// letter case set by shift.
Key KorvaneInput::keyOf(int32_t code, bool shift, const RtString& text) const {
    if (text.length > 0) {
        // What a key typed decides, before its place: the keypad's point types
        // "." with Num Lock on and is Delete with it off. One character below
        // 256 is its own key value; other text has none.
        uint32_t codePoint = 0;
        const size_t bytes = utf8Character(text.data, text.length, codePoint);
        // "é" is two UTF-8 bytes decoding to 233, so it is its own key; text of two characters, or
        // one of 256 or above, gives Key(0).
        return Key(bytes == text.length && codePoint < 256 ? int32_t(codePoint) : 0);
    }
    for (const FixedKey& fixed : fixedKeys) {
        if (fixed.scanCode == code) {
            return Key(fixed.value);
        }
    }
    const uint32_t entry = keyTable[code];
    if (entry > 0xFF) {
        return Key(0);  // a key's name is no character
    }
    // Table letters are upper case, so Q with shift off gives q; digits and signs stay as they are
    // whatever the shift.
    int32_t character = int32_t(entry);
    if (shift && inRange(character, 'a', 'z')) {
        character -= 'a' - 'A';
    } else if (!shift && inRange(character, 'A', 'Z')) {
        character += 'a' - 'A';
    }
    return Key(character);
}

// Uses the shift state of the held shift keys and no typed text, so only the fixed keys and the
// name table decide the key.
Key KorvaneInput::convertKey(int32_t scanCode) const {
    return keyOf(scanCode & 0xFF, shiftKeyState(), RtString());
}

}  // namespace lmt
