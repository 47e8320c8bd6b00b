// render2d: the render object's render targets and which of them is drawn
// into now. The render object's target commands make, enter and leave them.
#pragma once

#include <array>    // Required for: the targets' table
#include <cstddef>  // Required for: size_t
#include <cstdint>  // Required for: fixed-width fields

#include "runtime/render2d/render_target.h"

class RenderTargets {
public:
    // n must be a target number, 0 to kRenderTargetCount - 1.
    RenderTarget& target(int n) { return targets[static_cast<size_t>(n)]; }
    const RenderTarget& target(int n) const { return targets[static_cast<size_t>(n)]; }
    int32_t current() const { return currentTarget; }  // -1: the window

    void setCurrent(int32_t n) { currentTarget = n; }
    // Deletes every target's framebuffer; the context must be current.
    void releaseAll() {
        for (RenderTarget& t : targets) t.release();
    }

private:
    std::array<RenderTarget, kRenderTargetCount> targets{};
    int32_t currentTarget = -1;
};
