// render3d: the 3D commands on object slots: building, loading, saving and
// drawing objects, and reading their faces. Object numbers outside 0..4095
// do nothing and answer 0.
#include <algorithm>  // Required for: std::clamp
#include <vector>     // Required for: the ramp bytes

#include "runtime/core/error_slot.h"
#include "runtime/core/runtime_state.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render3d/command_args_3d.h"
#include "runtime/render3d/commands_3d.h"
#include "runtime/render3d/ddd_file.h"
#include "runtime/render3d/engine_3d.h"
#include "runtime/render3d/rainbows_3d.h"
#include "runtime/render3d/render3d_tables.h"
#include "runtime/render3d/resolved_resource.h"

namespace {

// Each face read by getFace3D is three rows (one per corner) of nine values: position, normal,
// texture coordinates and the group key, in the order putCorner writes them.
constexpr int32_t kFaceCorners = 3;
constexpr int32_t kFaceValues = 9;
// loadObject3D rejects a longer path before trying to resolve it.
constexpr uint32_t kLongestLoadName = 1024;
// The primitive kind that builderBeginObject and builderStartPrimitive are given.
constexpr int32_t kStripPrimitive = 1;


// Null when no engine exists or the number is outside the slot table; slot() rejects negative
// numbers and numbers at or past objects.count.
ObjectSlot* slotOf(double object) {
    Rainbows3D* e = engine3D();
    return e != nullptr ? e->slot(intArg(object)) : nullptr;
}

// The nine values a face's corner gives the program.
void putCorner(RtArray<double>& out, int32_t row, const MeshVertex& v) {
    // The group key is an integer in the vertex and is widened to double so that it fits the same
    // row.
    const double values[kFaceValues] = {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v, static_cast<double>(v.groupKey)};
    for (int32_t i = 0; i < kFaceValues; ++i) out.at(row, i) = values[i];
}

}  // namespace

// ---- Building, loading and drawing ----

void beginObject3D(double object) {
    Rainbows3D* e = engine3D();
    // An object number with no slot starts nothing, so the later builder calls see no object being
    // built.
    if (e != nullptr && e->slot(intArg(object)) != nullptr) e->builderBeginObject(intArg(object), kStripPrimitive);
}

void addVertex3D(double x, double y, double z, double u, double v, double colour) {
    if (Rainbows3D* e = engine3D()) {
        e->builderAddVertex(floatArg(x), floatArg(y), floatArg(z), floatArg(u), floatArg(v), colourArg(colour));
    }
}

void startPrimitive3D() {
    Rainbows3D* e = engine3D();
    // Ignored while builderObject is negative; endObject3D has the same guard.
    if (e != nullptr && e->builderObject >= 0) e->builderStartPrimitive(kStripPrimitive);
}

void endObject3D() {
    Rainbows3D* e = engine3D();
    if (e != nullptr && e->builderObject >= 0) e->builderEndObject();
}

void loadObject3D(const RtString& path, double object) {
    Rainbows3D* e = engine3D();
    // Nothing is loaded for a bad slot or for a path longer than kLongestLoadName.
    if (e == nullptr || e->slot(intArg(object)) == nullptr || path.length > kLongestLoadName) return;
    ResolvedResource file;
    // A path that does not resolve loads nothing; otherwise the resolved file name and the
    // program's own path are both passed on.
    if (!resolveResource(path.data, file)) return;
    e->loadObject(file.name.c_str(), intArg(object), path.data);
}

void drawObject3D(double object, double frame) {
    Rainbows3D* e = engine3D();
    if (e == nullptr || e->slot(intArg(object)) == nullptr) return;
    const Render3DTables& tables = render3DTables();
    // Binds the sprites last given to setTextures3D (-1 means none) before drawing, with a flag
    // for a nonzero texture variant; the frame is passed as both the first and the second frame.
    if (e->renderer != nullptr) e->renderer->bindSprite(tables.textureFirst3D, tables.textureSecond3D, e->textureVariant != 0);
    e->drawObject(intArg(object), intArg(frame), intArg(frame), 0.0f, 0);
}

void setTextureOffset3D(double u, double v) {
    if (Rainbows3D* e = engine3D()) e->setTextureOffset(floatArg(u), floatArg(v));
}

void setShadingRamp3D(const RtArray<int32_t>& values) {
    Rainbows3D* e = engine3D();
    if (e == nullptr) return;
    // An array with more than one dimension is a fatal error; an undimensioned array gives a count
    // of 0 and an empty ramp.
    if (values.dimensions > 1) fatalError(kErrorOutOfBounds);
    const int32_t count = values.dimensions == 1 ? values.d1 : 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    // rampByteArg turns each element into one byte.
    for (int32_t i = 0; i < count; ++i) bytes[static_cast<size_t>(i)] = rampByteArg(values.at(i));
    e->setShadingRamp(bytes.data(), count);
}

// ---- Slots ----

int32_t firstFreeObject3D() {
    Rainbows3D* e = engine3D();
    if (e == nullptr) return -1;
    // Returns the lowest index whose slot has used == 0; -1 when every slot is in use or there is
    // no engine.
    for (int32_t n = 0; n < e->objects.count; ++n) {
        if (e->objects.data[n].used == 0) return n;
    }
    return -1;
}

int32_t saveObject3D(const RtString& path, double object) {
    ObjectSlot* s = slotOf(object);
    if (s == nullptr) return 0;
    // Only the first mesh is written; a valid slot answers 1 even when it has no meshes and
    // nothing is written.
    if (s->meshes.count > 0) saveDdd(s->meshes.data[0], path.data);
    return 1;
}

int32_t objectFaceCount3D(double object) {
    const ObjectSlot* s = slotOf(object);
    if (s == nullptr) return 0;
    int64_t records = 0;
    for (int32_t i = 0; i < s->meshes.count; ++i) {
        const MeshObjectX& mesh = s->meshes.data[i];
        // Only frame 0 counts. The records are corners, three to a face, and the division comes
        // after the sum: meshes with 6 and 9 records give 15 / 3 = 5 faces.
        if (mesh.frames.count > 0) records += mesh.frames.data[0].triangles.count;
    }
    return static_cast<int32_t>(records / 3);
}

void getFace3D(double object, double frame, double face, RtArray<double>& out) {
    const ObjectSlot* s = slotOf(object);
    if (s == nullptr) return;
    // out is sized before the frame and face checks, so an out-of-range request still leaves out
    // at 3 by 9 without filling it here.
    out.dim(kFaceCorners, kFaceValues);
    const int32_t f = intArg(frame);
    int64_t remaining = intArg(face);
    if (f < 0 || remaining < 0) return;
    // Faces count on across the meshes in order; a mesh without the frame has none.
    for (int32_t i = 0; i < s->meshes.count; ++i) {
        const MeshObjectX& mesh = s->meshes.data[i];
        if (f >= mesh.frames.count) continue;
        const BlockVector<MeshVertex>& triangles = mesh.frames.data[f].triangles;
        const int64_t faces = triangles.count / 3;
        // Example: meshes with 4 and 6 faces and face 5. The first mesh has 5 >= 4, so remaining
        // becomes 1; the second mesh then gives records 3..5.
        if (remaining < faces) {
            for (int32_t k = 0; k < kFaceCorners; ++k) {
                // Corner k of the face is record 3 * remaining + k of that frame's triangle list.
                putCorner(out, k, triangles.data[3 * remaining + k]);
            }
            return;
        }
        remaining -= faces;
    }
}
