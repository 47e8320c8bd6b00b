// The notice that shaders are missing: once a run of the runtime, and once
// again after a reset. No GL here, so no shader entry points either.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/runtime_state.h"
#include "runtime/render3d/rainbows_3d.h"

namespace {

std::vector<std::string>& said() {
    static std::vector<std::string> messages;
    return messages;
}

void record(const char* text) { said().push_back(text); }

TEST(ShaderNotice, WithoutSupportItComesOnceARun) {
    resetRuntime();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "after a reset");
        said().clear();
        Rainbows3D engine(nullptr);
        EXPECT_FALSE(engine.loadShader(0, "a.vert", "a.frag", record));
        EXPECT_FALSE(engine.loadShader(1, "b.vert", nullptr, record));
        EXPECT_EQ(said(), (std::vector<std::string>{"No OpenGL 2.0 Shader Support"}));
        resetRuntime();
    }
}

}  // namespace
