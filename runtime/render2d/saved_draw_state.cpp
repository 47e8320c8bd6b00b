// render2d: saving and restoring the program's drawing state around the
// runtime's own drawing. GL for the attribute stacks and the matrices.
#include "runtime/render2d/saved_draw_state.h"

#include <GL/gl.h>  // Required for: the attribute stacks and matrices

#include "runtime/render2d/open_gl_rainbows.h"

SavedDrawState::SavedDrawState(OpenGLRainbows& renderer)
    : renderer(renderer), keptView(renderer.view()), keptBinding(renderer.binding()),
      keptTarget(renderer.targets().current()) {
    renderer.beginRawGl(OpenGLRainbows::RawGl::changesState);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView.data());
}

SavedDrawState::~SavedDrawState() {
    if (keptTarget >= 0) renderer.useRenderTarget(keptTarget);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelView.data());
    glPopClientAttrib();
    glPopAttrib();
    renderer.restoreKeptState(keptView, keptBinding);
}
