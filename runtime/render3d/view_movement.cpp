// render3d: the 3D view of the engine: projection with its viewport and
// default GL state, the camera, the movement stack that places objects, and
// the frustum planes with their sphere test. GL only for the matrix stacks
// and fixed state; the render object gives the viewport.
#include <GL/gl.h>  // Required for: the matrix stacks and fixed-function state

#include <cmath>  // Required for: std::tan, std::sqrt, std::isfinite

#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render3d/rainbows_3d.h"

namespace {

// Multiplies the half-height of an orthographic view, so a field of view of -60 with near 1 gives
// a half-height of about 57.7 instead of 0.577.
constexpr float kPi = 3.14159265358979f;
constexpr float kMaxFovTangentAngle = 1.553343f;  // 89 degrees
// Degrees added to the field of view for fovTangent, giving a wider cone than the one drawn.
constexpr float kOutlineFovMargin = 5.0f;
// A general rotation axis this short or shorter has no usable direction, so its rotation is
// skipped.
constexpr float kSkippedAxisLength = 0.0001f;
constexpr float kOrthographicScale = 100.0f;
// With GL_GREATER, fragments whose alpha is 0.05 or less are discarded.
constexpr float kAlphaTestThreshold = 0.05f;

using Vec3 = std::array<float, 3>;

// Right-handed cross product, used by lookAt to build the camera's side and up vectors.
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Used unnormalised when its length is 0.
Vec3 normalisedUnlessZero(const Vec3& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0f) return v;
    return {v[0] / length, v[1] / length, v[2] / length};
}

// The rotation of one record entry: an axis along x, y or z alone turns
// about that axis (reversed when negative) whatever its length; any other
// axis is normalised, and skipped when it is too short to have a direction.
bool rotationOf(const MovementRotation& r, Matrix4& out) {
    const float x = r.axisX, y = r.axisY, z = r.axisZ;
    // An axis with exactly one non-zero component keeps only its sign: (0, -3, 0) turns about (0,
    // -1, 0) by the full angle.
    if (x != 0.0f && y == 0.0f && z == 0.0f) {
        out = rotation4(r.angle, x < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f);
    } else if (x == 0.0f && y != 0.0f && z == 0.0f) {
        out = rotation4(r.angle, 0.0f, y < 0.0f ? -1.0f : 1.0f, 0.0f);
    } else if (x == 0.0f && y == 0.0f && z != 0.0f) {
        out = rotation4(r.angle, 0.0f, 0.0f, z < 0.0f ? -1.0f : 1.0f);
    } else {
        const float length = std::sqrt(x * x + y * y + z * z);
        // For example, (0.00005, 0.00005, 0) has a length of about 0.00007, so false is returned
        // and update() leaves the matrix as it is.
        if (length <= kSkippedAxisLength) return false;
        out = rotation4(r.angle, x / length, y / length, z / length);
    }
    return true;
}

// glGetFloatv fills the 16 floats in OpenGL's column-major order.
Matrix4 readMatrix(GLenum which) {
    Matrix4 m{};
    glGetFloatv(which, m.data());
    return m;
}

// The default state of every 3D frame.
void setFixed3DState(float globalAlpha) {
    // Only the model-view matrix is reset here; the projection loaded by the caller is kept.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, kAlphaTestThreshold);
    glColor4f(1.0f, 1.0f, 1.0f, globalAlpha);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    for (GLenum off : {GL_FOG, GL_LINE_SMOOTH, GL_POINT_SMOOTH, GL_POLYGON_SMOOTH, GL_POLYGON_OFFSET_POINT,
                       GL_AUTO_NORMAL}) {
        glDisable(off);
    }
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DITHER);
}

}  // namespace

// [SECTION] Movement records

void MovementRecord::resetToIdentity() {
    scale[0] = scale[1] = scale[2] = 1.0f;
    translation[0] = translation[1] = translation[2] = 0.0f;
    queuedCount = 0;
    rotationCount = 0;
    matrix = kIdentity4;
    // Marks the identity matrix as current, so update() returns at once until something clears
    // valid.
    valid = 1;
}

void MovementRecord::update() {
    if (valid == 1) return;
    // Multiplies into the matrix in a fixed order: queued matrices as they were queued, then
    // translation, then rotations from the last recorded to the first, then scale. An identity
    // translation or scale costs no multiply.
    for (int32_t i = 0; i < queuedCount; ++i) matrix = multiply4(matrix, queued[static_cast<size_t>(i)]);
    if (translation[0] != 0.0f || translation[1] != 0.0f || translation[2] != 0.0f) {
        matrix = multiply4(matrix, translation4(translation[0], translation[1], translation[2]));
    }
    for (int32_t i = rotationCount - 1; i >= 0; --i) {
        Matrix4 r;
        if (rotationOf(rotations[static_cast<size_t>(i)], r)) matrix = multiply4(matrix, r);
    }
    if (scale[0] != 1.0f || scale[1] != 1.0f || scale[2] != 1.0f) {
        matrix = multiply4(matrix, scaling4(scale[0], scale[1], scale[2]));
    }
    valid = 1;
}

