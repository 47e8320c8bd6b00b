// A movie from a tiny clip drawn by the FFmpeg media layer into a real
// window: its picture lands in the destination rectangle and nowhere else,
// with textures of any size and with power-of-two ones only.
#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/render2d/gl_extensions.h"
#include "runtime/sound/media_backend.h"
#include "tests/render2d/gl_fixture.h"

namespace {

class MoviePictures : public GlDrawing {
protected:
    void TearDown() override {
        setGlFeatureEnabled(GlFeature::NonPowerOfTwoTextures, true);
        if (!contextMissing()) loadGlExtensions();
    }
};

// Two all-red pictures (Y 76, U 85, V 255) of w x h as a raw clip file.
std::string redClip(int w, int h) {
    std::string clip = "YUV4MPEG2 W" + std::to_string(w) + " H" + std::to_string(h) + " F10:1 Ip A1:1 C420jpeg\n";
    for (int i = 0; i < 2; ++i) {
        clip += "FRAME\n" + std::string(static_cast<size_t>(w * h), static_cast<char>(76)) +
                std::string(static_cast<size_t>(w * h / 4), static_cast<char>(85)) +
                std::string(static_cast<size_t>(w * h / 4), static_cast<char>(255));
    }
    return clip;
}

TEST_F(MoviePictures, TheFirstPictureFillsTheDestination) {
    if (contextMissing()) return;
    struct Case {
        int w, h;
        bool anySize;  // textures of any size offered
        // The texture is the picture's own size, so its last row and column
        // are not blended with the padding of a larger texture.
        bool edgesExact;
    } cases[] = {
        {32, 16, true, true},
        {40, 24, true, true},
        {32, 16, false, true},
        {40, 24, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.anySize ? ", any size" : ", powers of two"));
        setGlFeatureEnabled(GlFeature::NonPowerOfTwoTextures, c.anySize);
        loadGlExtensions();
        ASSERT_EQ(glExtensions().nonPowerOfTwoTextures, c.anySize) << "the GL offers no textures of any size";
        glClear(GL_COLOR_BUFFER_BIT);
        const std::string path = ::testing::TempDir() + "krv_movie_" + std::to_string(::getpid()) + ".y4m";
        std::ofstream(path, std::ios::binary) << redClip(c.w, c.h);

        std::unique_ptr<MoviePlayer> movie = mediaBackend().openMovie(path, nullptr);
        ASSERT_NE(movie, nullptr);
        // Opened on the movie's own thread, first picture included.
        while (movie->opening()) std::this_thread::yield();
        std::filesystem::remove(path);
        ASSERT_TRUE(movie->playable());
        EXPECT_EQ(movie->sourceWidth(), c.w);
        EXPECT_EQ(movie->sourceHeight(), c.h);
        // Twice the picture's size, at (100, 50).
        const int right = 100 + 2 * c.w - 1, bottom = 50 + 2 * c.h - 1;
        r().setViewport(0, 0, 0, 0);
        movie->setDestination({100, 50, 2 * c.w, 2 * c.h});
        movie->drawFrame();

        auto reddish = [](uint32_t p) {
            return (p & 0xFF) > 230 && ((p >> 8) & 0xFF) < 25 && ((p >> 16) & 0xFF) < 25;
        };
        std::vector<std::pair<int, int>> inside = {{101, 51}, {100 + c.w, 50 + c.h}, {right - 2, bottom - 2}};
        if (c.edgesExact) inside.insert(inside.end(), {{right, 60}, {110, bottom}, {right, bottom}});
        for (auto [x, y] : inside) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_TRUE(reddish(px(x, y))) << std::hex << px(x, y);
        }
        for (auto [x, y] : {std::pair{99, 60}, {right + 1, 60}, {130, 49}, {130, bottom + 1}}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(px(x, y) & 0xFFFFFF, 0u);
        }
    }
}

}  // namespace
