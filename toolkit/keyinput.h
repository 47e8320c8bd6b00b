// toolkit: one raw key input as the backend queues it. A plain record.
#pragma once

#include <cstdint>

#include "runtime/core/rt_string.h"
#include "toolkit/key.h"

namespace lmt {

class KeyInput {
public:
    static constexpr int32_t Pressed = 0;
    static constexpr int32_t Released = 1;

    KeyInput() = default;
    // Typing the key's own character, when it is one.
    KeyInput(const Key& key, int32_t type) : key(key), type(type), text(key.getText()) {}

    const Key& getKey() const { return key; }
    void setKey(const Key& k) { key = k; }
    int32_t getType() const { return type; }
    void setType(int32_t t) { type = t; }
    bool isShiftPressed() const { return shiftPressed; }
    void setShiftPressed(bool b) { shiftPressed = b; }
    bool isControlPressed() const { return controlPressed; }
    void setControlPressed(bool b) { controlPressed = b; }
    bool isAltPressed() const { return altPressed; }
    void setAltPressed(bool b) { altPressed = b; }
    bool isMetaPressed() const { return metaPressed; }
    void setMetaPressed(bool b) { metaPressed = b; }
    bool isNumericPad() const { return numericPad; }
    void setNumericPad(bool b) { numericPad = b; }
    // What the press typed (UTF-8), empty when it typed nothing.
    const RtString& getText() const { return text; }
    void setText(const RtString& t) { text = t; }
    // A release made up because the window lost the focus (see InputEvent).
    bool isLetGoElsewhere() const { return letGoElsewhere; }
    void setLetGoElsewhere(bool b) { letGoElsewhere = b; }

private:
    Key key;
    int32_t type = Pressed;
    bool shiftPressed = false;
    bool controlPressed = false;
    bool altPressed = false;
    bool metaPressed = false;
    bool numericPad = false;
    bool letGoElsewhere = false;
    RtString text;
};

}  // namespace lmt
