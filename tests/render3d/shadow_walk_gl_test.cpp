// A first-person walk through a scene of several casters under one lamp: the
// camera steps into and out of their shadow volumes and looks every way.
// Each frame is checked pixel by pixel against a reference worked out here
// from the unshadowed frame's depth: a visible point lies in shadow when the
// way from it to the light crosses a caster; the empty sky is never shadowed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "runtime/render2d/gl_extensions.h"
#include "tests/render3d/gl_3d_fixture.h"
#include "tests/render3d/round_casters.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kFloor = 1;
constexpr uint32_t kFloorColour = 0xB4B4B4;
const Point3 kLight{-60, 80, 10};

using Vector3d = std::array<double, 3>;
using Matrix4d = std::array<double, 16>;

// The inverse of a column-major matrix, by elimination with partial pivoting.
Matrix4d inverse(const Matrix4& m) {
    double a[4][8] = {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) a[r][c] = m[static_cast<size_t>(c * 4 + r)];
        a[r][4 + r] = 1;
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        }
        std::swap(a[c], a[pivot]);
        const double d = a[c][c];
        for (double& v : a[c]) v /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Matrix4d out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out[static_cast<size_t>(c * 4 + r)] = a[r][4 + c];
    }
    return out;
}

Vector3d sub(const Vector3d& a, const Vector3d& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vector3d cross(const Vector3d& a, const Vector3d& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vector3d& a, const Vector3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vector3d toDouble(const Point3& p) { return {p[0], p[1], p[2]}; }

// The axis-aligned box between lo and hi, wound as a program builds it.
std::vector<Triangle3> boxTriangles(const Point3& lo, const Point3& hi) {
    std::vector<Triangle3> out;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Point3 corner[4];
            for (int k = 0; k < 4; ++k) {
                corner[k][static_cast<size_t>(axis)] = side < 0 ? lo[static_cast<size_t>(axis)] : hi[static_cast<size_t>(axis)];
                corner[k][static_cast<size_t>(u)] = (k == 1 || k == 2) ? hi[static_cast<size_t>(u)] : lo[static_cast<size_t>(u)];
                corner[k][static_cast<size_t>(v)] = k >= 2 ? hi[static_cast<size_t>(v)] : lo[static_cast<size_t>(v)];
            }
            Point3 outward{0, 0, 0};
            outward[static_cast<size_t>(axis)] = side;
            out.push_back(woundClockwiseFromOutside({corner[0], corner[1], corner[2]}, outward));
            out.push_back(woundClockwiseFromOutside({corner[0], corner[2], corner[3]}, outward));
        }
    }
    return out;
}

struct Caster {
    int slot;
    std::vector<Triangle3> triangles;
    uint32_t colour;
    Vector3d centre{};  // of a sphere holding every corner
    double radius = 0;
};

Caster caster(int slot, std::vector<Triangle3> triangles, uint32_t colour) {
    Caster c{slot, std::move(triangles), colour};
    Vector3d lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const Triangle3& t : c.triangles) {
        for (const Point3& p : {t.a, t.b, t.c}) {
            for (size_t i = 0; i < 3; ++i) lo[i] = std::min<double>(lo[i], p[i]), hi[i] = std::max<double>(hi[i], p[i]);
        }
    }
    for (size_t i = 0; i < 3; ++i) c.centre[i] = (lo[i] + hi[i]) / 2;
    c.radius = std::sqrt(dot(sub(hi, lo), sub(hi, lo))) / 2 + 0.01;
    return c;
}

// True when the segment from p to the light crosses the triangle, away
// from p itself (a point on a lit face does not shadow itself).
bool crosses(const Vector3d& p, const Vector3d& light, const Triangle3& t) {
    const Vector3d dir = sub(light, p);
    const Vector3d a = toDouble(t.a), e1 = sub(toDouble(t.b), a), e2 = sub(toDouble(t.c), a);
    const Vector3d h = cross(dir, e2);
    const double det = dot(e1, h);
    if (std::abs(det) < 1e-12) return false;
    const Vector3d s = sub(p, a);
    const double u = dot(s, h) / det;
    if (u < 0 || u > 1) return false;
    const Vector3d q = cross(s, e1);
    const double v = dot(dir, q) / det;
    if (v < 0 || u + v > 1) return false;
    const double along = dot(e2, q) / det;
    const double start = 0.002 / std::sqrt(dot(dir, dir));
    return along > start && along < 1;
}

