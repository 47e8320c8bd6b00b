// render2d: gathering 2D shapes into runs. Pure CPU, no GL.
#include "runtime/render2d/shape_batch.h"

#include <algorithm>  // Required for: std::min, std::max
#include <cmath>      // Required for: std::floor, std::ceil
#include <cstdlib>    // Required for: std::abs

namespace {

// How many runs back a shape looks for one to join: enough for the runs a
// screen of widgets makes, few enough that gathering stays linear.
constexpr size_t kRunsLookedBack = 32;

PixelArea joined(const PixelArea& a, const PixelArea& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelArea common(const PixelArea& a, const PixelArea& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

ShapeVertex coloured(float x, float y, const uint8_t (&rgba)[4]) {
    return {x, y, 0.0f, 0.0f, rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace

void ShapeBatch::start() {
    clear();
    open = true;
}

void ShapeBatch::stop() {
    clear();
    open = false;
}

void ShapeBatch::setClip(int32_t x, int32_t y, int32_t w, int32_t h) {
    clip = {x, y, x + std::max(w, 0), y + std::max(h, 0)};
    originX = x;
    originY = y;
}

void ShapeBatch::clear() {
    for (size_t i = 0; i < runs.size(); ++i) runVertices[i].clear();
    runs.clear();
    vertices.clear();
    packed = true;
}

const std::vector<ShapeVertex>& ShapeBatch::vertexList() {
    if (packed) return vertices;
    for (const ShapeRun& run : runs) {
        if (run.textured && run.texture.plainU >= 0.0f) {
            sampleWhite({run.texture.name, ShapeFilter::keep, run.texture.plainU, run.texture.plainV});
            break;
        }
    }
    vertices.clear();
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].first = static_cast<int32_t>(vertices.size());
        vertices.insert(vertices.end(), runVertices[i].begin(), runVertices[i].end());
    }
    packed = true;
    return vertices;
}

void ShapeBatch::sampleWhite(const ShapeTexture& white) {
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].textured) takeOver(i, white);
    }
}

void ShapeBatch::takeOver(size_t i, const ShapeTexture& white) {
    runs[i].textured = true;
    runs[i].texture = white;
    for (ShapeVertex& v : runVertices[i]) v = onRun(v, runs[i]);
}

ShapeVertex ShapeBatch::onRun(ShapeVertex v, const ShapeRun& run) {
    if (run.textured) {
        v.u = run.texture.plainU;
        v.v = run.texture.plainV;
    }
    return v;
}

bool ShapeBatch::scissorTakes(const ShapeRun& run, const PixelArea& pixels, bool cut) const {
    // A shape inside the clip area fits any run whose scissor holds it; one
    // that needs the clip area joins a run with that scissor, or one without
    // scissor whose shapes all lie inside the clip area.
    if (!cut) return !run.scissored || run.scissor.contains(pixels);
    return run.scissored ? run.scissor == clip : clip.contains(run.bounds);
}

template <typename Takes>
size_t ShapeBatch::runFor(const PixelArea& pixels, bool cut, Takes takes, bool lines, bool textured,
                          const ShapeTexture& texture) {
    packed = false;
    const size_t reach = runs.size() > kRunsLookedBack ? runs.size() - kRunsLookedBack : 0;
    for (size_t i = runs.size(); i-- > reach;) {
        ShapeRun& run = runs[i];
        if (takes(run) && scissorTakes(run, pixels, cut)) {
            if (cut && !run.scissored) {
                run.scissored = true;
                run.scissor = clip;
            }
            run.bounds = joined(run.bounds, pixels);
            return i;
        }
        // The shape may not be drawn before a run that touches its pixels.
        if (!common(run.bounds, pixels).empty()) break;
    }
    ShapeRun run;
    run.lines = lines;
    run.textured = textured;
    run.texture = texture;
    run.scissored = cut;
    run.scissor = cut ? clip : PixelArea{};
    run.bounds = pixels;
    runs.push_back(run);
    if (runVertices.size() < runs.size()) runVertices.resize(runs.size());
    return runs.size() - 1;
}

PixelArea ShapeBatch::fillPixels(int32_t x, int32_t y, int32_t w, int32_t h) const {
    // Edges on pixel borders, or shifted to between pixel centres as a
    // line's, cover exactly the pixels [x, x + w) x [y, y + h); cut to the
    // clip area they cover the pixels a viewport over that area lets through.
    const int64_t left = int64_t{x} + originX, top = int64_t{y} + originY;
    return {static_cast<int32_t>(std::max<int64_t>(left, clip.x0)),
            static_cast<int32_t>(std::max<int64_t>(top, clip.y0)),
            static_cast<int32_t>(std::min<int64_t>(left + w, clip.x1)),
            static_cast<int32_t>(std::min<int64_t>(top + h, clip.y1))};
}

void ShapeBatch::fill(const PixelArea& pixels, float shift, const uint8_t (&rgba)[4]) {
    const float l = static_cast<float>(pixels.x0) + shift, t = static_cast<float>(pixels.y0) + shift;
    const float r = static_cast<float>(pixels.x1) + shift, b = static_cast<float>(pixels.y1) + shift;
    plainQuad(pixels, {{l, b}, {r, b}, {r, t}, {l, t}}, rgba);
}

