// Text and font choice reach the runtime by one way, the backend's graphics
// and the command table: the recorder in its place sees every font selected
// and every text printed, by the stand-by font and a loaded one alike, cut and
// placed by the clip area as all other drawing is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixed_font.h"
#include "recording_runtime.h"
#include "toolkit/backend/korvanefont.h"
#include "toolkit/backend/korvanegraphics.h"
#include "toolkit/defaultfont.h"

using Calls = std::vector<std::string>;

namespace {

Calls textsAndFonts(const Calls& calls) {
    Calls out;
    for (const std::string& call : calls) {
        if (call.rfind("text ", 0) == 0 || call.rfind("font ", 0) == 0) {
            out.push_back(call);
        }
    }
    return out;
}

}  // namespace

TEST(TextRoute, SetFontSelectsTheRuntimeFontClamped) {
    const struct {
        int32_t number;
        const char* selected;
    } cases[] = {{0, "font 0"}, {5, "font 5"}, {31, "font 31"}, {40, "font 31"}, {-3, "font 0"}};
    for (const auto& c : cases) {
        RecordingRuntime runtime;
        lmt::KorvaneGraphics graphics;
        lmt::test::FixedFont font(c.number);
        graphics.setFont(&font);
        EXPECT_EQ(runtime.calls, Calls{c.selected}) << c.number;
        EXPECT_EQ(graphics.getFont(), &font);
    }
}

TEST(TextRoute, EveryFontPrintsFromTheWidgetsOriginWhereItsAreaIsCut) {
    struct Case {
        const char* what;
        lmt::Rectangle area;  // pushed onto (10, 10, 100, 50)
        Calls expected;       // relative to the visible corner of the area
    };
    const Case cases[] = {
        {"inside", {5, 5, 20, 20}, {"text hi 1,2", "text A 5,6"}},
        {"cut at the left and top", {-5, -3, 20, 10}, {"text hi -4,-1", "text A 0,3"}},
        {"scrolled far up", {0, -200, 20, 300}, {"text hi 1,-198", "text A 5,-194"}},
        {"wholly outside: nothing", {-30, 0, 20, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRuntime runtime;
        lmt::KorvaneFont loaded{RtString("")};
        lmt::DefaultFont standBy;
        lmt::KorvaneGraphics graphics;
        graphics.pushClipArea(lmt::Rectangle(10, 10, 100, 50));
        graphics.pushClipArea(c.area);
        runtime.calls.clear();
        standBy.drawString(&graphics, RtString("hi"), 1, 2);
        standBy.drawGlyph(&graphics, 'A', 5, 6);
        EXPECT_EQ(textsAndFonts(runtime.calls), c.expected);

        runtime.calls.clear();
        loaded.drawString(&graphics, RtString("hi"), 1, 2);
        loaded.drawString(&graphics, RtString("A"), 5, 6);
        EXPECT_EQ(textsAndFonts(runtime.calls), c.expected);
    }
}

TEST(TextRoute, DrawTextSelectsThenPrints) {
    RecordingRuntime runtime;
    lmt::KorvaneGraphics graphics;
    lmt::DefaultFont standBy;
    graphics.pushClipArea(lmt::Rectangle(0, 0, 100, 50));
    runtime.calls.clear();
    graphics.setFont(&standBy);
    graphics.drawText(RtString("abc"), 50, 3, lmt::Graphics::Center);
    EXPECT_EQ(textsAndFonts(runtime.calls), (Calls{"font 0", "text abc 38,3"}));
}
