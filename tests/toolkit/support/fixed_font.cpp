// Test double: fixed-cell font.
#include "fixed_font.h"

#include "recording_graphics.h"
#include "toolkit/characters.h"

namespace lmt::test {

// Each character takes one 7-pixel cell: "First" measures 5 × 7 = 35.
int32_t FixedFont::getWidth(const RtString& text) const {
    return CellWidth * characterCount(text);
}

void FixedFont::drawString(Graphics* graphics, const RtString& text, int32_t x, int32_t y) {
    // Only a RecordingGraphics records the text; any other graphics draws nothing.
    if (auto* recording = dynamic_cast<RecordingGraphics*>(graphics)) {
        recording->recordText(text, x, y);
    }
}

}  // namespace lmt::test
