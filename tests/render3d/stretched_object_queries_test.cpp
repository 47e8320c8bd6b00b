// Sphere, box and cone queries against a 2 x 2 x 2 cube placed by movements
// that stretch, flatten and turn it: the answers come from the geometry of
// the cube as the movement draws it, whatever the query does inside.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/render3d/collision_queries.h"

namespace {

constexpr float kDegrees = 57.29578f;

Vec3f axisVector(int axis, float length) {
    Vec3f v;
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = length;
    return v;
}

Vec3f placed(const Matrix4& m, Vec3f p) {
    const float in[3] = {p.x, p.y, p.z};
    const std::array<float, 3> out = transformPoint4(m, in);
    return {out[0], out[1], out[2]};
}

// Column `axis` of the movement: where it takes the object's unit vector.
Vec3f column(const Matrix4& m, int axis) {
    const auto c = static_cast<size_t>(axis * 4);
    return {m[c], m[c + 1], m[c + 2]};
}

// The cube -1..1 on every axis as 12 triangles; bounding sphere at the origin.
MeshObject cube() {
    MeshObject object;
    object.frames.append(MeshFrame());
    MeshFrame& frame = object.frames[0];
    const auto add = [&frame](Vec3f p) {
        MeshVertex v;
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        frame.triangles.append(v);
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            const Vec3f n = axisVector(axis, side);
            const Vec3f u = axisVector((axis + 1) % 3, 1), v = axisVector((axis + 2) % 3, 1);
            const Vec3f corners[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
            for (int i : {0, 1, 2, 0, 2, 3}) add(corners[i]);
        }
    }
    frame.boundRadius = std::sqrt(3.0f);
    return object;
}

struct Movement {
    std::string name;
    Matrix4 matrix;
    bool rightAngled;  // the drawn cube's faces meet at right angles
};

std::vector<Movement> movements() {
    const Matrix4 there = translation4(5, -3, 2);
    const auto at = [&there](const Matrix4& m) { return multiply4(there, m); };
    return {
        {"even", at(scaling4(2, 2, 2)), true},
        {"stretched along x", at(scaling4(10, 1, 1)), true},
        {"flattened along y", at(scaling4(1, 0.1f, 1)), true},
        {"uneven on every axis", at(scaling4(3, 0.2f, 1.5f)), true},
        // The engine's order: the scale along the object's axes, then the turn.
        {"stretched, then turned", at(multiply4(rotation4(30, 0, 0, 1), scaling4(10, 1, 1))), true},
        {"unevenly scaled, then turned aslant",
         at(multiply4(rotation4(50, 0.48f, 0.6f, 0.64f), scaling4(4, 0.5f, 2))), true},
        // Turned first, then stretched along the world's x: a skewed box.
        {"turned, then stretched", at(multiply4(scaling4(10, 1, 1), rotation4(30, 0, 0, 1))), false},
    };
}

// One face of the drawn cube: its centre and unit outward normal.
struct Face {
    int axis;
    float side;
    Vec3f centre, normal;
};

Face faceOf(const Matrix4& m, int axis, float side) {
    const Vec3f centre = placed(m, axisVector(axis, side));
    Vec3f normal = normalised(cross(column(m, (axis + 1) % 3), column(m, (axis + 2) % 3)));
    if (dot(normal, centre - placed(m, {})) < 0) normal = normal * -1.0f;
    return {axis, side, centre, normal};
}

std::vector<Face> faces(const Matrix4& m) {
    return {faceOf(m, 0, 1), faceOf(m, 0, -1), faceOf(m, 1, 1), faceOf(m, 2, -1)};
}

std::string where(const Movement& movement, const Face& face, float gap) {
    return movement.name + ", face " + std::string(face.side > 0 ? "+" : "-") + "xyz"[face.axis] + ", gap " +
           std::to_string(gap);
}

// A sphere whose centre lies on a face's outward normal through the face's
// centre is nearest that centre: it reaches the cube when the gap between
// its surface and the face is negative.
TEST(StretchedObjectQueries, SpheresReachTheCubeAsDrawn) {
    const MeshObject object = cube();
    constexpr float kRadius = 0.6f;
    // Just touching, just clear, and the gaps at which a stretched box once
    // answered hits.
    const float gaps[] = {-0.01f, 0.01f, 0.9f, 3.4f, 4.9f};
    for (const Movement& movement : movements()) {
        for (const Face& face : faces(movement.matrix)) {
            for (float gap : gaps) {
                SCOPED_TRACE(where(movement, face, gap));
                const Vec3f centre = face.centre + face.normal * (kRadius + gap);
                const uint8_t hit = gap < 0 ? 1 : 0;
                EXPECT_EQ(sphereHitsMesh(object, 0, movement.matrix, kRadius, centre), hit);
                EXPECT_EQ(lastHitIndex() >= 0, hit != 0);
                EXPECT_EQ(sphereHitsBox(movement.matrix, centre, kRadius, 1, 1, 1), hit) << "the same box, unmeshed";
            }
        }
        SCOPED_TRACE(movement.name);
        EXPECT_EQ(sphereHitsBox(movement.matrix, placed(movement.matrix, {0.5f, -0.9f, 0.3f}), 0.01f, 1, 1, 1), 1)
            << "a sphere within the box";
    }
}

// An upright box of half size h before a face: its corner or side nearest the
// face lies h (|n.x| + |n.y| + |n.z|) from its centre along the normal.
TEST(StretchedObjectQueries, BoxesReachTheCubeAsDrawn) {
    const MeshObject object = cube();
    constexpr float kHalf = 0.2f;
    for (const Movement& movement : movements()) {
        for (const Face& face : faces(movement.matrix)) {
            const Vec3f n = face.normal;
            const float reach = kHalf * (std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z));
            for (float gap : {-0.01f, 0.01f, 0.9f}) {
                SCOPED_TRACE(where(movement, face, gap));
                const Vec3f centre = face.centre + face.normal * (reach + gap);
                const Vec3f a = {kHalf, 0, 0}, b = {0, kHalf, 0}, d = {0, 0, kHalf};
                EXPECT_EQ(boxHitsMesh(object, 0, movement.matrix, centre, a, b, d), gap < 0 ? 1 : 0);
            }
        }
    }
}

