// Window and context creation over the scripted window backend.
#include <gtest/gtest.h>

#include "runtime/platform/fake/fake_video.h"
#include "runtime/render2d/gl_extensions.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render2d/software_renderer.h"

namespace {

// Each test sends window and context calls to a FakeVideo. The fake records them in calls, and the
// backend is cleared after the test.
class WindowCreation : public ::testing::Test {
protected:
    void SetUp() override { platform::setVideoBackend(&video); }
    void TearDown() override { platform::setVideoBackend(nullptr); }
    platform::fake::FakeVideo video;
};

// A renderer with no window has no target (-1) and a global alpha of 0. Once a window is made, the
// alpha becomes 1.0.
TEST_F(WindowCreation, FreshObjectHasTheDefaults) {
    OpenGLRainbows r;
    EXPECT_EQ(r.targets().current(), -1);
    EXPECT_EQ(r.view().globalAlpha(), 0.0f);
    EXPECT_EQ(r.sprites().colourKey(), 0x8000FFu);
    EXPECT_EQ(r.text().fontColourKey(), 0u);
    EXPECT_EQ(r.binding().smoothing(), 1);
    EXPECT_EQ(r.window().handle(), 0u);
    EXPECT_EQ(r.window().contextAlive(), 0);
}

TEST_F(WindowCreation, DestroyingWithoutWindowTouchesNothing) {
    { OpenGLRainbows r; }
    // A destructor with no window makes no backend call at all.
    EXPECT_TRUE(video.calls.empty());
}

TEST_F(WindowCreation, MakesAShownWindowWithContextAndWholeViewport) {
    OpenGLRainbows r;
    // The null title gives the default title checked below. A rate of 60 sets a frame period of
    // 1000/60 ms.
    ASSERT_TRUE(r.createWindow(nullptr, 640, 480, 0, 60, 0, 0));
    const auto* w = video.find(r.window().handle());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->width, 640);
    EXPECT_EQ(w->height, 480);
    EXPECT_EQ(w->title, "Korvane");
    EXPECT_TRUE(w->shown);
    EXPECT_TRUE(video.contextCurrent());
    EXPECT_EQ(r.window().contextAlive(), 1);
    EXPECT_NEAR(r.frameLimiter().period(), 1000.0 / 60, 1e-12);
    EXPECT_EQ(r.view().width(), 640);
    EXPECT_EQ(r.view().height(), 480);
    EXPECT_EQ(r.view().globalAlpha(), 1.0f);
}

