// Gathering 2D shapes into runs: what is cut on the processor, what needs a
// scissor, and which shapes share a run.
#include <gtest/gtest.h>

#include "runtime/render2d/shape_batch.h"

namespace {

constexpr uint8_t kOpaqueRed[4] = {255, 0, 0, 255};
constexpr uint8_t kKeyed[4] = {0, 0, 0, 0};

// A textured square of side `size` with its top-left corner at (x, y).
void square(ShapeBatch& batch, float x, float y, float size, uint32_t texture) {
    const ShapeVertex corners[4] = {{x, y + size, 0, 0}, {x + size, y + size, 1, 0}, {x + size, y, 1, 1}, {x, y, 0, 1}};
    batch.quad(corners, {0, 2, 3}, {texture, ShapeFilter::linear});
}

ShapeBatch opened(int x, int y, int w, int h) {
    ShapeBatch batch;
    batch.start();
    batch.setClip(x, y, w, h);
    return batch;
}

}  // namespace

TEST(ShapeBatch, FillsAreCutToTheClipAreaFromItsCorner) {
    const struct {
        int x, y, w, h;
        PixelArea expected;
    } cases[] = {
        {0, 0, 10, 5, {100, 50, 110, 55}},         // inside, placed from the corner
        {-5, -5, 10, 10, {100, 50, 105, 55}},      // over the top-left edges
        {15, 25, 100, 100, {115, 75, 140, 80}},    // over the bottom-right edges
        {40, 0, 5, 5, {140, 50, 140, 55}},         // beside it: nothing
        {0, 0, 0, 5, {100, 50, 100, 55}},          // no width: nothing
    };
    for (const auto& c : cases) {
        const ShapeBatch batch = opened(100, 50, 40, 30);
        EXPECT_EQ(batch.fillPixels(c.x, c.y, c.w, c.h), c.expected) << c.x << "," << c.y;
    }
}

TEST(ShapeBatch, AFillIsTwoTrianglesOnShiftedCorners) {
    ShapeBatch batch = opened(0, 0, 640, 480);
    batch.fill({10, 20, 13, 24}, 0.375f, kOpaqueRed);
    ASSERT_EQ(batch.runList().size(), 1u);
    const std::vector<ShapeVertex>& v = batch.vertexList();
    ASSERT_EQ(v.size(), 6u);
    // The fan (left-bottom, right-bottom, right-top, left-top) as (0, 1, 2), (0, 2, 3).
    EXPECT_EQ(v[0].x, 10.375f);
    EXPECT_EQ(v[0].y, 24.375f);
    EXPECT_EQ(v[2].x, 13.375f);
    EXPECT_EQ(v[2].y, 20.375f);
    EXPECT_EQ(v[5].x, 10.375f);
    EXPECT_EQ(v[5].y, 20.375f);
    EXPECT_EQ(v[4].r, 255);
}

TEST(ShapeBatch, SlantedLinesAreTakenOnlyWhenTheClipAreaHoldsThem) {
    ShapeBatch batch = opened(10, 10, 20, 20);
    EXPECT_TRUE(batch.line(0, 0, 19, 12, 0.375f, kOpaqueRed));
    EXPECT_EQ(batch.vertexList().size(), 4u);  // the line and its one-pixel end
    EXPECT_EQ(batch.vertexList()[3].x, 30.375f);
    EXPECT_FALSE(batch.line(0, 0, 20, 5, 0.375f, kOpaqueRed));
    EXPECT_FALSE(batch.line(-1, 3, 5, 5, 0.375f, kOpaqueRed));
    EXPECT_FALSE(batch.line(0, 0, 20, 20, 0.375f, kOpaqueRed));  // a diagonal too
    EXPECT_EQ(batch.vertexList().size(), 4u);
    EXPECT_TRUE(batch.runList()[0].lines);
}

// A diagonal is a quad of the fills' kind: a band one pixel wide around the
// centres of its pixels, from the first pixel's left edge to the last one's right.
TEST(ShapeBatch, ADiagonalIsABandOverItsPixelCentres) {
    const struct {
        int x1, y1, x2, y2;
        float first, third;  // y of corners 0 and 2
    } cases[] = {
        {0, 0, 3, 3, 9.5f, 14.5f},  // down and right: y - x is 0 along the centres
        {3, 3, 0, 0, 9.5f, 14.5f},  // the same pixels from the other end
        {0, 3, 3, 0, 13.5f, 10.5f},  // up and right: x + y is 24 at the centres
        {3, 0, 0, 3, 13.5f, 10.5f},
    };
    for (const auto& c : cases) {
        ShapeBatch batch = opened(10, 10, 20, 20);
        batch.fill({10, 10, 14, 14}, 0.375f, kOpaqueRed);
        EXPECT_TRUE(batch.line(c.x1, c.y1, c.x2, c.y2, 0.375f, kOpaqueRed));
        const std::vector<ShapeRun>& runs = batch.runList();
        ASSERT_EQ(runs.size(), 1u);  // with the fill
        EXPECT_FALSE(runs[0].lines);
        const std::vector<ShapeVertex>& v = batch.vertexList();
        ASSERT_EQ(v.size(), 12u);
        EXPECT_EQ(v[6].x, 10.0f);
        EXPECT_EQ(v[8].x, 14.0f);
        EXPECT_EQ(v[6].y, c.first) << c.x1 << "," << c.y1;
        EXPECT_EQ(v[8].y, c.third) << c.x1 << "," << c.y1;
        EXPECT_EQ(v[8].y - v[7].y, 1.0f);  // one pixel wide
    }
}

