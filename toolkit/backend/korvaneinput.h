// toolkit/backend: takes the runtime's key strokes in the order they came and
// polls its mouse once per frame, and queues them as toolkit inputs, oldest first.
#pragma once

#include <cstdint>

#include "runtime/core/rt_array.h"
#include "runtime/input/input_commands.h"  // Required for: KeyStroke
#include "toolkit/input.h"
#include "toolkit/key.h"
#include "toolkit/keyinput.h"

namespace lmt {

class KorvaneInput : public Input {
public:
    static constexpr double RepeatDelay = 500.0;    // milliseconds
    static constexpr double RepeatInterval = 33.0;  // about 30 a second

    KorvaneInput();

    bool isKeyQueueEmpty() override;
    // Throw "The queue is empty." on an empty queue.
    KeyInput dequeueKeyInput() override;
    bool isMouseQueueEmpty() override;
    MouseInput dequeueMouseInput() override;
    void pollInput() override;

    // Mouse inputs carry the runtime clock's milliseconds as their time stamp.
    // A button down when the window lost the focus was let go elsewhere: its
    // release is marked so.
    void pollMouseInput();
    // Every key stroke the runtime queued, once, in order: a press queues one
    // pressed input with the modifiers of its moment and the text it typed;
    // held, it repeats like a desktop's keyboard: after RepeatDelay, every
    // RepeatInterval. Its release queues one released input, marked as let go
    // elsewhere when the runtime made it up because the window lost the focus.
    void pollKeyInput();
    void pushKeyInput(int32_t scanCode, bool pressed);
    // The toolkit key of a runtime scan code typing no text; letters follow
    // the Shift keys' state, keys with neither a name nor a character give 0.
    Key convertKey(int32_t scanCode) const;

private:
    void queueMouse(int32_t button, int32_t type, int32_t x, int32_t y, int32_t timeStamp,
                    bool letGoElsewhere = false);
    void press(const KeyStroke& stroke, double now);
    void release(int32_t code, bool letGoElsewhere);
    Key keyOf(int32_t code, bool shift, const RtString& text) const;
    bool shiftKeyState() const;

    uint8_t keyState[256] = {};
    KeyInput held[256];  // the input of each key down, for its repeats and its release
    uint32_t keyTable[256] = {};
    RtArray<KeyInput> keyQueue;
    RtArray<MouseInput> mouseQueue;
    int32_t lastLeft = 0;
    int32_t lastRight = 0;
    int32_t lastMiddle = 0;
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t lastWheel = 0;
    uint32_t lastFocusLosses = 0;
    // Left, right, middle: down when the window lost the focus, so let go
    // elsewhere; their next release is made up.
    bool letGoElsewhere[3] = {};
    double repeatDue[256] = {};  // clock time of a held key's next repeat
};

}  // namespace lmt