// A cone whose apex stands height H over a face's centre and whose axis runs
// along the face, length L to its edge: its lowest line falls to the face's
// plane at H / tan(angle) along the axis, so it reaches the face when the
// half-angle passes atan(H / L). The faces meet at right angles, so beyond
// the edge nothing of the cube lies above that plane's level.
TEST(StretchedObjectQueries, ConesReachTheCubeAsDrawn) {
    const MeshObject object = cube();
    constexpr float kHeight = 0.5f;
    for (const Movement& movement : movements()) {
        if (!movement.rightAngled) continue;
        for (const Face& face : faces(movement.matrix)) {
            for (int along : {(face.axis + 1) % 3, (face.axis + 2) % 3}) {
                const Vec3f edge = column(movement.matrix, along);
                const float length = std::sqrt(lengthSquared(edge));
                const float touching = std::atan(kHeight / length) * kDegrees;
                const Vec3f apex = face.centre + face.normal * kHeight;
                for (float margin : {0.3f, -0.3f}) {
                    SCOPED_TRACE(where(movement, face, -margin) + ", along " + "xyz"[along]);
                    EXPECT_EQ(coneHitsMesh(object, 0, movement.matrix, apex, edge, touching + margin),
                              margin > 0 ? 1.0 : 0.0);
                }
            }
        }
    }
}

// The query a game makes of its walls: one cube stretched 10 times along x,
// a sphere of radius 0.6 walked towards its end and along its side.
TEST(StretchedObjectQueries, AWallOfOneStretchedCubeStopsASphereAtItsSurface) {
    const MeshObject object = cube();
    const Matrix4 wall = scaling4(10, 1, 1);
    struct Case {
        Vec3f centre;
        uint8_t hit;
    };
    const Case cases[] = {
        {{11.5f, 0, 0}, 0},       // 0.9 clear of the end
        {{10.59f, 0, 0}, 1},      // touching the end
        {{-10.61f, 0, 0}, 0},     // just clear of the other end
        {{9.5f, 1.59f, 0}, 1},    // touching the side near the end
        {{9.5f, 1.61f, 0}, 0},
        {{10.4f, 1.4f, 0}, 1},    // by the end's top edge: 0.566 from it
        {{10.45f, 1.45f, 0}, 0},  // 0.636 from it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.centre.x) + ", " + std::to_string(c.centre.y));
        EXPECT_EQ(sphereHitsMesh(object, 0, wall, 0.6f, c.centre), c.hit);
        EXPECT_EQ(sphereHitsBox(wall, c.centre, 0.6f, 1, 1, 1), c.hit);
    }
}

}  // namespace