void ShapeBatch::plainQuad(const PixelArea& pixels, const Corner (&at)[4], const uint8_t (&rgba)[4]) {
    const bool passesAlphaTest = rgba[3] > kShapeLargestTestedAlpha;
    const size_t i = runFor(
        pixels, false,
        [passesAlphaTest](const ShapeRun& run) {
            return !run.lines && (!run.textured || (run.texture.plainU >= 0.0f && (passesAlphaTest || !run.quads)));
        },
        false, false, {});
    ShapeRun& run = runs[i];
    run.lowestAlpha = std::min(run.lowestAlpha, rgba[3]);
    ShapeVertex corners[4];
    for (int k = 0; k < 4; ++k) corners[k] = onRun(coloured(at[k].x, at[k].y, rgba), run);
    std::vector<ShapeVertex>& list = runVertices[i];
    for (const int k : {0, 1, 2, 0, 2, 3}) list.push_back(corners[k]);
    run.count += 6;
}

bool ShapeBatch::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float shift, const uint8_t (&rgba)[4]) {
    const int64_t ax = int64_t{x1} + originX, ay = int64_t{y1} + originY;
    const int64_t bx = int64_t{x2} + originX, by = int64_t{y2} + originY;
    // A line touches no pixel beyond the box of its two end pixels.
    if (std::min(ax, bx) < clip.x0 || std::min(ay, by) < clip.y0 || std::max(ax, bx) >= clip.x1 ||
        std::max(ay, by) >= clip.y1)
        return false;
    const PixelArea pixels{static_cast<int32_t>(std::min(ax, bx)), static_cast<int32_t>(std::min(ay, by)),
                           static_cast<int32_t>(std::max(ax, bx)) + 1, static_cast<int32_t>(std::max(ay, by)) + 1};
    if (std::abs(bx - ax) == std::abs(by - ay)) {
        // A diagonal sets the pixels whose centres lie on it: a band one pixel
        // wide around it, from the left edge of the first pixel to the right
        // edge of the last, holds those centres and no other, so it is drawn
        // as a quad with the fills.
        const float l = static_cast<float>(pixels.x0), r = static_cast<float>(pixels.x1);
        if ((bx - ax > 0) == (by - ay > 0)) {
            const float c = static_cast<float>(ay - ax);  // y - x along the diagonal's pixels
            plainQuad(pixels, {{l, l + c - 0.5f}, {r, r + c - 0.5f}, {r, r + c + 0.5f}, {l, l + c + 0.5f}}, rgba);
        } else {
            const float k = static_cast<float>(ax + ay) + 1.0f;  // x + y at the diagonal's pixel centres
            plainQuad(pixels, {{l, k - 0.5f - l}, {r, k - 0.5f - r}, {r, k + 0.5f - r}, {l, k + 0.5f - l}}, rgba);
        }
        return true;
    }
    const size_t i = runFor(pixels, false, [](const ShapeRun& run) { return run.lines; }, true, false, {});
    ShapeRun& run = runs[i];
    run.lowestAlpha = std::min(run.lowestAlpha, rgba[3]);
    const float fax = static_cast<float>(ax) + shift, fay = static_cast<float>(ay) + shift;
    const float fbx = static_cast<float>(bx) + shift, fby = static_cast<float>(by) + shift;
    // The end pixel: a line of one pixel's length that starts in it and ends
    // in the next, which the diamond-exit rule draws as that pixel alone.
    for (const ShapeVertex& v : {coloured(fax, fay, rgba), coloured(fbx, fby, rgba), coloured(fbx, fby, rgba),
                                 coloured(fbx + 1.0f, fby, rgba)})
        runVertices[i].push_back(onRun(v, run));
    run.count += 4;
    return true;
}

void ShapeBatch::quad(const ShapeVertex (&corners)[4], const int (&second)[3], const ShapeTexture& texture) {
    ShapeVertex at[4];
    for (int i = 0; i < 4; ++i) at[i] = placed(corners[i]);
    QuadBounds box;
    for (const ShapeVertex& v : at) box.take(v);
    const PixelArea pixels = box.pixels();
    if (common(pixels, clip).empty()) return;
    const size_t i = quadRun(pixels, !clip.contains(pixels), texture);
    std::vector<ShapeVertex>& list = runVertices[i];
    for (const int k : {0, 1, 2, second[0], second[1], second[2]}) list.push_back(at[k]);
    runs[i].count += 6;
}

size_t ShapeBatch::quadRun(const PixelArea& pixels, bool cut, const ShapeTexture& texture) {
    const bool hasWhite = texture.plainU >= 0.0f;
    const size_t i = runFor(
        pixels, cut,
        [&texture, hasWhite](const ShapeRun& run) {
            if (run.lines) return false;
            // Plain fills may be drawn with the alpha test the quads need where their alpha passes it.
            if (!run.quads && run.lowestAlpha <= kShapeLargestTestedAlpha) return false;
            if (run.textured) return run.texture == texture;
            return hasWhite;
        },
        false, true, texture);
    runs[i].quads = true;
    if (!runs[i].textured) takeOver(i, texture);  // plain fills sample the white texels from now on
    return i;
}

ShapeVertex* ShapeBatch::appendQuads(size_t run, size_t count) {
    std::vector<ShapeVertex>& list = runVertices[run];
    const size_t at = list.size();
    list.resize(at + 6 * count);
    runs[run].count += static_cast<int32_t>(6 * count);
    return list.data() + at;
}
