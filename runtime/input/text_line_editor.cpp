// input: the text-line editor. Pure logic over RtString.
#include "runtime/input/text_line_editor.h"

#include "runtime/core/utf8.h"

namespace {

constexpr char kEnter = 10;
constexpr char kBackspace = 8;

}  // namespace

// Text typed before the key is appended first, so Backspace erases from it and text typed just
// before Enter stays in the line; the result is false only for Enter.
bool TextLineEditor::feed(char c, std::string_view typed) {
    if (!typed.empty()) text += RtString(typed.data(), static_cast<uint32_t>(typed.size()));
    if (c == kEnter) return false;
    if (c == kBackspace) {
        eraseLastCharacter();
    } else if (c != 0) {
        const char one[2] = {c, 0};
        text += one;
    } else if (typed.empty() && ++idleFrames > kBlinkFrames) {
        idleFrames = 0;
        cursorShown = !cursorShown;
    }
    return true;
}

void TextLineEditor::eraseLastCharacter() {
    // Empty text is left as it is; otherwise the bytes utf8LastCharacter counts at the end are cut
    // off.
    if (text.length == 0) return;
    text.truncate(static_cast<int32_t>(text.length - utf8LastCharacter(text.data, text.length)));
}

RtString TextLineEditor::display() const {
    RtString shown(text);
    if (cursorShown) shown += "_";
    return shown;
}
