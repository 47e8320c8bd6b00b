// render2d: 2D shapes gathered into runs that share a primitive type, a
// texture and a scissor area, so that a frame of many small shapes reaches GL
// as a few draws. Pure CPU; the render object draws the runs
// (shape_batch_drawing.cpp).
//
// A shape joins the latest run that can take it unless a run after that one
// touches its pixels: shapes that share no pixel may be drawn in any order,
// and those that do keep theirs. Bounds are whole pixels taken generously, so
// the order of every pixel's writes is kept.
//
// Shapes are placed as a viewport over the clip area would place them: the
// coordinates given are relative to the clip area's corner and nothing is
// drawn outside it. Filled rectangles are cut to it here; a textured quad that
// crosses its edge takes the clip area as the scissor of its run. Every
// shape keeps the rasterisation it would have had drawn alone: rectangles and
// quads stay the same two triangles, lines stay lines.
#pragma once

#include <algorithm>  // Required for: std::min, std::max
#include <cmath>      // Required for: std::floor, std::ceil
#include <cstddef>    // Required for: size_t
#include <cstdint>  // Required for: fixed-width fields
#include <vector>   // Required for: the vertices and runs

struct ShapeVertex {
    float x = 0, y = 0, u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Alpha bytes at or below this may fail the 2D alpha test (its reference is 0.05).
inline constexpr uint8_t kShapeLargestTestedAlpha = 13;

// Pixels [x0, x1) x [y0, y1) of the view.
struct PixelArea {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(const PixelArea& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
    bool operator==(const PixelArea&) const = default;
};

// A rectangle given with a negative width or height reaches back from its
// corner: the same pixels with a positive size from the other corner.
inline void normaliseRect(int& x, int& y, int& w, int& h) {
    if (w < 0) {
        w = -w;
        x = x - w + 1;
    }
    if (h < 0) {
        h = -h;
        y = y - h + 1;
    }
}

// How a run's texture is sampled; `keep` leaves the texture's filters as they are.
enum class ShapeFilter : uint8_t { keep, nearest, linear };

struct ShapeTexture {
    uint32_t name = 0;
    ShapeFilter filter = ShapeFilter::keep;
    // Where the texture holds white texels (negative: nowhere): plain shapes
    // that follow its run join it, modulating white by their colour.
    float plainU = -1.0f;
    float plainV = -1.0f;
    bool operator==(const ShapeTexture&) const = default;
};

struct ShapeRun {
    bool lines = false;     // GL_LINES, else GL_TRIANGLES
    bool textured = false;  // with `texture` on unit 0, else plain colour
    // It holds textured quads, whose texels the alpha test cuts; a run without
    // them holds plain colours, sampling white texels where it is textured.
    bool quads = false;
    ShapeTexture texture;
    bool scissored = false;
    PixelArea scissor;
    PixelArea bounds;  // the pixels its shapes may touch
    uint8_t lowestAlpha = 255;  // of its plain-coloured shapes
    int32_t first = 0;  // in vertexList()
    int32_t count = 0;
};

class ShapeBatch {
public:
    bool gathering() const { return open; }
    bool empty() const { return runs.empty(); }
    void start();
    // Drops what is gathered and ends gathering.
    void stop();
    // The clip area, in pixels of the view, for the shapes that follow.
    void setClip(int32_t x, int32_t y, int32_t w, int32_t h);
    PixelArea clipArea() const { return clip; }

    // The pixels of the view a filled rectangle (w, h >= 0) at (x, y) of the
    // clip area covers, cut to the clip area.
    PixelArea fillPixels(int32_t x, int32_t y, int32_t w, int32_t h) const;
    // Fills those pixels (not empty) with corners shifted by `shift` (less
    // than half a pixel). A fill whose alpha passes the alpha test may join a
    // textured run that has white texels, sampling them.
    void fill(const PixelArea& pixels, float shift, const uint8_t (&rgba)[4]);
    // A line from (x1, y1) to (x2, y2), both shifted by `shift`, whose end
    // pixel is set by a one-pixel line after it; a diagonal is drawn as a
    // quad over the pixels such a line sets. False, with nothing added,
    // when its pixels are not all inside the clip area.
    bool line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float shift, const uint8_t (&rgba)[4]);
    // A textured quad whose corners lie on whole pixels, as the two triangles
    // (0, 1, 2) and (a, b, c) of its corners (either fan or strip order).
    // Quads wholly outside the clip area are dropped. A quad of a texture with
    // white texels may take over a run of plain fills, which then sample them.
    void quad(const ShapeVertex (&corners)[4], const int (&second)[3], const ShapeTexture& texture);
    // `count` quads of one texture with the same second triangle, as quad()
    // adds them one after the other; `corner(q, k)` gives corner k of quad q.
    // Where they all lie inside the clip area they join one run together,
    // found once: a line of text costs about as much as its vertices.
    template <typename CornerOf>
    void quads(size_t count, const int (&second)[3], const ShapeTexture& texture, CornerOf corner);

