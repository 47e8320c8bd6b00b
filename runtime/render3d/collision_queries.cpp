// render3d: collision queries over a frame's triangle list; matrices come
// from the caller, never from GL.
#include "runtime/render3d/collision_queries.h"

#include <algorithm>  // Required for: std::max, std::min
#include <cmath>      // Required for: std::sqrt, std::cos, std::sin, std::fabs

#include "runtime/render3d/render3d_tables.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The full inverse of an affine movement matrix (rotation, scaling and
// translation); false when its 3 x 3 part is singular.
bool affineInverse(const Matrix4& m, Matrix4& out) {
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], k = m[10];
    const double co00 = e * k - f * h, co01 = c * h - b * k, co02 = b * f - c * e;
    const double co10 = f * g - d * k, co11 = a * k - c * g, co12 = c * d - a * f;
    const double co20 = d * h - e * g, co21 = b * g - a * h, co22 = a * e - b * d;
    const double det = a * co00 + b * co10 + c * co20;
    if (det == 0 || !std::isfinite(det)) return false;
    const double r[3][3] = {{co00 / det, co01 / det, co02 / det},
                            {co10 / det, co11 / det, co12 / det},
                            {co20 / det, co21 / det, co22 / det}};
    const double t[3] = {m[12], m[13], m[14]};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) out[static_cast<size_t>(col * 4 + row)] = static_cast<float>(r[row][col]);
        out[static_cast<size_t>(12 + row)] =
            static_cast<float>(-(r[row][0] * t[0] + r[row][1] * t[1] + r[row][2] * t[2]));
        out[static_cast<size_t>(row * 4 + 3)] = 0;
    }
    out[15] = 1;
    return true;
}

Vec3f transformed(const Matrix4& m, Vec3f p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// A world-space vector from p mapped as the difference of two mapped points.
Vec3f transformedVector(const Matrix4& m, Vec3f p, Vec3f mappedP, Vec3f vector) {
    return transformed(m, p + vector) - mappedP;
}

// The frame a query can test, with the inverse of the movement matrix.
struct QueryFrame {
    const MeshFrame* frame = nullptr;
    Matrix4 inverse{};
    int32_t triangleCount = 0;  // whole triangles only
    Vec3f centre;
    float radius = 0;
};

bool usableFrame(const MeshObject& object, int32_t frame, const Matrix4& movement, QueryFrame& out) {
    if (frame < 0 || frame >= object.frames.count) return false;
    const MeshFrame& f = object.frames.data[frame];
    if (f.triangles.count < 3 || !affineInverse(movement, out.inverse)) return false;
    out.frame = &f;
    out.triangleCount = f.triangles.count / 3;
    out.centre = {f.boundCentre[0], f.boundCentre[1], f.boundCentre[2]};
    out.radius = f.boundRadius;
    return true;
}

void triangleAt(const QueryFrame& q, int32_t k, Vec3f (&t)[3]) {
    const MeshVertex* r = q.frame->triangles.data + 3 * k;
    for (int i = 0; i < 3; ++i) t[i] = {r[i].x, r[i].y, r[i].z};
}

// Index of the first record of the first triangle that test accepts; -1 for none.
template <class Test>
int32_t firstTriangle(const QueryFrame& q, Test test) {
    for (int32_t k = 0; k < q.triangleCount; ++k) {
        Vec3f t[3];
        triangleAt(q, k, t);
        if (test(t)) return 3 * k;
    }
    return -1;
}

// Whether the triangle lies wholly beyond one face of the axis-aligned box
// lo..hi: a few comparisons that spare most triangles the exact test.
bool outsideBox(const Vec3f (&t)[3], Vec3f lo, Vec3f hi) {
    return std::max({t[0].x, t[1].x, t[2].x}) < lo.x || std::min({t[0].x, t[1].x, t[2].x}) > hi.x ||
           std::max({t[0].y, t[1].y, t[2].y}) < lo.y || std::min({t[0].y, t[1].y, t[2].y}) > hi.y ||
           std::max({t[0].z, t[1].z, t[2].z}) < lo.z || std::min({t[0].z, t[1].z, t[2].z}) > hi.z;
}

void toWorld(const Matrix4& movement, const Vec3f (&t)[3], Vec3f (&out)[3]) {
    for (int i = 0; i < 3; ++i) out[i] = transformed(movement, t[i]);
}

// At least the most that the movement lengthens any vector (its largest
// singular value): Gershgorin's bound on the largest eigenvalue of M^T M and
// of M M^T, which share it. Exact for a scale and a turn in either order.
float largestStretch(const Matrix4& m) {
    const auto at = [&m](int row, int col) { return static_cast<double>(m[static_cast<size_t>(col * 4 + row)]); };
    double columns = 0, rows = 0;
    for (int i = 0; i < 3; ++i) {
        double columnSum = 0, rowSum = 0;
        for (int j = 0; j < 3; ++j) {
            double columnDot = 0, rowDot = 0;
            for (int k = 0; k < 3; ++k) {
                columnDot += at(k, i) * at(k, j);
                rowDot += at(i, k) * at(j, k);
            }
            columnSum += std::fabs(columnDot);
            rowSum += std::fabs(rowDot);
        }
        columns = std::max(columns, columnSum);
        rows = std::max(rows, rowSum);
    }
    return static_cast<float>(std::sqrt(std::min(columns, rows)));
}

// The frame's bounding sphere as the movement places it: its radius, and its
// centre in centre.
float worldBound(const QueryFrame& q, const Matrix4& movement, Vec3f& centre) {
    centre = transformed(movement, q.centre);
    return q.radius * largestStretch(movement);
}

// Half extents, along the object's axes, of the ellipsoid that a world-space
// sphere of this radius becomes in the object's space: the lengths of the
// inverse's rows times the radius.
Vec3f ellipsoidExtent(const Matrix4& inverse, float radius) {
    float e[3];
    for (size_t row = 0; row < 3; ++row) {
        const Vec3f r = {inverse[row], inverse[4 + row], inverse[8 + row]};
        e[row] = std::fabs(radius) * std::sqrt(lengthSquared(r));
    }
    return {e[0], e[1], e[2]};
}

// Distance from point p to the solid cone (vertex, unit axis, half-angle
// below 90 degrees); 0 inside.
float distanceToCone(Vec3f p, Vec3f vertex, Vec3f axis, float cosAngle, float sinAngle) {
    const Vec3f v = p - vertex;
    const float along = dot(axis, v);
    const float across = std::sqrt(lengthSquared(v - axis * along));
    if (along * cosAngle + across * sinAngle <= 0) return std::sqrt(lengthSquared(v));
    return std::max(0.0f, across * cosAngle - along * sinAngle);
}

}  // namespace