TEST_F(WindowCreation, ZeroSizesAndDepthComeFromTheDesktop) {
    OpenGLRainbows r;
    // Zero sizes and depth take the fake desktop's 1920x1080 at 24 bits. A rate of 0 leaves a 2 ms
    // period.
    ASSERT_TRUE(r.createWindow(nullptr, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(r.window().width(), 1920);
    EXPECT_EQ(r.window().height(), 1080);
    EXPECT_EQ(r.window().colourDepth(), 24);
    EXPECT_DOUBLE_EQ(r.frameLimiter().period(), 2.0);
}

// Samples halve until the fake accepts them: 8 with 2 supported tries 8, 4, then 2. A request of 3
// falls to 1, and 4 with none supported ends at 0. Each refused attempt's window must be
// destroyed, leaving only the last one alive.
TEST_F(WindowCreation, MultisampleSearchHalvesUntilAContextWorks) {
    struct Case {
        int requested, supported, expected;
    };
    for (Case c : {Case{8, 2, 2}, Case{8, 16, 8}, Case{4, 0, 0}, Case{3, 1, 1}}) {
        // The trace label packs both numbers, so 8 requested and 2 supported shows as 802.
        SCOPED_TRACE(c.requested * 100 + c.supported);
        platform::fake::FakeVideo v;
        v.maxSamples = c.supported;
        platform::setVideoBackend(&v);
        {
            OpenGLRainbows r;
            ASSERT_TRUE(r.createWindow(nullptr, 320, 200, 0, 60, c.requested, 0));
            EXPECT_EQ(v.find(r.window().handle())->samples, c.expected);
            EXPECT_EQ(v.windows.size() - 1, static_cast<size_t>(std::count_if(
                                                 v.windows.begin(), v.windows.end(),
                                                 [](const auto& w) { return w.destroyed; })));
        }
        // This runs only after r's scope ends, so its destructor still talks to the local fake.
        platform::setVideoBackend(&video);
    }
}

// A refused window leaves the handle 0 and no live context.
TEST_F(WindowCreation, FailedWindowReportsFailure) {
    video.failWindowCreation = true;
    OpenGLRainbows r;
    EXPECT_FALSE(r.createWindow(nullptr, 640, 480, 0, 60, 0, 0));
    EXPECT_EQ(r.window().contextAlive(), 0);
    EXPECT_EQ(r.window().handle(), 0u);
}

TEST_F(WindowCreation, FullscreenKeepsWindowAndContextAndFallsBackWhenRefused) {
    OpenGLRainbows r;
    ASSERT_TRUE(r.createWindow(nullptr, 640, 480, 0, 60, 0, 0));
    uint32_t window = r.window().handle();
    // Going fullscreen keeps the same window handle and resizes the view to 800 wide.
    EXPECT_TRUE(r.setScreen(800, 600, 0, 1));
    EXPECT_EQ(r.window().handle(), window);
    EXPECT_TRUE(video.find(window)->fullscreen);
    EXPECT_EQ(r.window().fullscreen(), 1);
    EXPECT_EQ(r.view().width(), 800);
    // Zero sizes when leaving fullscreen keep the 800 width rather than taking the desktop size.
    EXPECT_TRUE(r.setScreen(0, 0, 0, 0));
    EXPECT_FALSE(video.find(window)->fullscreen);
    EXPECT_EQ(r.window().fullscreen(), 0);
    EXPECT_EQ(r.window().width(), 800);

    // When the fake refuses fullscreen, setFullscreen fails, the window stays windowed and the
    // context stays current.
    video.fullscreenWorks = false;
    EXPECT_FALSE(r.setFullscreen());
    EXPECT_EQ(r.window().fullscreen(), 0);
    EXPECT_TRUE(video.contextCurrent());
}

// A window manager or the user gives the window another size: the runtime
// draws at the size the window has, whatever view was in force.
TEST_F(WindowCreation, AWindowResizedFromOutsideIsDrawnAtItsNewSize) {
    // A view width of 0 means the whole window. A portrait view swaps the expected width and
    // height, so 800x600 becomes 600 by 800.
    struct Case {
        const char* name;
        bool portrait;
        int viewX, viewY, viewW, viewH;  // set before the resize; w 0: the whole window
        int newW, newH;
        int expectX, expectY, expectW, expectH;
    };
    for (Case c : {Case{"whole view grows", false, 0, 0, 0, 0, 800, 600, 0, 0, 800, 600},
                   Case{"whole view shrinks", false, 0, 0, 0, 0, 320, 200, 0, 0, 320, 200},
                   Case{"a part stays", false, 10, 20, 100, 50, 800, 600, 10, 20, 100, 50},
                   Case{"same size", false, 10, 20, 100, 50, 640, 480, 10, 20, 100, 50},
                   Case{"turned whole view", true, 0, 0, 0, 0, 800, 600, 0, 0, 600, 800}}) {
        SCOPED_TRACE(c.name);
        platform::fake::FakeVideo v;
        platform::setVideoBackend(&v);
        {
            OpenGLRainbows r;
            ASSERT_TRUE(r.createWindow(nullptr, 640, 480, 0, 60, 0, 0));
            r.setPortrait(c.portrait);
            r.setViewport(c.viewX, c.viewY, c.viewW, c.viewH);
            auto* w = v.find(r.window().handle());
            w->width = c.newW;
            w->height = c.newH;
            // The resize reaches the renderer only through pumpMessages, which must return 1 here.
            v.queue(w->id, platform::WindowEventType::Resized);
            EXPECT_EQ(r.pumpMessages(nullptr), 1);
            EXPECT_EQ(r.window().width(), c.newW);
            EXPECT_EQ(r.window().height(), c.newH);
            EXPECT_EQ(r.view().x(), c.expectX);
            EXPECT_EQ(r.view().y(), c.expectY);
            EXPECT_EQ(r.view().width(), c.expectW);
            EXPECT_EQ(r.view().height(), c.expectH);
        }
        platform::setVideoBackend(&video);
    }
}

TEST_F(WindowCreation, LeaveFullscreenHidesTheWindowAndItStaysHiddenToTheEnd) {
    {
        OpenGLRainbows r;
        ASSERT_TRUE(r.createWindow(nullptr, 640, 480, 0, 60, 0, 0));
        EXPECT_TRUE(r.leaveFullscreen());
        EXPECT_FALSE(video.find(r.window().handle())->shown);
        // Clearing the calls here means the count below sees only what the destructor does, which
        // must not show the window again.
        video.calls.clear();
    }
    EXPECT_EQ(std::count(video.calls.begin(), video.calls.end(), "showWindow"), 0);
}

TEST_F(WindowCreation, DestroyingAFullscreenWindowRestoresTheDisplayFirst) {
    {
        OpenGLRainbows r;
        ASSERT_TRUE(r.createWindow(nullptr, 640, 480, 0, 60, 0, 0));
        ASSERT_TRUE(r.setFullscreen());
        video.calls.clear();
    }
    ASSERT_GE(video.calls.size(), 2u);
    // The display is put back to windowed before the window is destroyed.
    EXPECT_EQ(video.calls[0], "windowed");
    EXPECT_EQ(video.calls[1], "destroyWindow");
}

TEST_F(WindowCreation, DestructionDestroysWindowThenContext) {
    {
        OpenGLRainbows r;
        ASSERT_TRUE(r.createWindow(nullptr, 640, 480, 0, 60, 0, 0));
    }
    auto destroyed = std::find(video.calls.begin(), video.calls.end(), "destroyWindow");
    auto deleted = std::find(video.calls.begin(), video.calls.end(), "deleteContext");
    ASSERT_NE(destroyed, video.calls.end());
    ASSERT_NE(deleted, video.calls.end());
    // Positions in calls give the order, so the window's destruction comes before the context's
    // deletion.
    EXPECT_LT(destroyed, deleted);
}

TEST(SoftwareRenderer, RecognisesTheSoftwareRasterisers) {
    struct Case {
        const char* renderer;
        bool software;
    };
    // A software name counts only at the start of the string, so "AMD Radeon llvmpipe" is
    // hardware. A null name is never software.
    for (Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                   Case{"Software Rasterizer", true}, Case{"Mesa Intel(R) UHD Graphics", false},
                   Case{"AMD Radeon llvmpipe", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.renderer != nullptr ? c.renderer : "null");
        EXPECT_EQ(isSoftwareRenderer(c.renderer), c.software);
    }
}

TEST(ExtensionString, FindsWholeWordsOnly) {
    const char* list = "GL_ARB_multitexture_extra GL_EXT_framebuffer_object GL_ARB_vertex_shader";
    struct Case {
        const char* name;
        bool found;
    };
    // Only whole space-separated words match. A prefix of a longer word such as "..._extra" fails,
    // and so do part of a word and an empty name.
    for (Case c : {Case{"GL_ARB_multitexture", false}, Case{"GL_EXT_framebuffer_object", true},
                   Case{"GL_ARB_vertex_shader", true}, Case{"ARB_vertex_shader", false},
                   Case{"GL_ARB_vertex", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(containsWord(list, c.name), c.found);
    }
    EXPECT_FALSE(containsWord(nullptr, "GL_ARB_multitexture"));
}

TEST_F(WindowCreation, WithoutContextNoEntryPointIsAvailable) {
    // With no current context, neither a real name nor null is reported as available.
    EXPECT_FALSE(glEntryPointAvailable("glGenFramebuffersEXT"));
    EXPECT_FALSE(glEntryPointAvailable(nullptr));
}

}  // namespace