// [SECTION] Movement stack

void Rainbows3D::updateMovementMatrix() { currentMovement().update(); }

void Rainbows3D::applyMovementMatrix() {
    if (renderer != nullptr) renderer->beginRawGl(OpenGLRainbows::RawGl::changesState);
    updateMovementMatrix();
    // Multiplies whichever GL matrix mode is current by the level's matrix.
    glMultMatrixf(currentMovement().matrix.data());
}

void Rainbows3D::resetMovementStack() {
    movementLevel = 0;
    movement[0].resetToIdentity();
}

MovementRecord& Rainbows3D::startPlacement() {
    MovementRecord& record = currentMovement();
    // A placement starts from the parent level's matrix, or identity at level 0. Rotations and
    // queued matrices are cleared, but translation and scale are kept, so setting the position
    // leaves an earlier scale in force.
    record.matrix = movementLevel > 0 ? movement[static_cast<size_t>(movementLevel - 1)].matrix : kIdentity4;
    record.rotationCount = 0;
    record.queuedCount = 0;
    record.valid = 0;
    return record;
}

void Rainbows3D::setMovementPosition(float x, float y, float z) {
    float* t = startPlacement().translation;
    t[0] = x, t[1] = y, t[2] = z;
}

void Rainbows3D::setMovementScale(float x, float y, float z) {
    float* s = startPlacement().scale;
    s[0] = x, s[1] = y, s[2] = z;
}

void Rainbows3D::rotateMovement(float angleDegrees, float x, float y, float z) {
    MovementRecord& record = currentMovement();
    record.valid = 0;
    // valid is cleared even when the rotation is dropped for lack of room.
    if (record.rotationCount >= kMovementRotations) return;
    record.rotations[static_cast<size_t>(record.rotationCount++)] = {angleDegrees, x, y, z};
}

void Rainbows3D::queueMovementMatrix(const Matrix4& m) {
    MovementRecord& record = currentMovement();
    // A full queue drops the matrix and leaves valid as it was.
    if (record.queuedCount >= kMovementQueued) return;
    record.queued[static_cast<size_t>(record.queuedCount++)] = m;
    record.valid = 0;
}

void Rainbows3D::pushMovement() {
    // The current level is brought up to date first, so the child copies a composed matrix.
    updateMovementMatrix();
    // At the deepest level the push is ignored and the current record stays in use.
    if (movementLevel >= kMovementLevels - 1) return;
    const Matrix4 parent = currentMovement().matrix;
    ++movementLevel;
    MovementRecord& record = currentMovement();
    record.resetToIdentity();
    // The child starts valid and equal to its parent until a placement or rotation changes it.
    record.matrix = parent;
}

void Rainbows3D::popMovement() {
    // A pop at level 0 resets that level instead of going below it.
    if (movementLevel == 0) {
        movement[0].resetToIdentity();
    } else {
        --movementLevel;
    }
}

// [SECTION] Camera and frustum

void Rainbows3D::setCameraUp(float x, float y, float z) {
    cameraUp[0] = x;
    cameraUp[1] = y;
    cameraUp[2] = z;
}

void Rainbows3D::lookAt(const float eyePoint[3], const float targetPoint[3], const float up[3]) {
    if (renderer != nullptr) renderer->beginRawGl(OpenGLRainbows::RawGl::changesState);
    // f points from target to eye, so the view looks along -f. For eye (0,0,0), target (0,0,-1)
    // and up (0,1,0), f = (0,0,1), s = (1,0,0) and u = (0,1,0), which gives the identity. An up
    // parallel to f leaves s and u zero.
    const Vec3 f = normalisedUnlessZero(
        {eyePoint[0] - targetPoint[0], eyePoint[1] - targetPoint[1], eyePoint[2] - targetPoint[2]});
    const Vec3 s = normalisedUnlessZero(cross({up[0], up[1], up[2]}, f));
    const Vec3 u = normalisedUnlessZero(cross(f, s));
    // Given column by column, so s, u and f become the rows of the rotation.
    const Matrix4 m = {s[0], u[0], f[0], 0, s[1], u[1], f[1], 0, s[2], u[2], f[2], 0, 0, 0, 0, 1};
    glLoadIdentity();
    glMultMatrixf(m.data());
    glTranslatef(-eyePoint[0], -eyePoint[1], -eyePoint[2]);
}

void Rainbows3D::setCamera(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ) {
    eye[0] = eyeX;
    eye[1] = eyeY;
    eye[2] = eyeZ;
    target[0] = targetX;
    target[1] = targetY;
    target[2] = targetZ;
    // The planes are read from the GL matrices, so they must be updated after lookAt.
    lookAt(eye, target, cameraUp);
    viewMatrix = readMatrix(GL_MODELVIEW_MATRIX);
    resetMovementStack();
    updateFrustumPlanes();
}