TEST(ShapeBatch, RunsSplitWhereTypeTextureOrScissorChange) {
    ShapeBatch batch = opened(0, 0, 640, 480);
    batch.fill({0, 0, 5, 5}, 0.375f, kOpaqueRed);
    batch.fill({5, 0, 9, 5}, 0.375f, kKeyed);
    square(batch, 10, 10, 8, 1);
    square(batch, 30, 10, 8, 1);
    square(batch, 50, 10, 8, 2);
    EXPECT_TRUE(batch.line(0, 0, 3, 4, 0.375f, kOpaqueRed));
    const std::vector<ShapeRun>& runs = batch.runList();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].count, 12);
    EXPECT_EQ(runs[0].lowestAlpha, 0);
    EXPECT_EQ(runs[1].count, 12);
    EXPECT_EQ(runs[1].texture.name, 1u);
    EXPECT_EQ(runs[2].first, 24);
    EXPECT_TRUE(runs[3].lines);
    for (const ShapeRun& run : runs) EXPECT_FALSE(run.scissored);
}

// A fill after a run of a texture with white texels joins it, sampling them,
// where its alpha passes the alpha test as the texture's run has it on.
TEST(ShapeBatch, FillsJoinTheRunOfATextureWithWhiteTexels) {
    const struct {
        const char* what;
        float plainU;
        uint8_t rgba[4];
        bool joins;
    } cases[] = {
        {"opaque after white texels", 0.5f, {255, 0, 0, 255}, true},
        {"alpha the test may fail", 0.5f, {0, 255, 0, kShapeLargestTestedAlpha}, false},
        {"no white texels", -1.0f, {255, 0, 0, 255}, false},
    };
    for (const auto& c : cases) {
        ShapeBatch batch = opened(0, 0, 640, 480);
        const ShapeVertex corners[4] = {{10, 18, 0, 0}, {18, 18, 1, 0}, {18, 10, 1, 1}, {10, 10, 0, 1}};
        batch.quad(corners, {0, 2, 3}, {3, ShapeFilter::keep, c.plainU, 0.25f});
        batch.fill({20, 20, 30, 30}, 0.375f, c.rgba);
        const std::vector<ShapeRun>& runs = batch.runList();
        ASSERT_EQ(runs.size(), c.joins ? 1u : 2u) << c.what;
        const ShapeVertex& v = batch.vertexList().back();
        EXPECT_EQ(runs.back().quads, c.joins) << c.what;
        if (c.joins) {
            EXPECT_EQ(runs[0].count, 12) << c.what;
            EXPECT_EQ(v.u, 0.5f) << c.what;
            EXPECT_EQ(v.v, 0.25f) << c.what;
        }
        EXPECT_EQ(v.r, c.rgba[0]) << c.what;
        EXPECT_EQ(v.a, c.rgba[3]) << c.what;
    }
    // Over a picture without white texels a fill goes into a plain run after it.
    ShapeBatch batch = opened(0, 0, 640, 480);
    batch.fill({0, 0, 5, 5}, 0.375f, kOpaqueRed);
    square(batch, 10, 10, 8, 1);
    batch.fill({12, 12, 15, 15}, 0.375f, kOpaqueRed);
    EXPECT_EQ(batch.runList().size(), 3u);
}

