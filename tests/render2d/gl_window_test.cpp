// The real window and OpenGL context (needs a display; skipped without one):
// the 2D view state and the present, checked with glGet and glReadPixels.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdlib>

#include "runtime/render2d/gl_extensions.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render2d/render_object.h"
#include "tests/render2d/gl_context_fixture.h"

namespace {

// Every test starts after setViewport(0, 0, 0, 0), which the cases below show gives the whole 640
// x 480 window and restores the fixed 2D state, so nothing an earlier test set carries over.
class GlWindow : public GlContext {
protected:
    void SetUp() override {
        GlContext::SetUp();
        if (contextMissing()) return;
        renderer->setViewport(0, 0, 0, 0);
    }

    // Asks GL itself for the viewport, so a test checks what reached GL rather than what the
    // renderer stored.
    static std::array<GLint, 4> glViewportNow() {
        std::array<GLint, 4> v{};
        glGetIntegerv(GL_VIEWPORT, v.data());
        return v;
    }
};

TEST_F(GlWindow, ViewportTurnsTopLeftRectanglesIntoGlCoordinates) {
    struct Case {
        int x, y, w, h;
        std::array<int32_t, 4> stored;
        std::array<GLint, 4> gl;
    };
    // Zero or negative width or height means the whole window, keeping x and y. GL counts y from
    // the bottom: for (10, 20, 100, 50) GL gets y = 480 - 20 - 50 = 410, and for (0, 7, 30, -1)
    // the full height gives 480 - 7 - 480 = -7.
    const Case cases[] = {
        {0, 0, 0, 0, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {10, 20, 100, 50, {10, 20, 100, 50}, {10, 410, 100, 50}},
        {5, 0, 0, 30, {5, 0, 640, 480}, {5, 0, 640, 480}},
        {0, 7, 30, -1, {0, 7, 640, 480}, {0, -7, 640, 480}},
    };
    for (const Case& c : cases) {
        // x * 1000 + y tells the cases apart: 0, 10020, 5000 and 7.
        SCOPED_TRACE(c.x * 1000 + c.y);
        renderer->setViewport(c.x, c.y, c.w, c.h);
        const RenderView& view = renderer->view();
        std::array<int32_t, 4> stored{view.x(), view.y(), view.width(), view.height()};
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(glViewportNow(), c.gl);
    }
}

TEST_F(GlWindow, ViewportRestoresTheFixed2DState) {
    // Blending, smoothing 0 and depth testing are set first, so each check below sees a value the
    // viewport call had to put back.
    setAlphaMode(0.5);
    setSmoothing(0);
    glEnable(GL_DEPTH_TEST);
    renderer->setViewport(0, 0, 0, 0);
    GLint func = 0;
    GLfloat ref = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(func, GL_GREATER);
    EXPECT_NEAR(ref, 0.05f, 1e-6);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(renderer->binding().smoothing(), 1);
    EXPECT_EQ(renderer->view().globalAlpha(), 1.0f);
    EXPECT_EQ(renderer->binding().sprite(), -1);
}

TEST_F(GlWindow, AlphaModeTable) {
    struct Case {
        double mode;
        bool blend;
        GLint dst;
        float alpha;
    };
    // A positive mode uses destination factor GL_ONE with the mode as global alpha. A negative one
    // uses GL_ONE_MINUS_SRC_ALPHA with the mode's size, capped at 1 as -3.0 shows. Zero turns
    // blending off. Alpha testing is on exactly when blending is off, and a dst of -1 skips the
    // factor check.
    const Case cases[] = {
        {0.5, true, GL_ONE, 0.5f},
        {-0.25, true, GL_ONE_MINUS_SRC_ALPHA, 0.25f},
        {-3.0, true, GL_ONE_MINUS_SRC_ALPHA, 1.0f},
        {0.0, false, -1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        setAlphaMode(c.mode);
        EXPECT_EQ(glIsEnabled(GL_BLEND) != 0, c.blend);
        EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST) != 0, !c.blend);
        if (c.dst != -1) {
            GLint dst = 0;
            glGetIntegerv(GL_BLEND_DST, &dst);
            EXPECT_EQ(dst, c.dst);
        }
        EXPECT_FLOAT_EQ(renderer->view().globalAlpha(), c.alpha);
    }
}

TEST_F(GlWindow, PresentClearsTheBackBufferForTheNextFrame) {
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Restarting the limiter keeps showScreen from waiting. The green back buffer then reads
    // black, so the present cleared it.
    renderer->frameLimiter().restart();
    ASSERT_EQ(renderer->showScreen(nullptr), 1);

    EXPECT_EQ(renderer->readPixel(320, 240), 0u);
}

TEST_F(GlWindow, ContextHasTheAskedForBuffers) {
    GLint depth = 0, stencil = 0, alpha = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    EXPECT_GE(alpha, 8);
}

TEST_F(GlWindow, EntryPointsFollowTheExtensionString) {
    // The fetched pointer and the entry-point query must agree with the extension string, whatever
    // this GL offers. A name from the Windows API counts as missing here.
    EXPECT_EQ(glExtensions().glGenFramebuffersEXT != nullptr, hasGlExtension("GL_EXT_framebuffer_object"));
    EXPECT_EQ(glEntryPointAvailable("glGenFramebuffersEXT"), hasGlExtension("GL_EXT_framebuffer_object"));
    EXPECT_FALSE(glEntryPointAvailable("glNoSuchFunctionXYZ"));
    EXPECT_FALSE(glEntryPointAvailable("wglChoosePixelFormatARB"));

    // With the group off, a reload leaves the pointer null. It is switched on and reloaded again
    // so later tests in the process get it back.
    setGlFeatureEnabled(GlFeature::Framebuffers, false);
    loadGlExtensions();
    EXPECT_EQ(glExtensions().glGenFramebuffersEXT, nullptr);
    setGlFeatureEnabled(GlFeature::Framebuffers, true);
    loadGlExtensions();
}

// A test that switched a group off and ended without switching it on again
// leaves no fallback behind: the next run of the runtime fetches every group.
TEST(GlFeatures, AResetSwitchesEveryGroupOnAgain) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    // The second reset alone must turn both groups on again before createWindow fetches entry
    // points.
    resetRuntime();
    setGlFeatureEnabled(GlFeature::Framebuffers, false);
    setGlFeatureEnabled(GlFeature::Multitexture, false);
    resetRuntime();
    ASSERT_TRUE(createRenderObject().createWindow(nullptr, 64, 64, 0, 60, 0, 0));
    EXPECT_EQ(glExtensions().glGenFramebuffersEXT != nullptr, hasGlExtension("GL_EXT_framebuffer_object"));
    EXPECT_EQ(glExtensions().glActiveTextureARB != nullptr, hasGlExtension("GL_ARB_multitexture"));
    // If the GL offers neither group, both checks above pass with null pointers and prove nothing.
    EXPECT_TRUE(hasGlExtension("GL_EXT_framebuffer_object") || hasGlExtension("GL_ARB_multitexture"))
        << "the GL offers neither group: nothing to see";
    resetRuntime();
}

}  // namespace