void Rainbows3D::updateFrustumPlanes() {
    // Plane p is row 3 of projection x model-view plus sign x row `row`.
    struct PlaneRow {
        int row;
        float sign;
    };
    // In order: right, left, bottom, top, far and near, the standard extraction of clip planes.
    constexpr PlaneRow kPlanes[6] = {{0, -1}, {0, 1}, {1, 1}, {1, -1}, {2, -1}, {2, 1}};
    const Matrix4 q = multiply4(readMatrix(GL_PROJECTION_MATRIX), readMatrix(GL_MODELVIEW_MATRIX));
    for (size_t p = 0; p < 6; ++p) {
        float v[4];
        for (int k = 0; k < 4; ++k) v[k] = q[k * 4 + 3] + kPlanes[p].sign * q[k * 4 + kPlanes[p].row];
        // Dividing by the normal's length makes each plane's value a signed distance, which can
        // then be compared with a radius.
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        frustumPlanes[p] = {v[0] / length, v[1] / length, v[2] / length, v[3] / length};
    }
}

uint32_t Rainbows3D::sphereInFrustum(float x, float y, float z, float radius) const {
    for (const FrustumPlane& p : frustumPlanes) {
        // A sphere is outside only when its centre lies more than radius behind some plane. For
        // the plane (1,0,0,0), a centre at x = -3 with radius 2 is culled; with radius 4 it is
        // kept.
        if (p.a * x + p.b * y + p.c * z + p.d < -radius) return 0;
    }
    return 1;
}

// [SECTION] Projection

bool Rainbows3D::setProjection(float nearDistance, float farDistance, float fovDegrees) {
    // Equal near and far distances would make glFrustum or glOrtho divide by zero. On any false
    // return, no state has been changed.
    if (renderer == nullptr || renderer->view().height() <= 0 || nearDistance == farDistance) return false;
    // h is the half-height at the near plane: a field of view of 60 with near 1 gives tan(30°) =
    // 0.577. A field of view of 0 gives h = 0 and is refused below.
    const float h = fovDegrees <= 0.0f ? std::tan(-fovDegrees * kPi / 360.0f) * nearDistance * kOrthographicScale
                                       : std::tan(fovDegrees * kPi / 360.0f) * nearDistance;
    if (h == 0.0f || !std::isfinite(h)) return false;

    setShadowPass(0);
    // Uses the full angle plus the margin, capped at 89°: 60 gives tan 65° ≈ 2.14, and 90 gives
    // tan 89° ≈ 57.3.
    fovTangent = fovDegrees + kOutlineFovMargin <= 89.0f ? std::tan((fovDegrees + kOutlineFovMargin) * kPi / 180.0f)
                                                         : std::tan(kMaxFovTangentAngle);
    setCameraUp(0.0f, 1.0f, 0.0f);
    nearPlane = nearDistance;
    farPlane = farDistance;

    OpenGLRainbows& r = *renderer;
    const RenderView& view = r.view();
    const double aspect = static_cast<double>(view.width()) / view.height();
    const int32_t vx = view.x(), vy = view.y(), vw = view.width(), vh = view.height();
    // A portrait view is rotated only when drawing to the window, not to a render target.
    if (!view.portrait() || r.targets().current() != -1) {
        // GL counts y from the bottom: a target height of 600 with a view at y 100 and height 200
        // gives 300.
        glViewport(vx, r.drawTargetHeight() - vh - vy, vw, vh);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
    } else {
        // Portrait swaps the viewport's width and height, then turns the projection -90° about z.
        glViewport(r.window().width() - vy - vh - 1, r.window().height() - vw - vx, vh, vw);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glRotatef(-90.0f, 0.0f, 0.0f, 1.0f);
    }
    if (fovDegrees <= 0.0f) {
        glOrtho(-aspect * h, aspect * h, -h, h, nearDistance, farDistance);
        // An orthographic view has no cone, so the widest tangent is used.
        fovTangent = std::tan(kMaxFovTangentAngle);
    } else {
        glFrustum(-aspect * h, aspect * h, -h, h, nearDistance, farDistance);
    }

    r.beginRawGl(OpenGLRainbows::RawGl::usesDepth);
    setFixed3DState(view.globalAlpha());
    viewMatrix = readMatrix(GL_MODELVIEW_MATRIX);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);

    sphereMap = 0;
    specialLightOn = 0;
    resetMovementStack();
    cullMode = 0;
    // Overrides the face culling turned on by setFixed3DState, matching cullMode 0.
    glDisable(GL_CULL_FACE);
    textureOffsetU = 0.0f;
    textureOffsetV = 0.0f;
    r.bindSprite(-1, -1, false);

    // The default camera sits at the origin, looking down -z with up along +y, which gives an
    // identity view.
    eye[0] = eye[1] = eye[2] = 0.0f;
    target[0] = target[1] = 0.0f;
    target[2] = -1.0f;
    lookAt(eye, target, cameraUp);
    viewMatrix = readMatrix(GL_MODELVIEW_MATRIX);
    resetMovementStack();
    updateFrustumPlanes();
    return true;
}
