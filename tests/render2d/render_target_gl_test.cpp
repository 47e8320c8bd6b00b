// Render targets through framebuffer objects and through the emulated path,
// and shaders, checked by reading pixels back.
#include "gl_fixture.h"

#include <fstream>

#include "runtime/render2d/gl_extensions.h"
#include "runtime/render3d/rainbows_3d.h"
#include "tests/own_temp_path.h"

namespace {

// Each RenderTargets test runs twice: once with framebuffer objects, and once with the framebuffer
// group switched off so targets are emulated.
enum class TargetPath { Framebuffer, Emulated };

class RenderTargets : public GlDrawing, public ::testing::WithParamInterface<TargetPath> {
protected:
    // The group is switched before entry points are loaded. TearDown switches it back on and
    // reloads, so the emulated run does not leave later tests without framebuffers.
    void SetUp() override {
        GlDrawing::SetUp();
        if (IsSkipped()) return;
        setGlFeatureEnabled(GlFeature::Framebuffers, GetParam() == TargetPath::Framebuffer);
        loadGlExtensions();
    }
    void TearDown() override {
        if (renderer == nullptr) return;
        r().useScreen();
        setGlFeatureEnabled(GlFeature::Framebuffers, true);
        loadGlExtensions();
    }
};

TEST_P(RenderTargets, DrawingLandsInTheSpriteAndTheScreenIsKept) {
    // Checked at (2, 2) after useScreen, where the emulated path must have given these window
    // pixels back.
    r().fillRect(0, 0, 60, 60, kBlue);  // what the emulated path must give back
    r().createRenderTarget(1, 100, 40, 30);
    // Only the framebuffer path gives target 1 a width. The sprite keeps 40 x 30, while its
    // texture rounds each side up to a power of two, 64 x 32.
    EXPECT_EQ(r().targets().target(1).width != 0, GetParam() == TargetPath::Framebuffer);
    int w = 0, h = 0;
    r().getSpriteSize(100, w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(r().sprites().record(100).textureWidth, 64);
    EXPECT_EQ(r().sprites().record(100).textureHeight, 32);

    r().useRenderTarget(1);
    EXPECT_EQ(r().targets().current(), 1);
    r().fillRect(0, 0, 40, 30, kRed);
    r().fillRect(5, 5, 10, 10, kGreen);
    // While the target is in use, px reads the target in its own top-left coordinates, and (0, 29)
    // lies in its last row.
    EXPECT_EQ(px(6, 6), kGreen);  // read back from the target
    EXPECT_EQ(px(0, 29), kRed);
    r().useScreen();
    EXPECT_EQ(r().targets().current(), -1);
    EXPECT_EQ(px(2, 2), kBlue);  // the window's pixels are untouched or restored

    glClear(GL_COLOR_BUFFER_BIT);
    r().setSmoothing(0);
    // Smoothing off keeps sprite pixels exact. The green square at 5..14 lands at 205..214, and
    // (239, 129) is the last pixel of the 40 x 30 sprite, with black just past it.
    r().drawSprite(100, 200, 100);
    EXPECT_EQ(px(200, 100), kRed);
    EXPECT_EQ(px(206, 106), kGreen);
    EXPECT_EQ(px(214, 114), kGreen);
    EXPECT_EQ(px(215, 115), kRed);
    EXPECT_EQ(px(239, 129), kRed);
    EXPECT_EQ(px(240, 129), 0u);
    EXPECT_EQ(px(239, 130), 0u);
}

TEST_P(RenderTargets, ViewportsInsideATargetUseItsHeight) {
    r().createRenderTarget(2, 101, 20, 10);
    r().useRenderTarget(2);
    r().fillRect(0, 0, 20, 10, kRed);
    // Within a 20 x 10 target, GL y is 10 - 5 - 5 = 0; measured against the 480-high window it
    // would be 470, off the target. The green fill therefore covers target pixels 10..19 by 5..9,
    // seen on screen at 310..319 by 305..309.
    r().setViewport(10, 5, 10, 5);
    r().fillRect(0, 0, 10, 5, kGreen);
    r().setViewport(0, 0, 20, 10);
    r().useScreen();
    glClear(GL_COLOR_BUFFER_BIT);
    r().setSmoothing(0);
    r().drawSprite(101, 300, 300);
    EXPECT_EQ(px(300, 300), kRed);
    EXPECT_EQ(px(310, 305), kGreen);
    EXPECT_EQ(px(319, 309), kGreen);
    EXPECT_EQ(px(309, 309), kRed);
}

TEST_P(RenderTargets, TexturesFollowThePowerOfTwoRuleOfEveryTexture) {
    struct Case {
        int w, h, tw, th;
    };
    // A 1 x 1 target still gets a 16 x 16 texture. uMax is the used share of the texture width,
    // for example 640 / 1024 = 0.625. Each case recreates target 4 on sprite 104.
    for (const Case& c : {Case{1, 1, 16, 16}, Case{640, 480, 1024, 512}, Case{17, 16, 32, 16}}) {
        r().createRenderTarget(4, 104, c.w, c.h);
        EXPECT_EQ(r().sprites().record(104).textureWidth, c.tw) << c.w;
        EXPECT_EQ(r().sprites().record(104).textureHeight, c.th) << c.h;
        EXPECT_FLOAT_EQ(r().sprites().record(104).uMax, static_cast<float>(c.w) / static_cast<float>(c.tw));
    }
}

TEST_P(RenderTargets, TargetsNeverCreatedOrOutOfRangeAreIgnored) {
    // None of these numbers was made a target first, and each leaves the screen current.
    for (int n : {9, 32, 1000, -3}) {
        r().useRenderTarget(n);
        EXPECT_EQ(r().targets().current(), -1) << n;
    }
    // Target 40 is refused at creation, so sprite 102 gets no size.
    r().createRenderTarget(40, 102, 10, 10);
    EXPECT_EQ(r().sprites().record(102).width, 0);
}

TEST_P(RenderTargets, SwitchingTargetsKeepsBothImages) {
    r().createRenderTarget(3, 103, 16, 16);
    r().createRenderTarget(5, 105, 16, 16);
    // Going from target 5 straight to target 3, with no useScreen between, must keep 5's green.
    r().useRenderTarget(5);
    r().fillRect(0, 0, 16, 16, kGreen);
    r().useRenderTarget(3);
    r().fillRect(0, 0, 16, 16, kRed);
    r().useScreen();
    glClear(GL_COLOR_BUFFER_BIT);
    r().setSmoothing(0);
    r().drawSprite(103, 0, 0);
    r().drawSprite(105, 20, 0);
    EXPECT_EQ(px(8, 8), kRed);
    EXPECT_EQ(px(28, 8), kGreen);
}

INSTANTIATE_TEST_SUITE_P(Paths, RenderTargets, ::testing::Values(TargetPath::Framebuffer, TargetPath::Emulated));

// Collects, in order, the text the shader calls pass to record; Shaders::SetUp empties it.
std::vector<std::string>& messages() {
    static std::vector<std::string> list;
    return list;
}
void record(const char* text) { messages().emplace_back(text); }

std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(path) << text;
    return path;
}

class Shaders : public GlDrawing {
protected:
    void SetUp() override {
        GlDrawing::SetUp();
        messages().clear();
        // What an earlier test of the process said is forgotten, as a reset does.
        runtimeState().tables.destroy(TableSlot::Render3D);
    }
    Rainbows3D engine{renderer};
};

TEST_F(Shaders, AUniformSetsTheColour) {
    if (glExtensions().glCreateShaderObjectARB == nullptr) GTEST_SKIP() << "no shader support";
    const std::string vs = writeFile("plain.vert", "void main() { gl_Position = ftransform(); }\n");
    const std::string fs = writeFile("level.frag", "uniform float level;\nvoid main() { gl_FragColor = vec4(level, 0.0, 1.0, 1.0); }\n");
    ASSERT_TRUE(engine.loadShader(4, vs.c_str(), fs.c_str(), record));
    engine.useShader(4);
    engine.setShaderUniformFloat("level", 1.0f, record);
    r().fillRect(0, 0, 10, 10, kGreen);
    // The shader ignores the fill colour: level 1 gives full red and blue, read as 0xFF00FF, where
    // the fixed path would give green.
    EXPECT_EQ(px(5, 5), 0xFF00FFu);
    engine.setShaderUniformFloat("missing", 1.0f, record);
    // An unknown uniform reports two messages: the notice, then the name.
    EXPECT_EQ(messages(), (std::vector<std::string>{"undefined uniform:", "missing"}));
    engine.useShader(-1);
    EXPECT_EQ(engine.currentShader, -1);
    r().fillRect(0, 0, 10, 10, kGreen);
    EXPECT_EQ(px(5, 5), kGreen);
    engine.releaseShader(4);
    // Releasing the slot sets its program handle back to 0.
    EXPECT_EQ(engine.shaders[4].program, 0u);
}

TEST_F(Shaders, FailuresGoToTheCallback) {
    if (glExtensions().glCreateShaderObjectARB == nullptr) GTEST_SKIP() << "no shader support";
    const std::string bad = writeFile("bad.frag", "void main() { this is not glsl }\n");
    // A compile failure adds at least one message before the closing one.
    EXPECT_FALSE(engine.loadShader(1, nullptr, bad.c_str(), record));
    ASSERT_GE(messages().size(), 2u);
    EXPECT_EQ(messages().back(), "fragment shader failed");
    messages().clear();
    const std::string missing = ownTempPath("no_such.vert");
    EXPECT_FALSE(engine.loadShader(2, missing.c_str(), nullptr, record));
    // A missing file reports its path, then which stage failed.
    EXPECT_EQ(messages(), (std::vector<std::string>{missing, "vertex shader failed"}));
    // Slot 255 fails even with no files, while slot 3 with neither file succeeds.
    EXPECT_FALSE(engine.loadShader(255, nullptr, nullptr, record));
    EXPECT_TRUE(engine.loadShader(3, nullptr, nullptr, record));  // nothing to build
}

TEST_F(Shaders, WithoutSupportTheNoticeComesOnce) {
    setGlFeatureEnabled(GlFeature::Shaders, false);
    loadGlExtensions();
    // With the shaders group off, both loads fail, yet the notice is recorded only once.
    EXPECT_FALSE(engine.loadShader(0, "a", "b", record));
    EXPECT_FALSE(engine.loadShader(0, "a", "b", record));
    setGlFeatureEnabled(GlFeature::Shaders, true);
    loadGlExtensions();
    EXPECT_EQ(messages(), (std::vector<std::string>{"No OpenGL 2.0 Shader Support"}));
}

}  // namespace
