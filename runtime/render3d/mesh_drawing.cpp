// render3d: drawing a slot's meshes at the current movement matrix: frame
// blending, view-volume culling, vertex buffers when the driver has them, one
// or two texture units, vertex colours, lighting, sphere mapping, bump
// mapping and cel shading with outlines. GL through the extension table; the
// render object gives the bound sprites and the global alpha.
//
// Index of this file:
// [SECTION] Frame choice and shading ramp
// [SECTION] Work copy
// [SECTION] Arrays and texture units
// [SECTION] Outline
// [SECTION] Drawing
// [SECTION] Shade texture
#include <GL/gl.h>  // Required for: vertex arrays, texture environment

#include <GL/glext.h>  // Required for: combiner and buffer enums

#include <algorithm>  // Required for: std::clamp, std::max
#include <cmath>      // Required for: std::fmod, std::fabs, std::trunc, std::sqrt, std::isfinite
#include <cstddef>    // Required for: offsetof
#include <cstdint>    // Required for: uintptr_t
#include <vector>     // Required for: the texel buffer

#include "runtime/render2d/gl_extensions.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render3d/mesh_drawing.h"
#include "runtime/render3d/mesh_streams.h"
#include "runtime/render3d/rainbows_3d.h"
#include "runtime/render3d/render3d_tables.h"

