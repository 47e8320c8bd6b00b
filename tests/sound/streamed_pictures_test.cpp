// A movie's pictures decoded ahead on their own thread: each shown no sooner
// than its time and in the file's order, the last one ending the stream, a
// rewind bringing the first back, and a file without pictures unplayable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/sound/streamed_pictures.h"

namespace {

struct Yuv {
    char y, u, v;
};
constexpr Yuv kRed{76, 85, static_cast<char>(255)};
constexpr Yuv kGreen{static_cast<char>(149), 43, 21};
constexpr Yuv kBlue{29, static_cast<char>(255), 107};

// 32 x 16 pictures at 10 a second: each starts 100 ms after the one before.
std::string clip(const std::vector<Yuv>& pictures) {
    std::string out = "YUV4MPEG2 W32 H16 F10:1 Ip A1:1 C420jpeg\n";
    for (const Yuv& p : pictures) {
        out += "FRAME\n" + std::string(32 * 16, p.y) + std::string(16 * 8, p.u) + std::string(16 * 8, p.v);
    }
    return out;
}

// The strongest of the first texel's red, green and blue: 0, 1 or 2; -1 for none.
int colourOf(const std::vector<uint8_t>& rgba) {
    if (rgba.size() < 4) return -1;
    return rgba[0] > 200 ? 0 : rgba[1] > 200 ? 1 : rgba[2] > 200 ? 2 : -1;
}

class StreamedPicturesTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(path); }
    StreamedPictures::Opener opener(const std::string& contents) {
        std::ofstream(path, std::ios::binary) << contents;
        return [path = path] {
            auto decoder = std::make_unique<VideoDecoder>();
            if (!decoder->open(path)) return std::unique_ptr<VideoDecoder>();
            return decoder;
        };
    }
    static void awaitOpened(const StreamedPictures& pictures) {
        while (!pictures.opened()) std::this_thread::yield();
    }
    // Asks for the picture due at `ms` until it shows `colour` or the stream
    // has none left; the colour shown last.
    static int pictureSettlingAt(StreamedPictures& pictures, int32_t ms, int colour) {
        int shown = colourOf(pictures.pictureAt(ms));
        for (int tries = 0; shown != colour && tries < 100000; ++tries) {
            shown = colourOf(pictures.pictureAt(ms));
            if (pictures.finished()) break;
            std::this_thread::yield();
        }
        return shown;
    }

    std::string path = ::testing::TempDir() + "krv_pictures_" + std::to_string(::getpid()) + ".y4m";
};

TEST_F(StreamedPicturesTest, PicturesComeInOrderNoSoonerThanTheirTimesAndARewindStartsAgain) {
    StreamedPictures pictures(opener(clip({kRed, kGreen, kBlue})));
    awaitOpened(pictures);
    ASSERT_TRUE(pictures.playable());
    EXPECT_EQ(pictures.width(), 32);
    EXPECT_EQ(pictures.height(), 16);
    // The first picture is decoded with the opening.
    EXPECT_EQ(colourOf(pictures.pictureAt(0)), 0);
    // Before the third picture's time it is never shown, whatever is ready.
    EXPECT_EQ(pictureSettlingAt(pictures, 150, 1), 1);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(colourOf(pictures.pictureAt(150)), 1);
    EXPECT_FALSE(pictures.finished());
    EXPECT_EQ(pictureSettlingAt(pictures, 60000, 2), 2);
    while (!pictures.finished()) pictures.pictureAt(60000);
    EXPECT_EQ(colourOf(pictures.pictureAt(60000)), 2);

    // As a looping movie does: the first picture again, then the others.
    pictures.rewind();
    EXPECT_FALSE(pictures.finished());
    EXPECT_EQ(pictureSettlingAt(pictures, 0, 0), 0);
    EXPECT_EQ(pictureSettlingAt(pictures, 100, 1), 1);
}

TEST_F(StreamedPicturesTest, AFileWithoutPicturesIsOpenedButNotPlayable) {
    for (const std::string& contents : {std::string("not a media file"), std::string()}) {
        SCOPED_TRACE(contents);
        StreamedPictures pictures(opener(contents));
        awaitOpened(pictures);
        EXPECT_FALSE(pictures.playable());
        EXPECT_TRUE(pictures.finished());
        EXPECT_TRUE(pictures.pictureAt(0).empty());
        pictures.rewind();
        EXPECT_TRUE(pictures.finished());
    }
    // A null decoder (an archive entry that could not be unpacked) is the same.
    StreamedPictures none([] { return std::unique_ptr<VideoDecoder>(); });
    awaitOpened(none);
    EXPECT_FALSE(none.playable());
    EXPECT_TRUE(none.finished());
}

}  // namespace
