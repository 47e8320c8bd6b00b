// A rectangle over the whole window: drawn as a clear where that sets every
// pixel alike, drawn as a rectangle wherever the state in force would make
// the two differ.
#include "gl_fixture.h"

#include <functional>

#include "runtime/render2d/render2d.h"

namespace {

class WholeWindowFill : public GlDrawing {
protected:
    // The pixel with its alpha, as 0xAABBGGRR.
    static uint32_t rgba(int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        // Reading through the renderer first matters because a whole-window fill may be left
        // pending as a clear; a bare glReadPixels could still see the red from before the fill.
        r().readPixel(0, 0);  // carries out a pending clear
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL rows count up from the bottom of the 480-row window, so the top-down y is flipped: y
        // 240 reads GL row 239.
        glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        // Packs the bytes as red lowest and alpha highest, so opaque blue reads as kOpaque |
        // kBlue.
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
    }
};

// Each case fills on a red window, then checks column 0 and the centre. The first cases hold no
// state that would make a clear differ from the rectangle; the rest hold state that a clear
// ignores but a drawn rectangle does not.
TEST_F(WholeWindowFill, SetsEveryPixelAsTheRectangleWould) {
    if (contextMissing()) return;
    constexpr uint32_t kRedOpaque = kOpaque | kRed, kBlueOpaque = kOpaque | kBlue;
    struct Case {
        const char* name;
        std::function<void()> before;  // state for the fill, on a red window
        int x, y, w, h;
        uint32_t colour;
        uint32_t left, middle;  // at (0, 240) and (320, 240)
    };
    const Case cases[] = {
        {"the 2D state", [] {}, 0, 0, 640, 480, kBlue, kBlueOpaque, kBlueOpaque},
        {"past every edge", [] {}, -7, -3, 700, 500, kBlue, kBlueOpaque, kBlueOpaque},
        {"drawn from the far corner", [] {}, 639, 479, -640, -480, kBlue, kBlueOpaque, kBlueOpaque},
        {"the key colour, alpha 0", [] {}, 0, 0, 640, 480, 0x8000FF, 0x008000FF, 0x008000FF},
        {"one column short", [] {}, 1, 0, 639, 480, kBlue, kRedOpaque, kBlueOpaque},
        {"moved by the modelview", [] { glTranslatef(10.0f, 0.0f, 0.0f); }, 0, 0, 640, 480, kBlue, kRedOpaque,
         kBlueOpaque},
        {"in a smaller viewport", [] { r().setViewport(100, 0, 540, 480); }, -100, 0, 640, 480, kBlue, kRedOpaque,
         kBlueOpaque},
        {"blended at half alpha", [] { setAlphaMode(-0.5); }, 0, 0, 640, 480, kBlue, 0xBF7F0080, 0xBF7F0080},
        {"behind the depth buffer",
         [] {
             // Every stored depth becomes 0, so a depth-tested rectangle fails and the window
             // stays red. Depth clears go back to 1.0 so the next case's clear behaves normally.
             glClearDepth(0.0);
             glClear(GL_DEPTH_BUFFER_BIT);
             glClearDepth(1.0);
             glEnable(GL_DEPTH_TEST);
         },
         0, 0, 640, 480, kBlue, kRedOpaque, kRedOpaque},
        {"stencil test failing",
         [] {
             // glClear ignores the stencil test, so only a drawn rectangle is stopped by GL_NEVER.
             glEnable(GL_STENCIL_TEST);
             glStencilFunc(GL_NEVER, 0, 0);
         },
         0, 0, 640, 480, kBlue, kRedOpaque, kRedOpaque},
        {"both faces culled",
         [] {
             glEnable(GL_CULL_FACE);
             glCullFace(GL_FRONT_AND_BACK);
         },
         0, 0, 640, 480, kBlue, kRedOpaque, kRedOpaque},
        {"alpha test above the alpha",
         [] {
             r().setAlphaMode(-0.5);
             glDisable(GL_BLEND);
             // The fill's alpha of 0.5 is not greater than 0.9, so every fragment is discarded.
             glEnable(GL_ALPHA_TEST);
             glAlphaFunc(GL_GREATER, 0.9f);
         },
         0, 0, 640, 480, kBlue, kRedOpaque, kRedOpaque},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A zero-sized viewport gives the whole window back after the smaller-viewport case.
        r().setViewport(0, 0, 0, 0);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        c.before();
        r().fillRect(c.x, c.y, c.w, c.h, c.colour);
        EXPECT_EQ(rgba(0, 240), c.left);
        EXPECT_EQ(rgba(320, 240), c.middle);
        // The array is seeded with 1s so that a query that writes nothing cannot pass the 0.0
        // check.
        GLfloat clear[4] = {1, 1, 1, 1};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(clear[0], 0.0f);  // the clear colour is the program's again
        // These undo what the stencil and culling cases changed, so each case starts from the same
        // state.
        glStencilFunc(GL_ALWAYS, 0, 0);
        glCullFace(GL_BACK);
        r().restoreOpaqueDrawing();
    }
}

}  // namespace