namespace {

// Every array pointer into the work copy or a frame's triangles uses this stride; streamed sources
// carry their own stride in ArraySource.
constexpr GLsizei kStride = sizeof(MeshVertex);
// Outline thickness per unit of eye distance times the field-of-view tangent. Example: distance
// 100 with tangent 1 gives 0.3.
constexpr float kOutlineScale = 0.003f;
constexpr float kOutlineLimit = 0.5f;  // of the frame radius
constexpr float kThinnestOutline = 0.0000001f;
// Bounds of the cel-shading S coordinate, so a light dot product at or past -1 or 1 still lands
// inside the ramp.
constexpr float kShadeLow = 0.05f;
constexpr float kShadeHigh = 0.95f;
// Above this row count, shadeTextureRows stops rounding up to a power of two.
constexpr int32_t kMaxShadeRows = 16384;
// The shade texture starts this wide and doubles up to kMaxShadeWidth.
constexpr int32_t kShadeWidth = 64;
constexpr int32_t kMaxShadeWidth = 512;
// The ramp that buildShadeTexture stores into the shared table when that table is empty; its 16
// entries give a 64-texel width.
constexpr uint8_t kDefaultRamp[16] = {100, 160, 160, 160, 160, 160, 160, 207, 255, 255, 255, 255, 255, 255, 255, 255};

// [SECTION] Frame choice and shading ramp

BlockVector<uint8_t>& shadingRamp() { return render3DTables().shadingRamp; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Vectors at or below kZeroLengthSquared come back unchanged, so a light sitting on a vertex
// yields a near-zero direction rather than a division by zero.
Vec3 normalisedUnlessTiny(Vec3 v) {
    const float squared = dot(v, v);
    if (squared <= kZeroLengthSquared) return v;
    const float length = std::sqrt(squared);
    return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

FrameBlend chooseFrames(int32_t frameA, int32_t frameB, float t, bool interpolate, int32_t frameCount) {
    FrameBlend blend{frameB, frameA, t};
    if (interpolate) {
        // A NaN or infinite t falls back to frame A.
        if (!std::isfinite(t)) t = 0.0f;
        // An out-of-range t wraps into [0, 1]. Example: 1.25 gives 0.25, and -0.25 gives 0.25
        // through fmod and then fabs.
        if (t < 0.0f || t > 1.0f) t = std::fabs(std::fmod(t, 1.0f));
        const double p = frameA + static_cast<double>(frameB - frameA) * t;
        const double i = std::trunc(p);
        const auto whole = static_cast<int32_t>(i);
        if (frameA < frameB) {
            // At a whole p the weight is 1. Example: frameA 2, frameB 5, t 1/3 gives p 3 and {3,
            // 4, 1}.
            blend = {whole, whole + 1, static_cast<float>(1.0 - (p - i))};
        } else if (frameA > frameB) {
            // At a whole p the weight is 0 and frame p itself is drawn.
            blend = {p == i ? whole : whole + 1, whole, static_cast<float>(p - i)};
        } else {
            blend = {frameA, frameB, 0.0f};
        }
    }
    // Both frames are clamped into the frame list; drawMesh only calls this with at least one
    // frame.
    blend.current = std::clamp(blend.current, 0, frameCount - 1);
    blend.partner = std::clamp(blend.partner, 0, frameCount - 1);
    return blend;
}

namespace {

// [SECTION] Work copy

// The special light's values of one record, from the light in object space.
void shadeRecord(MeshVertex& w, const MeshVertex& tangentSource, SpecialLightMode mode, const float light[3],
                 float shadeRowStep) {
    // Direction from the record toward the light, both in object space.
    const Vec3 l = normalisedUnlessTiny({light[0] - w.x, light[1] - w.y, light[2] - w.z});
    if (mode == SpecialLightMode::BumpMapping) {
        const Vec3 t{tangentSource.tx, tangentSource.ty, tangentSource.tz};
        const Vec3 b{tangentSource.bx, tangentSource.by, tangentSource.bz};
        const Vec3 n{w.nx, w.ny, w.nz};
        // The tangent-space light direction is mapped from [-1, 1] to [0, 1], because
        // bumpTextureUnits feeds lx, ly and lz as the primary colour into the DOT3 combiner.
        w.lx = dot(t, l) * 0.5f + 0.5f;
        w.ly = dot(b, l) * 0.5f + 0.5f;
        w.lz = dot(n, l) * 0.5f + 0.5f;
    } else if (mode == SpecialLightMode::CelShading) {
        // The record's row centre in the shade texture. Example: groupIndex 2 with row step 0.25
        // gives 0.625. bx and by are the texture coordinates that celTextureUnits reads on unit 1.
        w.by = (static_cast<float>(w.groupIndex) + 0.5f) * shadeRowStep;
        const Vec3 d = normalisedUnlessTiny({w.x - w.nx, w.y - w.ny, w.z - w.nz});
        // The clamped dot product picks the ramp column.
        w.bx = std::clamp(dot(d, l), kShadeLow, kShadeHigh);
    }
}

// Fills the work copy with the blended frame; texture coordinates always
// come from the current frame, so the offset is added once per draw.
void fillWorkCopy(MeshObjectX& mesh, const MeshFrame& current, const MeshFrame& partner, float weight,
                  const Rainbows3D& engine, const float* light) {
    BlockVector<MeshVertex>& work = mesh.workCopy;
    const BlockVector<MeshVertex>& from = current.triangles;
    // Capacity is ensured first, and then count is set; every record up to count is written in the
    // loop below.
    work.reserve(from.count);
    work.count = from.count;
    for (int32_t k = 0; k < from.count; ++k) {
        MeshVertex& w = work.data[k];
        const MeshVertex& c = from.data[k];
        // A record is blended only when there is a weight and the partner frame has a record at k;
        // otherwise the current frame's record is copied.
        const bool blended = weight != 0.0f && k < partner.triangles.count;
        if (blended) {
            blendVertex(w, partner.triangles.data[k], c, weight);
        } else {
            w = c;
        }
        if (light != nullptr) {
            shadeRecord(w, blended ? partner.triangles.data[k] : c, engine.specialMode, light, mesh.shadeRowStep);
        }
        // The offset is added after blending, so every record receives it exactly once.
        w.u += engine.textureOffsetU;
        w.v += engine.textureOffsetV;
    }
}

// [SECTION] Arrays and texture units

using ArrayBase = uintptr_t;

// Turns the base from bindArrayData plus a byte offset into the pointer argument that GL's array
// calls take.
const void* field(ArrayBase base, size_t offset) { return reinterpret_cast<const void*>(base + offset); }

ArrayBase uploadRecords(const BlockVector<MeshVertex>& records, uint32_t& buffer, bool isStatic, bool refill) {
    return bindArrayData(buffer, records.data, static_cast<size_t>(records.count) * sizeof(MeshVertex), isStatic,
                         refill);
}

// Both entry points are required, because selectUnit calls both unconditionally.
bool hasMultitexture() {
    const GlExtensions& ext = glExtensions();
    return ext.glActiveTextureARB != nullptr && ext.glClientActiveTextureARB != nullptr;
}

// The client and server units switch together, so later array state and texture state apply to the
// same unit.
void selectUnit(GLenum unit) {
    const GlExtensions& ext = glExtensions();
    ext.glClientActiveTextureARB(unit);
    ext.glActiveTextureARB(unit);
}

void texCoordsAt(ArrayBase base, size_t offset, GLsizei stride = kStride) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, field(base, offset));
}

// Given ids are indexed directly by sprite number. Without them, the sprite record supplies its
// texture, or its mip texture when the binding uses mip textures.
uint32_t spriteTexture(const OpenGLRainbows& r, int32_t sprite, const uint32_t* textureIds) {
    if (textureIds != nullptr) return textureIds[sprite];
    const SpriteRecord& s = r.sprites().record(sprite);
    return r.binding().usesMipTexture() ? s.mipTexture : s.texture;
}

// The render object's sprites on their units again, unit 1 switched off
// first so that a texture the draw put there does not stay on.
void rebindSprites(OpenGLRainbows& r, const uint32_t* textureIds) {
    // Unit 1 is disabled and unit 0 is left active before rebinding.
    if (hasMultitexture()) {
        selectUnit(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        selectUnit(GL_TEXTURE0_ARB);
    }
    const SpriteBinding& bound = r.binding();
    r.bindSprite(bound.sprite(), bound.secondSprite(), bound.usesMipTexture(), textureIds);
}

// Without a bound sprite, no texture or texture coordinates are set. A second sprite goes on unit
// 1 only with multitexturing; both units read the same u, v.
void plainTextureUnits(const OpenGLRainbows& r, ArrayBase base, GLsizei stride, const uint32_t* textureIds) {
    if (r.binding().sprite() < 0) return;
    const bool multi = hasMultitexture();
    if (r.binding().secondSprite() >= 0 && multi) {
        selectUnit(GL_TEXTURE1_ARB);
        glBindTexture(GL_TEXTURE_2D, spriteTexture(r, r.binding().secondSprite(), textureIds));
        texCoordsAt(base, offsetof(MeshVertex, u), stride);
    }
    // Unit 0 is selected last, so the calls that follow apply to it.
    if (multi) selectUnit(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, spriteTexture(r, r.binding().sprite(), textureIds));
    texCoordsAt(base, offsetof(MeshVertex, u), stride);
}

// Binds no textures and uses whatever is already bound. Unit 0 computes a DOT3 of the primary
// colour (lx, ly, lz) with its texture, and unit 1 modulates that result.
void bumpTextureUnits(ArrayBase base) {
    selectUnit(GL_TEXTURE1_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    texCoordsAt(base, offsetof(MeshVertex, u));
    selectUnit(GL_TEXTURE0_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_DOT3_RGB_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_PRIMARY_COLOR_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GL_SRC_COLOR);
    texCoordsAt(base, offsetof(MeshVertex, u));
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, kStride, field(base, offsetof(MeshVertex, lx)));
}

// Unit 1 samples the shade texture at (bx, by); unit 0 gets the sprite at (u, v) only when a
// sprite is bound.
void celTextureUnits(const OpenGLRainbows& r, const MeshObjectX& mesh, ArrayBase base,
                     const uint32_t* textureIds) {
    selectUnit(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, mesh.shadeTexture);
    glEnable(GL_TEXTURE_2D);
    texCoordsAt(base, offsetof(MeshVertex, bx));
    selectUnit(GL_TEXTURE0_ARB);
    if (r.binding().sprite() >= 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, spriteTexture(r, r.binding().sprite(), textureIds));
        texCoordsAt(base, offsetof(MeshVertex, u));
    }
}

// Unit 1's coordinate array is switched off first, and unit 0 is left active for the rest.
void disableArrays() {
    if (hasMultitexture()) {
        selectUnit(GL_TEXTURE1_ARB);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        selectUnit(GL_TEXTURE0_ARB);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

}  // namespace

// [SECTION] Outline

namespace {

// The outline's thickness in object units; 0 when it would be too thick
// for the object.
float outlineThickness(const Rainbows3D& engine, const Matrix4& m, const MeshFrame& frame) {
    const Vec3 scale{columnLength4(m, 0), columnLength4(m, 1), columnLength4(m, 2)};
    // The eye is brought into object space through the inverse of the movement matrix, to be
    // compared with the frame's bound centre.
    const auto eye = transformPoint4(rigidInverse4(m), engine.eye);
    const Vec3 toEye{eye[0] - frame.boundCentre[0], eye[1] - frame.boundCentre[1], eye[2] - frame.boundCentre[2]};
    const float squared = dot(toEye, toEye);
    const float distance = squared <= kZeroLengthSquared ? 0.0f : std::sqrt(squared);
    // Thickness grows with eye distance. Example: distance 200 with tangent 0.5 gives 0.3.
    float thickness = distance * engine.fovTangent * kOutlineScale;
    if (!upperIsIdentity4(m)) {
        const float s = (scale.x + scale.y + scale.z) / 3.0f;
        // Dividing by the squared mean scale: a mean scale of 2 turns 0.3 into 0.075.
        thickness /= s * s;
    }
    // Outlines thicker than half the bound radius are skipped, so 0 is returned.
    if (thickness > frame.boundRadius * kOutlineLimit) return 0.0f;
    return std::max(thickness, kThinnestOutline);
}

}  // namespace

// Pushes the work copy's records out along their normals, in place, and draws them flat black with
// the other face culled, so only a rim shows behind the mesh. The work copy keeps the pushed
// positions afterwards. Returns false with no state changed when the thickness is 0.
bool Rainbows3D::drawOutline(MeshObjectX& mesh, const MeshFrame& frame, const uint32_t* textureIds) {
    const Matrix4& m = currentMovement().matrix;
    const float thickness = outlineThickness(*this, m, frame);
    if (thickness == 0.0f) return false;
    // The cull mode is negated to cull the opposite face, and negated back after drawing.
    cullMode = static_cast<int8_t>(-cullMode);
    applyCullMode();
    BlockVector<MeshVertex>& work = mesh.workCopy;
    for (int32_t k = 0; k < work.count; ++k) {
        MeshVertex& w = work.data[k];
        w.x += w.nx * thickness;
        w.y += w.ny * thickness;
        w.z += w.nz * thickness;
    }
    const ArrayBase base = uploadRecords(work, mesh.streamBuffer, false, true);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, field(base, 0));
    if (hasMultitexture()) {
        selectUnit(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        selectUnit(GL_TEXTURE0_ARB);
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(0.0f, 0.0f, 0.0f);
    // LEQUAL is set for this draw only and reset to LESS right after.
    glDepthFunc(GL_LEQUAL);
    glDrawArrays(GL_TRIANGLES, 0, work.count);
    glDepthFunc(GL_LESS);
    restoreLighting();
    glDisableClientState(GL_VERTEX_ARRAY);
    // Texturing was switched off on both units, so the render object's sprites are bound again.
    if (renderer != nullptr) rebindSprites(*renderer, textureIds);
    cullMode = static_cast<int8_t>(-cullMode);
    applyCullMode();
    unbindArrayBuffers();
    return true;
}

// [SECTION] Drawing

void Rainbows3D::setTextureOffset(float u, float v) {
    textureOffsetU = u;
    textureOffsetV = v;
}

// For a slot that is not a set, only its first mesh is drawn, with no texture ids and the current
// sprite binding. For a set, each mesh binds its own texture numbers before drawing.
void Rainbows3D::drawObject(int64_t n, int32_t frameA, int32_t frameB, float t, uint8_t interpolate) {
    ObjectSlot* s = slot(n);
    if (s == nullptr) return;
    if (s->isSet == 0) {
        if (s->meshes.count >= 1) drawMesh(&s->meshes.data[0], frameA, frameB, t, interpolate, nullptr);
        return;
    }
    // Numbers outside the slot's textures become -1. Example: with 3 textures, number 5 gives -1.
    auto textureNumber = [&](uint32_t number) {
        return number < static_cast<uint32_t>(s->textures.count) ? static_cast<int>(number) : -1;
    };
    for (int32_t i = 0; i < s->meshes.count; ++i) {
        MeshObjectX& mesh = s->meshes.data[i];
        if (renderer != nullptr) {
            if (s->textures.count == 0) {
                renderer->bindSprite(-1, -1, false);
            } else {
                renderer->bindSprite(textureNumber(mesh.textureA), textureNumber(mesh.textureB), false,
                                     s->textures.data);
            }
        }
        drawMesh(&mesh, frameA, frameB, t, interpolate, s->textures.count > 0 ? s->textures.data : nullptr);
    }
}

void Rainbows3D::drawMesh(MeshObjectX* mesh, int32_t frameA, int32_t frameB, float t, uint8_t interpolate,
                          const uint32_t* textureIds) {
    // Also returns on a first frame without records, before any GL state changes.
    if (mesh == nullptr || renderer == nullptr || mesh->frames.count == 0 ||
        mesh->frames.data[0].vertices.count == 0) {
        return;
    }
    OpenGLRainbows& r = *renderer;
    // State changes are announced before culling and drawing only after it passes, so a culled
    // mesh returns having announced only changesState.
    r.beginRawGl(OpenGLRainbows::RawGl::changesState);
    const FrameBlend blend = chooseFrames(frameA, frameB, t, interpolate != 0, mesh->frames.count);

    updateMovementMatrix();
    const Matrix4& m = currentMovement().matrix;
    // A shadow volume reaches to infinity: a caster out of sight may still
    // shadow what is in sight, so the shadow pass draws every caster.
    if (shadowPass == 0) {
        const MeshFrame& frame = mesh->frames.data[blend.current];
        const auto centre = transformPoint4(m, frame.boundCentre);
        // The bound radius is scaled by the largest column length, so a stretched mesh is not
        // culled while part of it is in view.
        const float scale = upperIsIdentity4(m)
                                ? 1.0f
                                : std::max({columnLength4(m, 0), columnLength4(m, 1), columnLength4(m, 2)});
        if (sphereInFrustum(centre[0], centre[1], centre[2], frame.boundRadius * scale) == 0) return;
    }
    r.beginRawGl(OpenGLRainbows::RawGl::draws);
    // White at the global alpha, set again at the end because colour arrays and outlines change
    // the current colour.
    glColor4f(1.0f, 1.0f, 1.0f, r.view().globalAlpha());

    const bool special = specialLightOn != 0;
    if (special) {
        if (specialMode == SpecialLightMode::CelShading) {
            mesh->buildNormals(true, false, false);
            mesh->buildShadeTexture();
        } else if (specialMode == SpecialLightMode::BumpMapping) {
            mesh->buildNormals(true, normalMode == 2, true);
        } else if (specialMode == SpecialLightMode::StencilShadows) {
            mesh->buildNormals(true, false, false);
            mesh->buildEdgeNeighbours();
        }
    }
    // The frames' triangle lists and the work copy are built once; an empty work copy triggers
    // that build.
    if (mesh->workCopy.count == 0) mesh->build();
    // The frames are read only now: the preparation above may rebuild them.
    const MeshFrame& current = mesh->frames.data[blend.current];
    const MeshFrame& partner = mesh->frames.data[blend.partner];

    ArraySource source;
    const bool noOffset = textureOffsetU == 0.0f && textureOffsetV == 0.0f;
    // Unblended, unshaded and unoffset: frame 0 uses the static source, and other frames upload
    // their triangle list directly.
    if (!special && blend.weight == 0.0f && noOffset) {
        if (blend.current == 0) {
            source = staticFrameSource(*mesh);
        } else {
            source.base = uploadRecords(current.triangles, mesh->streamBuffer, false, true);
            source.count = current.triangles.count;
        }
    } else if (!special && noOffset && mesh->hasColours == 0 && partner.triangles.count >= current.triangles.count) {
        // Without vertex colours a blend reads positions, normals and the
        // current frame's texture coordinates only: those are streamed.
        source = blendedSource(*mesh, blend.current, blend.partner, blend.weight);
    } else {
        // The light position converted into object space; it stays zero when no special light is
        // on.
        float light[3] = {0, 0, 0};
        if (special) {
            const auto inObject = transformPoint4(rigidInverse4(m), specialLightPosition);
            for (int i = 0; i < 3; ++i) light[i] = inObject[static_cast<size_t>(i)];
            // Stencil shadows draw only the shadow volume, under their own matrix push and pop,
            // and return before the normal draw.
            if (specialMode == SpecialLightMode::StencilShadows) {
                glPushMatrix();
                glMultMatrixf(m.data());
                // A volume kept from the same records and light has its lit faces.
                if (!mesh->keepsShadowVolume(current.triangles, light)) mesh->computeLitFaces(current.triangles, light);
                r.bindSprite(-1, -1, false);
                mesh->drawShadowVolume(current.triangles, light, 1);
                restoreLighting();
                glPopMatrix();
                return;
            }
        }
        // Light values are written into the records only when multitexturing can use them.
        const bool shade = special && glExtensions().glMultiTexCoord2fARB != nullptr && hasMultitexture();
        fillWorkCopy(*mesh, current, partner, blend.weight, *this, shade ? light : nullptr);
        source.base = uploadRecords(mesh->workCopy, mesh->streamBuffer, false, true);
        source.count = mesh->workCopy.count;
    }

    const ArrayBase base = source.base;
    const GLsizei stride = source.stride;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, field(base, 0));

    const bool multi = hasMultitexture();
    const bool celShading = special && multi && specialMode == SpecialLightMode::CelShading;
    // The plain texture path also serves special lighting when there is no multitexturing.
    if (!special || !multi) {
        plainTextureUnits(r, base, stride, textureIds);
        if (mesh->hasColours != 0) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(3, GL_FLOAT, stride, field(base, offsetof(MeshVertex, r)));
        }
    } else if (specialMode == SpecialLightMode::BumpMapping) {
        bumpTextureUnits(base);
    } else if (celShading) {
        celTextureUnits(r, *mesh, base, textureIds);
    }

    glEnable(GL_COLOR_MATERIAL);
    glPushMatrix();
    glMultMatrixf(m.data());
    // Normals are needed both for lighting and for sphere-map generation.
    if (lightMask != 0 || sphereMap != 0) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, field(base, offsetof(MeshVertex, nx)));
    }
    if (sphereMap != 0) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
    // Indexed sources draw unsigned int indices from source.indices.
    if (source.indexed) {
        glDrawElements(GL_TRIANGLES, source.count, GL_UNSIGNED_INT, field(source.indices, 0));
    } else {
        glDrawArrays(GL_TRIANGLES, 0, source.count);
    }
    if (sphereMap != 0) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    disableArrays();
    unbindArrayBuffers();