    // Shapes added since the last clear, each run's after the one before.
    // Plain runs then sample the white texels of the first texture that has
    // them, so that every run draws with the texture on.
    const std::vector<ShapeVertex>& vertexList();
    const std::vector<ShapeRun>& runList() {
        vertexList();  // places each run's first vertex
        return runs;
    }
    // Forgets the shapes drawn; gathering goes on.
    void clear();

private:
    // The box around quad corners, as the pixels it may touch.
    struct QuadBounds {
        float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        void take(const ShapeVertex& v) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        PixelArea pixels() const {
            return {static_cast<int32_t>(std::floor(left)), static_cast<int32_t>(std::floor(top)),
                    static_cast<int32_t>(std::ceil(right)), static_cast<int32_t>(std::ceil(bottom))};
        }
    };
    ShapeVertex placed(ShapeVertex v) const {
        v.x += static_cast<float>(originX);
        v.y += static_cast<float>(originY);
        return v;
    }
    // The run a textured quad with these pixels joins, taken over for quads.
    size_t quadRun(const PixelArea& pixels, bool cut, const ShapeTexture& texture);
    // Room for `count` quads at the end of run `run`, counted in it.
    ShapeVertex* appendQuads(size_t run, size_t count);
    // The index of the run that takes a shape with these pixels, opened anew
    // (with the given kind) when no run within reach can; `cut` says the shape
    // needs the clip area as scissor.
    template <typename Takes>
    size_t runFor(const PixelArea& pixels, bool cut, Takes takes, bool lines, bool textured,
                  const ShapeTexture& texture);
    struct Corner {
        float x, y;
    };
    // A plain-coloured quad at these corners of the view, as the triangles (0, 1, 2) and
    // (0, 2, 3), whose pixels lie within `pixels`.
    void plainQuad(const PixelArea& pixels, const Corner (&at)[4], const uint8_t (&rgba)[4]);
    // Turns the plain runs into runs of `white`, sampling its white texels.
    void sampleWhite(const ShapeTexture& white);
    // Turns plain run i into a run of `white`.
    void takeOver(size_t i, const ShapeTexture& white);
    // A plain-coloured vertex as the run draws it: on its white texel where it is textured.
    static ShapeVertex onRun(ShapeVertex v, const ShapeRun& run);
    // Whether the run's scissor lets a shape with these pixels join it.
    bool scissorTakes(const ShapeRun& run, const PixelArea& pixels, bool cut) const;

    bool open = false;
    PixelArea clip;
    int32_t originX = 0;
    int32_t originY = 0;
    std::vector<ShapeRun> runs;
    // Each run's vertices, then all of them in run order; both kept between
    // frames, so gathering does not allocate.
    std::vector<std::vector<ShapeVertex>> runVertices;
    std::vector<ShapeVertex> vertices;
    bool packed = true;  // `vertices` holds what the runs hold
};

template <typename CornerOf>
void ShapeBatch::quads(size_t count, const int (&second)[3], const ShapeTexture& texture, CornerOf corner) {
    if (count == 0) return;
    QuadBounds box;
    for (size_t q = 0; q < count; ++q) {
        for (int k = 0; k < 4; ++k) box.take(placed(corner(q, k)));
    }
    const PixelArea pixels = box.pixels();
    if (!clip.contains(pixels)) {
        // Some may be cut or dropped: each goes on its own.
        for (size_t q = 0; q < count; ++q) {
            const ShapeVertex corners[4] = {corner(q, 0), corner(q, 1), corner(q, 2), corner(q, 3)};
            quad(corners, second, texture);
        }
        return;
    }
    ShapeVertex* out = appendQuads(quadRun(pixels, false, texture), count);
    for (size_t q = 0; q < count; ++q) {
        const ShapeVertex at[4] = {placed(corner(q, 0)), placed(corner(q, 1)), placed(corner(q, 2)), placed(corner(q, 3))};
        for (const int k : {0, 1, 2, second[0], second[1], second[2]}) *out++ = at[k];
    }
}
