// render2d: the program's whole drawing state, kept while the runtime draws
// over the window on its own (a movie) and put back afterwards.
#pragma once

#include <array>    // Required for: std::array
#include <cstdint>  // Required for: fixed-width fields

#include "runtime/render2d/render_view.h"
#include "runtime/render2d/sprite_binding.h"

class OpenGLRainbows;

// Saves the render object's view, render target and 2D settings, every GL
// attribute and both matrices; the destructor puts them back as they were.
class SavedDrawState {
public:
    explicit SavedDrawState(OpenGLRainbows& renderer);
    ~SavedDrawState();
    SavedDrawState(const SavedDrawState&) = delete;
    SavedDrawState& operator=(const SavedDrawState&) = delete;

private:
    OpenGLRainbows& renderer;
    // What the renderer keeps of the state above: its copy of the view and
    // of the textures bound, which the restored GL state matches again.
    RenderView keptView;
    SpriteBinding keptBinding;
    int32_t keptTarget;
    std::array<double, 16> projection{};
    std::array<double, 16> modelView{};
};
