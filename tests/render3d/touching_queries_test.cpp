// Queries at their very edge: a sphere or a cone that just touches a box of
// half sizes (3, 1, 1), placed by movements whose numbers all stay exact in
// binary (quarter and half turns, mirrors, axis swaps, exact scales,
// translations). Touching answers the same under every such movement, and a
// shape a hair further out misses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/render3d/collision_queries.h"

namespace {

constexpr Vec3f kHalf = {3, 1, 1};
constexpr float kRadius = 0.5f;
constexpr float kHair = 1.0f / 1024;  // exact in binary, as every sum with it below

float& part(Vec3f& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float component(Vec3f v, int axis) { return part(v, axis); }

// A movement as the images of the three unit vectors, then a translation.
Matrix4 movement(Vec3f x, Vec3f y, Vec3f z, Vec3f at) {
    return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, at.x, at.y, at.z, 1};
}

struct Movement {
    std::string name;
    Matrix4 matrix;
};

std::vector<Movement> exactMovements() {
    const Vec3f x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1}, none = {};
    return {
        {"none", movement(x, y, z, none)},
        {"moved", movement(x, y, z, {10, -3, 2.5f})},
        {"a quarter turn about z, moved to x = 10", movement(y, x * -1, z, {10, 0, 0})},
        {"a quarter turn about x", movement(x, z, y * -1, {0, 7, 0})},
        {"a half turn about y", movement(x * -1, y, z * -1, {-4, 0, 1})},
        {"mirrored in x", movement(x * -1, y, z, {2, 2, 2})},
        {"x and y swapped", movement(y, x, z, {0, 0, -6})},
        {"axes in a cycle", movement(y, z, x, {1, 1, 1})},
        {"scaled by 2, 0.5 and 3", movement(x * 2, y * 0.5f, z * 3, {0, -1, 0})},
        {"scaled, then a quarter turn", movement(y * 4, x * -0.5f, z * 2, {8, 0, 0})},
        {"mirrored, swapped and scaled by 3", movement(z * -3, y * 3, x * 3, {-2, 5, 0.25f})},
    };
}

Vec3f placed(const Matrix4& m, Vec3f p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// A point of the box's surface and its outward unit normal in the box's own
// space: the middle of a face, the middle of one of its edges, one of its
// corners.
struct SurfacePoint {
    std::string name;
    Vec3f point;
    int axis;
    float side;
};

std::vector<SurfacePoint> surfacePoints() {
    std::vector<SurfacePoint> points;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const std::string face = std::string(side > 0 ? "+" : "-") + "xyz"[axis];
            Vec3f middle;
            part(middle, axis) = side * component(kHalf, axis);
            Vec3f edge = middle, corner = middle;
            part(edge, u) = component(kHalf, u);
            part(corner, u) = -component(kHalf, u);
            part(corner, v) = component(kHalf, v);
            points.push_back({"middle of face " + face, middle, axis, side});
            points.push_back({"edge of face " + face, edge, axis, side});
            points.push_back({"corner of face " + face, corner, axis, side});
        }
    }
    return points;
}

// Where the movement takes a surface point, and its outward unit normal
// there: an exact movement keeps the box's faces square to the world's axes.
void placedOnSurface(const Matrix4& m, const SurfacePoint& s, Vec3f& point, Vec3f& normal) {
    point = placed(m, s.point);
    const auto column = static_cast<size_t>(4 * s.axis);
    const Vec3f image = {m[column], m[column + 1], m[column + 2]};
    normal = image * (s.side / std::sqrt(lengthSquared(image)));
}

// The box as 12 triangles, each face split along a diagonal.
MeshObject boxMesh() {
    MeshObject object;
    object.frames.append(MeshFrame());
    MeshFrame& frame = object.frames[0];
    const auto corner = [](int i) {
        return Vec3f{(i & 1) != 0 ? kHalf.x : -kHalf.x, (i & 2) != 0 ? kHalf.y : -kHalf.y,
                     (i & 4) != 0 ? kHalf.z : -kHalf.z};
    };
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& face : kFaces) {
        for (int i : {0, 1, 2, 0, 2, 3}) {
            const Vec3f p = corner(face[i]);
            MeshVertex v;
            v.x = p.x;
            v.y = p.y;
            v.z = p.z;
            frame.triangles.append(v);
        }
    }
    frame.boundRadius = 4;  // holds every corner
    return object;
}

