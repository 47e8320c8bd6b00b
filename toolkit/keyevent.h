// toolkit: a key pressed (type 0) or released (type 1).
#pragma once

#include <cstdint>

#include "runtime/core/rt_string.h"
#include "toolkit/inputevent.h"
#include "toolkit/key.h"

namespace lmt {

class KeyEvent : public InputEvent {
public:
    static constexpr int32_t Pressed = 0;
    static constexpr int32_t Released = 1;

    // Typing the key's own character, when it is one.
    KeyEvent(Widget* source, bool shift, bool control, bool alt, bool meta, int32_t type, bool numericPad,
             const Key& key)
        : KeyEvent(source, shift, control, alt, meta, type, numericPad, key, key.getText()) {}
    // Typing `text` (UTF-8; empty: the key typed nothing).
    KeyEvent(Widget* source, bool shift, bool control, bool alt, bool meta, int32_t type, bool numericPad,
             const Key& key, const RtString& text)
        : InputEvent(source, shift, control, alt, meta), type(type), numericPad(numericPad), key(key), text(text) {}

    int32_t getType() const { return type; }
    bool isNumericPad() const { return numericPad; }
    const Key& getKey() const { return key; }
    // What the press typed, as UTF-8.
    const RtString& getText() const { return text; }

private:
    int32_t type = Pressed;
    bool numericPad = false;
    Key key;
    RtString text;
};

}  // namespace lmt