namespace collision_detail {
void setLastHitIndex(int32_t index) { render3DTables().lastHit = index; }
}  // namespace collision_detail

int32_t lastHitIndex() { return render3DTables().lastHit; }

int32_t lastHitFace() { return render3DTables().lastHit / 3; }

uint8_t boxHitsMesh(const MeshObject& object, int32_t frame, const Matrix4& movement, Vec3f centre, Vec3f a,
                    Vec3f b, Vec3f d) {
    render3DTables().lastHit = -1;
    QueryFrame q;
    if (!usableFrame(object, frame, movement, q)) return 0;
    // Any scale and turn keep a box a box, skewed at worst: it is tested exactly in the object's space.
    const Vec3f c = transformed(q.inverse, centre);
    const Vec3f a0 = transformedVector(q.inverse, centre, c, a);
    const Vec3f a1 = transformedVector(q.inverse, centre, c, b);
    const Vec3f a2 = transformedVector(q.inverse, centre, c, d);
    float boxReach = 0;  // the farthest corner from the box's centre
    for (float sa : {-1.0f, 1.0f}) {
        for (float sb : {-1.0f, 1.0f}) boxReach = std::max(boxReach, lengthSquared(a0 * sa + a1 * sb + a2));
    }
    const float reach = q.radius + std::sqrt(boxReach);
    if (reach * reach < lengthSquared(c - q.centre)) return 0;
    const Vec3f extent = {std::fabs(a0.x) + std::fabs(a1.x) + std::fabs(a2.x),
                          std::fabs(a0.y) + std::fabs(a1.y) + std::fabs(a2.y),
                          std::fabs(a0.z) + std::fabs(a1.z) + std::fabs(a2.z)};
    const Vec3f lo = c - extent, hi = c + extent;
    int32_t& lastHit = render3DTables().lastHit;
    lastHit = firstTriangle(q, [&](const Vec3f(&t)[3]) {
        return !outsideBox(t, lo, hi) && boxTriangleOverlap(c, a0, a1, a2, t);
    });
    return lastHit >= 0 ? 1 : 0;
}