// Shapes that share no pixel go in any order: a shape joins an earlier run of
// its kind past runs beside it, never past one that touches its pixels.
TEST(ShapeBatch, AShapeJoinsAnEarlierRunPastRunsItDoesNotTouch) {
    const struct {
        const char* what;
        PixelArea second;
        size_t runs;
    } cases[] = {
        {"beside the picture", {40, 0, 50, 5}, 2},
        {"over the picture", {12, 12, 15, 15}, 3},
        {"touching the picture's last pixel", {17, 17, 20, 20}, 3},
        {"just past the picture's corner", {18, 18, 20, 20}, 2},
    };
    for (const auto& c : cases) {
        ShapeBatch batch = opened(0, 0, 640, 480);
        batch.fill({0, 0, 5, 5}, 0.375f, kOpaqueRed);
        square(batch, 10, 10, 8, 1);
        batch.fill(c.second, 0.375f, kKeyed);
        const std::vector<ShapeRun>& runs = batch.runList();
        ASSERT_EQ(runs.size(), c.runs) << c.what;
        // The vertices go out run by run: a fill that joined the first run is drawn before the picture.
        EXPECT_EQ(runs[0].count, c.runs == 2 ? 12 : 6) << c.what;
        EXPECT_EQ(runs[1].first, runs[0].count) << c.what;
        EXPECT_EQ(batch.vertexList()[c.runs == 2 ? 6 : 12].a, 0) << c.what;
        EXPECT_EQ(runs[0].lowestAlpha, c.runs == 2 ? 0 : 255) << c.what;
    }
    // A run reached past others keeps what it cuts to: a quad beside a
    // scissored run joins the earlier one of its texture.
    ShapeBatch batch = opened(0, 0, 640, 480);
    square(batch, 100, 100, 8, 1);
    batch.setClip(0, 0, 50, 50);
    square(batch, 45, 45, 8, 2);  // cut: a run of texture 2 with that scissor
    batch.setClip(0, 0, 640, 480);
    square(batch, 200, 200, 8, 1);
    const std::vector<ShapeRun>& runs = batch.runList();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].count, 12);
    EXPECT_FALSE(runs[0].scissored);
    EXPECT_TRUE(runs[1].scissored);
}

// A quad of a texture with white texels takes over the plain fills before it;
// fills whose alpha the test may fail, and lines, keep runs of their own. Where
// a texture has white texels, every plain run samples them.
TEST(ShapeBatch, AQuadWithWhiteTexelsTakesOverPlainFills) {
    const struct {
        const char* what;
        uint8_t alpha;
        float plainU;
        bool takesOver;
    } cases[] = {
        {"opaque fills", 255, 0.5f, true},
        {"a fill in the colour key", 0, 0.5f, false},
        {"a texture without white texels", 255, -1.0f, false},
    };
    for (const auto& c : cases) {
        ShapeBatch batch = opened(0, 0, 640, 480);
        const uint8_t rgba[4] = {10, 20, 30, c.alpha};
        batch.fill({0, 0, 5, 5}, 0.375f, rgba);
        const ShapeVertex corners[4] = {{10, 18, 0, 0}, {18, 18, 1, 0}, {18, 10, 1, 1}, {10, 10, 0, 1}};
        batch.quad(corners, {0, 2, 3}, {3, ShapeFilter::keep, c.plainU, 0.25f});
        const std::vector<ShapeRun>& runs = batch.runList();
        ASSERT_EQ(runs.size(), c.takesOver ? 1u : 2u) << c.what;
        EXPECT_EQ(runs[0].quads, c.takesOver) << c.what;
        const bool white = c.plainU >= 0.0f;
        EXPECT_EQ(runs[0].textured, white) << c.what;
        const ShapeVertex& fillCorner = batch.vertexList()[0];
        EXPECT_EQ(fillCorner.u, white ? 0.5f : 0.0f) << c.what;
        EXPECT_EQ(fillCorner.v, white ? 0.25f : 0.0f) << c.what;
        EXPECT_EQ(fillCorner.b, 30) << c.what;
    }
    ShapeBatch batch = opened(0, 0, 640, 480);
    EXPECT_TRUE(batch.line(0, 0, 3, 4, 0.375f, kOpaqueRed));
    const ShapeVertex corners[4] = {{10, 18, 0, 0}, {18, 18, 1, 0}, {18, 10, 1, 1}, {10, 10, 0, 1}};
    batch.quad(corners, {0, 2, 3}, {3, ShapeFilter::keep, 0.5f, 0.25f});
    EXPECT_TRUE(batch.line(20, 20, 23, 24, 0.375f, kOpaqueRed));  // after the quad: joins the first line
    const std::vector<ShapeRun>& runs = batch.runList();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].lines);
    EXPECT_TRUE(runs[0].textured);
    EXPECT_FALSE(runs[0].quads);
    EXPECT_EQ(runs[0].count, 8);
    for (int i = 0; i < runs[0].count; ++i) EXPECT_EQ(batch.vertexList()[static_cast<size_t>(i)].u, 0.5f);
}