bool inShadow(const Vector3d& p, const std::vector<Caster>& casters) {
    const Vector3d light = toDouble(kLight);
    for (const Caster& c : casters) {
        // Far from the segment to the light, the caster cannot cross it.
        const Vector3d dir = sub(light, p);
        const double along = std::clamp(dot(sub(c.centre, p), dir) / dot(dir, dir), 0.0, 1.0);
        const Vector3d nearest{p[0] + along * dir[0], p[1] + along * dir[1], p[2] + along * dir[2]};
        const Vector3d gap = sub(c.centre, nearest);
        if (dot(gap, gap) > c.radius * c.radius) continue;
        for (const Triangle3& t : c.triangles) {
            if (crosses(p, light, t)) return true;
        }
    }
    return false;
}

// Edge: a point whose shadow changes when it moves a little towards the eye:
// a volume's side hugs the surface there (where a face grazes the light's
// rays), and the depth test may go either way.
enum class Seen : uint8_t { Lit, Shadowed, Sky, Edge };

Seen shadowAt(const Vector3d& p, const Vector3d& eye, const std::vector<Caster>& casters) {
    const Vector3d toEye = sub(eye, p);
    const double nudge = 1.0 / 500;
    const Vector3d nearer{p[0] + nudge * toEye[0], p[1] + nudge * toEye[1], p[2] + nudge * toEye[2]};
    const bool shadowed = inShadow(p, casters);
    if (inShadow(nearer, casters) != shadowed) return Seen::Edge;
    return shadowed ? Seen::Shadowed : Seen::Lit;
}

class ShadowWalk : public Gl3D {
protected:
    void SetUp() override {
        Gl3D::SetUp();
        if (contextMissing()) return;
        const float h = 400;
        buildObject(*engine, kFloor, {woundClockwiseFromOutside({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}}, {0, 1, 0}),
                                      woundClockwiseFromOutside({{-h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 1, 0})},
                    kFloorColour);
        casters = {
            caster(2, boxTriangles({-4, 0, -4}, {4, 30, 4}), 0x3C8CE0),                      // a pillar
            caster(3, boxTriangles({-2, 0, 22}, {2, 24, 26}), 0x50C878),                     // a thinner one
            caster(4, sphereTriangles({24, 20, -16}, 6, 8, 12), 0xD070A0),                   // a ball in the air
            caster(5, torusTriangles({-10, 14, -30}, 7, 2, 16, 8), 0x40B0B0),               // a ring
        };
        for (const Caster& c : casters) buildObject(*engine, c.slot, c.triangles, c.colour);
        engine->setCullMode(1);
    }

    // One frame as a program draws it; with shadows the casters are drawn
    // again in the shadow pass. The view's matrices are kept for the reference.
    std::vector<uint32_t> drawFrame(const Point3& eye, const Point3& target, bool shadows) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        engine->setCamera(eye[0], eye[1], eye[2], target[0], target[1], target[2]);
        Matrix4 view{}, projection{};
        glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
        glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
        viewProjection = multiply4(projection, view);
        engine->setLight(0, 0xFFFFFF, kLight[0], kLight[1], kLight[2], 0, 0, 0, 170, 0);
        engine->drawObject(kFloor, 0, 0, 0, 0);
        for (const Caster& c : casters) engine->drawObject(c.slot, 0, 0, 0, 0);
        if (shadows) {
            engine->setLight(-3, 0xFFFFFF, kLight[0], kLight[1], kLight[2], 0, 0, 0, 1, 0);
            for (const Caster& c : casters) engine->drawObject(c.slot, 0, 0, 0, 0);
            engine->setLight(-3, 0xFFFFFF, kLight[0], kLight[1], kLight[2], 0, 0, 0, 0, 0);
        } else {
            depth.resize(static_cast<size_t>(kWidth * kHeight));
            glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        }
        return wholeFrame();
    }

    // What each pixel of the last unshadowed frame shows, bottom row first.
    std::vector<Seen> reference(const Point3& eye) const {
        const Matrix4d back = inverse(viewProjection);
        std::vector<Seen> seen(depth.size());
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y * kWidth + x);
                if (depth[i] >= 1.0f) {
                    seen[i] = Seen::Sky;
                    continue;
                }
                const double ndc[4] = {(x + 0.5) / kWidth * 2 - 1, (y + 0.5) / kHeight * 2 - 1, depth[i] * 2.0 - 1, 1};
                double world[4] = {};
                for (int r = 0; r < 4; ++r) {
                    for (int c = 0; c < 4; ++c) world[r] += back[static_cast<size_t>(c * 4 + r)] * ndc[c];
                }
                const Vector3d p{world[0] / world[3], world[1] / world[3], world[2] / world[3]};
                seen[i] = shadowAt(p, toDouble(eye), casters);
            }
        }
        return seen;
    }

    std::vector<Caster> casters;
    std::vector<float> depth;
    Matrix4 viewProjection{};
};