uint8_t sphereHitsMesh(const MeshObject& object, int32_t frame, const Matrix4& movement, float radius,
                       Vec3f centre) {
    render3DTables().lastHit = -1;
    QueryFrame q;
    if (!usableFrame(object, frame, movement, q)) return 0;
    Vec3f boundCentre;
    const float reach = radius + worldBound(q, movement, boundCentre);
    if (reach * reach < lengthSquared(centre - boundCentre)) return 0;
    // An uneven scale makes the sphere an ellipsoid in the object's space, so
    // the triangles near it are tested where the movement places them.
    const MeshVertex& first = q.frame->triangles.data[0];
    if (lengthSquared(centre - transformed(movement, {first.x, first.y, first.z})) <= radius * radius) return 1;
    const Vec3f c = transformed(q.inverse, centre);
    const Vec3f extent = ellipsoidExtent(q.inverse, radius);
    const Vec3f lo = c - extent, hi = c + extent;
    int32_t& lastHit = render3DTables().lastHit;
    lastHit = firstTriangle(q, [&](const Vec3f(&t)[3]) {
        if (outsideBox(t, lo, hi)) return false;
        Vec3f world[3];
        toWorld(movement, t, world);
        return spherePolygonCollision(world, centre, 3, radius);
    });
    return lastHit >= 0 ? 1 : 0;
}

double rayDistanceToMesh(const MeshObject& object, int32_t frame, const Matrix4& movement, Vec3f origin,
                         Vec3f direction) {
    render3DTables().lastHit = -1;
    QueryFrame q;
    if (!usableFrame(object, frame, movement, q)) return 0.0;
    const Vec3f unit = normalised(direction);
    const Vec3f a = transformed(q.inverse, origin);
    const Vec3f b = transformed(q.inverse, origin + unit);
    float nearestFront = 0, nearestBehind = 0;
    int32_t frontHit = -1, behindHit = -1;
    for (int32_t k = 0; k < q.triangleCount; ++k) {
        Vec3f t[3];
        triangleAt(q, k, t);
        const float distance = rayTriangleDistance(t, a, b);
        if (distance > 0 && (nearestFront == 0 || distance < nearestFront)) {
            nearestFront = distance;
            frontHit = 3 * k;
        } else if (distance < 0 && (nearestBehind == 0 || distance > nearestBehind)) {
            nearestBehind = distance;
            behindHit = 3 * k;
        }
    }
    render3DTables().lastHit = nearestFront != 0 ? frontHit : behindHit;
    return nearestFront != 0 ? nearestFront : nearestBehind;
}

double coneHitsMesh(const MeshObject& object, int32_t frame, const Matrix4& movement, Vec3f apex,
                    Vec3f direction, float halfAngleDegrees) {
    QueryFrame q;
    if (!usableFrame(object, frame, movement, q)) return 0.0;
    // An uneven scale would change the cone's shape in the object's space:
    // it meets the triangles where the movement places them.
    const Vec3f axis = normalised(direction);
    const float angle = halfAngleDegrees * kDegreesToRadians;
    const float cosAngle = std::cos(angle), sinAngle = std::sin(angle);
    Vec3f boundCentre;
    const float boundRadius = worldBound(q, movement, boundCentre);
    if (cosAngle > 0 && distanceToCone(boundCentre, apex, axis, cosAngle, sinAngle) > boundRadius) return 0.0;
    const auto inCone = [&](const Vec3f(&t)[3]) {
        Vec3f world[3];
        toWorld(movement, t, world);
        return coneTriangleOverlap(axis, apex, cosAngle, world);
    };
    return firstTriangle(q, inCone) >= 0 ? 1.0 : 0.0;
}

uint8_t sphereHitsBox(const Matrix4& movement, Vec3f centre, float radius, float hx, float hy, float hz) {
    Matrix4 inverse{};
    if (!affineInverse(movement, inverse)) return 0;
    const Vec3f c = transformed(inverse, centre);
    if (std::fabs(c.x) <= hx && std::fabs(c.y) <= hy && std::fabs(c.z) <= hz) return 1;
    // Outside, the sphere reaches the box when it reaches one of its faces as
    // the movement places them (parallelograms under any scale and turn); a
    // sphere that just touches one reaches the box.
    Vec3f corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i] = transformed(movement, {(i & 1) != 0 ? hx : -hx, (i & 2) != 0 ? hy : -hy, (i & 4) != 0 ? hz : -hz});
    }
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& face : kFaces) {
        const Vec3f polygon[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        if (spherePolygonCollision(polygon, centre, 4, radius, Touching::Hits)) return 1;
    }
    return 0;
}
