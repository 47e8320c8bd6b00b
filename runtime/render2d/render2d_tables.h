// render2d: what the 2D library keeps for the running program apart from its
// render object, held in the runtime's tables so that a reset of the runtime
// forgets it.
#pragma once

#include <cstdint>  // Required for: uint32_t

struct Render2DTables {
    // The GL feature groups switched off, a bit for each GlFeature: a test's
    // way to the fallback paths.
    uint32_t glFeaturesOff = 0;
};

// The 2D library's tables, made on first use.
Render2DTables& render2DTables();
// The tables when they exist; null before their first use.
Render2DTables* existingRender2DTables();