bool halved(uint32_t shadowed, uint32_t plain) {
    for (int shift : {0, 8, 16}) {
        const int expected = static_cast<int>((plain >> shift) & 255) / 2;
        if (std::abs(static_cast<int>((shadowed >> shift) & 255) - expected) > 2) return false;
    }
    return true;
}

struct Tally {
    long checked[3] = {};  // pixels compared, by what the reference sees
    std::string firstWrong;
};

// The number of pixels that differ from the reference: shadowed ones must
// be the unshadowed frame's at half brightness, the others unchanged. Pixels
// next to a change of what the reference sees may go either way.
int compare(const std::vector<uint32_t>& plain, const std::vector<Seen>& seen, const std::vector<uint32_t>& shadowed,
            Tally& tally) {
    int wrong = 0;
    for (int y = 1; y + 1 < kHeight; ++y) {
        for (int x = 1; x + 1 < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y * kWidth + x);
            bool edge = seen[i] == Seen::Edge;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) edge |= seen[i + static_cast<size_t>(dy * kWidth + dx)] != seen[i];
            }
            if (edge) continue;
            const uint32_t want = plain[i] & 0xFFFFFF, got = shadowed[i] & 0xFFFFFF;
            tally.checked[static_cast<int>(seen[i])] += 1;
            if (seen[i] == Seen::Shadowed ? halved(got, want) : got == want) continue;
            if (wrong++ == 0) {
                tally.firstWrong = std::to_string(x) + "," + std::to_string(kHeight - 1 - y) + " seen as " +
                                   std::to_string(static_cast<int>(seen[i]));
            }
        }
    }
    return wrong;
}

TEST_F(ShadowWalk, EveryPixelMatchesTheReferenceWhereverTheEyeStands) {
    if (!glExtensions().depthClamp) GTEST_SKIP() << "no depth clamp: shadows are right only from outside the volumes";
    // Along a path that passes behind the pillar and under the ball's and
    // the ring's shadows, looking ahead, back towards the light and aside.
    const Point3 path[] = {{-30, 10, -8}, {-8, 10, -10}, {10, 8, -2}, {16, 10, 3}, {22, 6, -1},
                           {30, 12, -14}, {14, 5, 24}, {4, 3, -30}, {45, 10, 10}};
    const Point3 looks[] = {{1, 0, 0}, {-1, 0.1f, 0}, {0, -0.3f, 1}, {0.3f, -0.6f, -1}};
    int framesInShadow = 0;
    Tally tally;
    for (const Point3& eye : path) {
        const bool eyeInShadow = inShadow(toDouble(eye), casters);
        framesInShadow += eyeInShadow ? 1 : 0;
        for (const Point3& look : looks) {
            const Point3 target{eye[0] + 10 * look[0], eye[1] + 10 * look[1], eye[2] + 10 * look[2]};
            const std::string name = "walk_" + std::to_string(static_cast<int>(eye[0])) + "_" +
                                     std::to_string(static_cast<int>(eye[2])) + "_looking_" +
                                     std::to_string(&look - looks);
            SCOPED_TRACE(name + (eyeInShadow ? " (eye in a shadow)" : ""));
            const std::vector<uint32_t> plain = drawFrame(eye, target, false);
            const std::vector<Seen> seen = reference(eye);
            const std::vector<uint32_t> shadowed = drawFrame(eye, target, true);
            const int wrong = compare(plain, seen, shadowed, tally);
            EXPECT_EQ(wrong, 0) << "first at " << tally.firstWrong;
            if (wrong > 0 || (eyeInShadow && &look == looks)) saveFrame(name);
        }
    }
    EXPECT_GE(framesInShadow, 3) << "the walk passes through shadows";
    EXPECT_GT(tally.checked[static_cast<int>(Seen::Shadowed)], 100000);
    EXPECT_GT(tally.checked[static_cast<int>(Seen::Lit)], 100000);
    EXPECT_GT(tally.checked[static_cast<int>(Seen::Sky)], 10000);
}

}  // namespace
