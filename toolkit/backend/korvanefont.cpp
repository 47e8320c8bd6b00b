/*
 * Wraps one of the runtime's numbered fonts. The constructor loads the named file into the first
 * free slot when there is one and the file exists, then selects the font and reads the cell size
 * that getWidth multiplies by the character count. drawString hands text to Graphics::printText,
 * and the destructor, when ownsFont is set and the slot is 1 or above, empties that slot by
 * loading an empty name into it.
 */
#include "toolkit/backend/korvanefont.h"

#include "toolkit/backend/runtimecommands.h"
#include "toolkit/characters.h"
#include "toolkit/graphics.h"

namespace lmt {

KorvaneFont::KorvaneFont(const RtString& fileName) {
    RuntimeCommands& runtime = runtimeCommands();
    if (fileName.length > 0) {
        const int32_t free = runtime.firstFreeFont();
        if (free >= 0 && runtime.fileExists(fileName)) {
            runtime.loadFont(fileName, free);
            fontNumber = free;
        }
    }
    runtime.setFont(fontNumber);
    runtime.getFontSize(charWidth, charHeight);
}

KorvaneFont::~KorvaneFont() {
    if (ownsFont && fontNumber >= 1) {
        runtimeCommands().loadFont(RtString(""), fontNumber);
        fontNumber = 0;
    }
}

// One cell a character, as the runtime draws the text.
int32_t KorvaneFont::getWidth(const RtString& text) const { return charWidth * characterCount(text); }

void KorvaneFont::drawString(Graphics* graphics, const RtString& text, int32_t x, int32_t y) {
    if (graphics != nullptr) {
        graphics->printText(text, x, y);
    }
}

}  // namespace lmt
