// render3d: what the 3D library keeps for the running program apart from its
// engine, held in the runtime's tables so that a reset of the runtime forgets
// it.
#pragma once

#include <cstdint>  // Required for: int32_t, uint8_t

#include "runtime/core/block_vector.h"

struct Render3DTables {
    int32_t lastHit = -1;  // the index of the last collision query's triangle corner; -1 after a miss
    // The 3D commands: the sprites of setTextures3D (-1 none) and the cull
    // mode last set.
    int32_t textureFirst3D = -1;
    int32_t textureSecond3D = -1;
    int32_t cullModeShadow3D = 0;
    BlockVector<uint8_t> shadingRamp{128, 512};  // empty: the default ramp
    bool shaderNoticeGiven = false;  // "No OpenGL 2.0 Shader Support" was said
};

// The 3D library's tables, made on first use.
Render3DTables& render3DTables();