    if (special && specialMode == SpecialLightMode::CelShading) {
        // An outline is drawn only while some face is culled. When none is drawn after cel units
        // were set, rebinding takes the shade texture off unit 1.
        const bool outlined = cullMode != 0 && drawOutline(*mesh, current, textureIds);
        if (!outlined && celShading) rebindSprites(r, textureIds);
    }
    // Both units go back to MODULATE, undoing the DOT3 combiner set for bump mapping.
    if (multi) {
        selectUnit(GL_TEXTURE1_ARB);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        selectUnit(GL_TEXTURE0_ARB);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, r.view().globalAlpha());
}

// [SECTION] Shade texture

void Rainbows3D::setShadingRamp(const uint8_t* values, int32_t count) {
    // A null or empty ramp becomes the single value 255.
    BlockVector<uint8_t>& ramp = shadingRamp();
    ramp.count = 0;
    if (count < 1 || values == nullptr) {
        ramp.append(255);
    } else {
        for (int32_t i = 0; i < count; ++i) ramp.append(values[i]);
    }
    // Every mesh's shade texture is deleted and zeroed, so the next buildShadeTexture rebuilds it
    // from the new ramp.
    for (int32_t n = 0; n < objects.count; ++n) {
        ObjectSlot& s = objects.data[n];
        for (int32_t i = 0; i < s.meshes.count; ++i) {
            uint32_t& texture = s.meshes.data[i].shadeTexture;
            if (texture != 0) glDeleteTextures(1, &texture);
            texture = 0;
        }
    }
}