TEST(ShapeBatch, QuadsCutByTheClipAreaTakeItAsScissor) {
    ShapeBatch batch = opened(0, 0, 640, 480);
    square(batch, 100, 100, 8, 1);  // inside the whole view
    batch.setClip(100, 100, 20, 20);
    square(batch, 15, 15, 8, 1);  // over the area's edge: the run so far lies inside it
    square(batch, 2, 2, 4, 1);    // inside the area
    batch.setClip(0, 0, 50, 50);
    square(batch, 45, 45, 8, 1);  // another area's edge: a run of its own
    square(batch, 200, 200, 8, 1);  // wholly outside: dropped
    const std::vector<ShapeRun>& runs = batch.runList();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].scissored);
    EXPECT_EQ(runs[0].scissor, (PixelArea{100, 100, 120, 120}));
    EXPECT_EQ(runs[0].count, 18);
    EXPECT_EQ(runs[1].scissor, (PixelArea{0, 0, 50, 50}));
    EXPECT_EQ(runs[1].count, 6);
}

// A line of glyphs added at once lands as the glyphs added one by one would:
// the same vertices in the same runs, in the same order, whether it fits the
// clip area, crosses its edge or lies partly outside it.
TEST(ShapeBatch, QuadsAddedAtOnceLandAsQuadsAddedOneByOne) {
    const struct {
        const char* what;
        float x;  // the first glyph's left edge, in the clip area
    } cases[] = {
        {"inside the clip area", 4},
        {"over its right edge", 50},
        {"partly beyond it", 70},
        {"wholly beyond it", 200},
    };
    constexpr size_t kGlyphs = 5;
    const ShapeTexture font{7, ShapeFilter::keep, 0.5f, 0.5f};
    // Glyph q: 8 x 12 from (x + 8q, 10), corners in strip order.
    auto glyph = [](float x, size_t q, int k) {
        const float left = x + 8.0f * static_cast<float>(q), top = 10.0f;
        const float u = static_cast<float>(q) / 16.0f;
        const ShapeVertex corners[4] = {{left, top, u, 0.0f},
                                        {left + 8.0f, top, u + 0.0625f, 0.0f},
                                        {left, top + 12.0f, u, 0.125f},
                                        {left + 8.0f, top + 12.0f, u + 0.0625f, 0.125f}};
        return corners[k];
    };
    auto gathered = [&](float x, bool atOnce) {
        ShapeBatch batch = opened(20, 30, 80, 60);
        batch.fill({0, 0, 5, 5}, 0.375f, kOpaqueRed);  // a plain run the glyphs take over
        square(batch, 300, 300, 8, 2);                 // another texture's run after it
        if (atOnce) {
            batch.quads(kGlyphs, {2, 1, 3}, font, [&](size_t q, int k) { return glyph(x, q, k); });
        } else {
            for (size_t q = 0; q < kGlyphs; ++q) {
                const ShapeVertex corners[4] = {glyph(x, q, 0), glyph(x, q, 1), glyph(x, q, 2), glyph(x, q, 3)};
                batch.quad(corners, {2, 1, 3}, font);
            }
        }
        return batch;
    };
    for (const auto& c : cases) {
        ShapeBatch oneByOne = gathered(c.x, false);
        ShapeBatch atOnce = gathered(c.x, true);
        const std::vector<ShapeRun>& want = oneByOne.runList();
        const std::vector<ShapeRun>& got = atOnce.runList();
        ASSERT_EQ(got.size(), want.size()) << c.what;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].first, want[i].first) << c.what << " run " << i;
            EXPECT_EQ(got[i].count, want[i].count) << c.what << " run " << i;
            EXPECT_EQ(got[i].texture, want[i].texture) << c.what << " run " << i;
            EXPECT_EQ(got[i].scissored, want[i].scissored) << c.what << " run " << i;
            EXPECT_EQ(got[i].scissor, want[i].scissor) << c.what << " run " << i;
            EXPECT_EQ(got[i].bounds, want[i].bounds) << c.what << " run " << i;
        }
        const std::vector<ShapeVertex>& a = atOnce.vertexList();
        const std::vector<ShapeVertex>& b = oneByOne.vertexList();
        ASSERT_EQ(a.size(), b.size()) << c.what;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_TRUE(a[i].x == b[i].x && a[i].y == b[i].y && a[i].u == b[i].u && a[i].v == b[i].v)
                << c.what << " vertex " << i;
        }
    }
    // No glyphs: nothing added.
    ShapeBatch batch = opened(0, 0, 640, 480);
    batch.quads(0, {2, 1, 3}, font, [&](size_t q, int k) { return glyph(0, q, k); });
    EXPECT_TRUE(batch.empty());
}

TEST(ShapeBatch, ClearingKeepsGatheringAndStoppingEndsIt) {
    ShapeBatch batch = opened(0, 0, 640, 480);
    batch.fill({0, 0, 5, 5}, 0.375f, kOpaqueRed);
    batch.clear();
    EXPECT_TRUE(batch.empty());
    EXPECT_TRUE(batch.gathering());
    batch.stop();
    EXPECT_FALSE(batch.gathering());
}