// The case in numbers: the box turned a quarter about z and moved to
// x = 10 lies along world y, its end at y = 3.
TEST(TouchingQueries, ASphereJustTouchingATurnedBoxHitsIt) {
    const Matrix4 turned = exactMovements()[2].matrix;
    EXPECT_EQ(sphereHitsBox(turned, {10, 3.5f, 0}, kRadius, kHalf.x, kHalf.y, kHalf.z), 1);
    EXPECT_EQ(sphereHitsBox(turned, {10, 4, 0}, kRadius, kHalf.x, kHalf.y, kHalf.z), 0);
}

// The box as the sphere-box query takes it: a solid, so touching counts.
TEST(TouchingQueries, SpheresTouchingABoxHitItUnderEveryExactMovement) {
    struct Gap {
        float gap;
        uint8_t hit;
    };
    const Gap gaps[] = {{-kHair, 1}, {0, 1}, {kHair, 0}, {kRadius, 0}};
    for (const Movement& m : exactMovements()) {
        for (const SurfacePoint& s : surfacePoints()) {
            Vec3f point, normal;
            placedOnSurface(m.matrix, s, point, normal);
            for (const Gap& g : gaps) {
                SCOPED_TRACE(m.name + ", " + s.name + ", gap " + std::to_string(g.gap));
                const Vec3f centre = point + normal * (kRadius + g.gap);
                EXPECT_EQ(sphereHitsBox(m.matrix, centre, kRadius, kHalf.x, kHalf.y, kHalf.z), g.hit);
            }
        }
    }
}

// The same box as a mesh: a sphere that just touches a triangle stays apart
// from it, unless it holds the frame's first corner. Whichever it is, an
// exact movement changes nothing: the answer is the one of the box unmoved.
TEST(TouchingQueries, SpheresTouchingAMeshAnswerAsUnmovedUnderEveryExactMovement) {
    const MeshObject box = boxMesh();
    const Matrix4 unmoved = exactMovements()[0].matrix;
    for (const SurfacePoint& s : surfacePoints()) {
        Vec3f point, normal;
        placedOnSurface(unmoved, s, point, normal);
        const uint8_t touching = sphereHitsMesh(box, 0, unmoved, kRadius, point + normal * kRadius);
        if (s.name.starts_with("middle")) {
            EXPECT_EQ(touching, 0) << s.name;
        }
        for (const Movement& m : exactMovements()) {
            placedOnSurface(m.matrix, s, point, normal);
            SCOPED_TRACE(m.name + ", " + s.name);
            EXPECT_EQ(sphereHitsMesh(box, 0, m.matrix, kRadius, point + normal * (kRadius - kHair)), 1);
            EXPECT_EQ(sphereHitsMesh(box, 0, m.matrix, kRadius, point + normal * kRadius), touching);
            EXPECT_EQ(sphereHitsMesh(box, 0, m.matrix, kRadius, point + normal * (kRadius + kHair)), 0);
        }
    }
}

// A cone whose apex lies on the surface, opening away from it, meets the box
// at its apex alone; lifted a hair it misses, sunk a hair it hits.
TEST(TouchingQueries, AConeWhoseApexTouchesAMeshHitsItUnderEveryExactMovement) {
    const MeshObject box = boxMesh();
    struct Lift {
        float lift;
        double hit;
    };
    for (const Movement& m : exactMovements()) {
        for (const SurfacePoint& s : surfacePoints()) {
            Vec3f point, normal;
            placedOnSurface(m.matrix, s, point, normal);
            for (const Lift& l : {Lift{-kHair, 1.0}, Lift{0, 1.0}, Lift{kHair, 0.0}}) {
                SCOPED_TRACE(m.name + ", " + s.name + ", lifted " + std::to_string(l.lift));
                EXPECT_EQ(coneHitsMesh(box, 0, m.matrix, point + normal * l.lift, normal, 30), l.hit);
            }
        }
    }
}

}  // namespace