// Rounds up to a power of two. Examples: 0 gives 1, 5 gives 8, and counts above 16384 come back as
// they are.
int32_t shadeTextureRows(int32_t keyCount) {
    for (int32_t rows = 1; rows <= kMaxShadeRows; rows *= 2) {
        if (rows >= keyCount) return rows;
    }
    return keyCount;
}

// At least four texels per ramp entry, within 64 to 512. Examples: 16 entries give 64, 20 give
// 128, and 200 give 512.
int32_t shadeTextureWidth(int32_t rampLength) {
    int32_t width = kShadeWidth;
    while (width < 4 * rampLength && width < kMaxShadeWidth) width *= 2;
    return width;
}

void MeshObjectX::buildShadeTexture() {
    // Built once per mesh and kept until setShadingRamp deletes it.
    if (shadeTexture != 0) return;
    const int32_t rows = shadeTextureRows(groupKeys.count);
    // Row pitch for shadeRecord's row centres, and therefore set before any cel work copy is
    // filled.
    shadeRowStep = 1.0f / static_cast<float>(rows);
    // Unpack state is reset, so the tightly packed texel buffer below is read as laid out.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glGenTextures(1, &shadeTexture);
    glBindTexture(GL_TEXTURE_2D, shadeTexture);
    // S is clamped so ramp ends do not wrap; T repeats along the key rows.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    BlockVector<uint8_t>& ramp = shadingRamp();
    // An empty shared ramp receives the default values and keeps them.
    if (ramp.count == 0) {
        for (uint8_t value : kDefaultRamp) ramp.append(value);
    }
    const int32_t width = shadeTextureWidth(ramp.count);
    // Texels in RGBA byte order: red is the key's low byte, as in vertex colours.
    std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(rows) * 4);
    for (int32_t y = 0; y < rows; ++y) {
        // Rows past the group keys repeat the first key, or a list separator when there are no
        // keys.
        const uint32_t key = y < groupKeys.count    ? groupKeys.data[y]
                             : groupKeys.count > 0 ? groupKeys.data[0]
                                                   : kListSeparator;
        for (int32_t x = 0; x < width; ++x) {
            // Each ramp entry covers width divided by count texels. Example: width 64 and 16
            // entries give 4 texels each.
            const uint32_t s = ramp.data[static_cast<int64_t>(x) * ramp.count / width];
            uint8_t* texel = &texels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            for (int c = 0; c < 3; ++c) {
                // A separator key yields the plain ramp value. Other keys scale each colour byte
                // by s/255. Example: byte 200 with s 128 gives 100.
                texel[c] = static_cast<uint8_t>(isSeparatorKey(key) ? s : ((key >> (8 * c)) & 0xFFu) * s / 255);
            }
            texel[3] = 255;
        }
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
}
