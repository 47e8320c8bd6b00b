// playMovie over the fake media layer, window, input and clock.
#include <GL/gl.h>

#include <array>
#include <cstdlib>

#include "runtime/core/runtime_state.h"
#include "runtime/render2d/open_gl_rainbows.h"
#include "runtime/render2d/render2d.h"
#include "runtime/render2d/render_object.h"
#include "tests/sound/media/media_fixture.h"

namespace {

using Log = std::vector<std::string>;

class MovieCommands : public MediaProgram {};

// Worked numbers: 320x240 in 800x480 is limited by height (scale 2), giving width 640 and x = (800
// - 640) / 2 = 80; 1000x333 in 640x480 scales by 0.64, giving height 213.12 cut to 213 and y =
// (480 - 213) / 2 = 133. Any zero size gives an empty rectangle.
TEST(MovieFit, TheMovieFillsTheClientAreaKeepingItsShapeAndCentred) {
    struct Case {
        int32_t sw, sh, cw, ch;
        MovieRect expected;
    } cases[] = {
        {320, 240, 640, 480, {0, 0, 640, 480}},  {320, 240, 800, 480, {80, 0, 640, 480}},
        {320, 120, 640, 480, {0, 120, 640, 240}}, {3, 3, 640, 480, {80, 0, 480, 480}},
        {1000, 333, 640, 480, {0, 133, 640, 213}},  // sizes cut toward zero
        {0, 240, 640, 480, {}},                   {320, 0, 640, 480, {}},
        {320, 240, 0, 480, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " in " << c.cw << "x" << c.ch);
        EXPECT_EQ(fitMovie(c.sw, c.sh, c.cw, c.ch), c.expected);
    }
}

TEST_F(MovieCommands, AMovieIsFittedPlayedToItsEndAndClosed) {
    media.movieWidth = 320;
    media.movieHeight = 120;
    int swaps = video.swaps;
    EXPECT_EQ(playMovieOnce(file("clip.avi")), 0);
    // 320x120 in the 640x480 client is limited by width (scale 2), giving 640x240 at y = (480 -
    // 240) / 2 = 120. The destination is set before play, and stop comes before close.
    EXPECT_EQ(media.log, (Log{"open movie clip.avi", "dest 0 120 640 240", "play", "stop", "close"}));
    // Positions 30, 60, 90, 100+: four passes, each drawn and presented.
    EXPECT_EQ(media.framesDrawn, 4);
    EXPECT_EQ(video.swaps, swaps + 4);
}

TEST_F(MovieCommands, WhatCannotBeShownGives3) {
    EXPECT_EQ(playMovieOnce(missing()), 3);
    EXPECT_TRUE(media.log.empty());

    media.movieOpens = false;
    // The player is never made here, so this run logs the open but no close.
    EXPECT_EQ(playMovieOnce(file("clip.avi")), 3);
    media.movieOpens = true;
    media.movieHeight = 0;  // a file without a picture
    // With a zero height the fit is empty, so the player is closed without being given a
    // destination or played.
    EXPECT_EQ(playMovieOnce(file("clip.avi")), 3);
    EXPECT_EQ(media.log, (Log{"open movie clip.avi", "open movie clip.avi", "close"}));
    EXPECT_EQ(media.framesDrawn, 0);
}

// Key 30 is released on the fifth pump that sees it held, and onPosition checks that no position
// was read before then. Key 57, pressed during read 2, ends the movie on that pass, so only the
// first pass draws. The movie is stopped once and then closed.
TEST_F(MovieCommands, AKeyHeldAtTheStartIsWaitedForAndAKeyDuringPlaybackEndsIt) {
    input.press(30);
    int pumpsWhileHeld = 0;
    video.onPump = [&](int) {
        if (input.keys[30] != 0 && ++pumpsWhileHeld == 5) input.release(30);
    };
    media.onPosition = [&](int read) {
        EXPECT_EQ(input.keys[30], 0) << "played while the key was held";
        if (read == 2) input.press(57);
    };
    media.movieLength = 1000;
    EXPECT_EQ(playMovieOnce(file("clip.avi")), 0);
    EXPECT_EQ(pumpsWhileHeld, 5);
    EXPECT_EQ(media.framesDrawn, 1);  // the second pass saw the key
    EXPECT_EQ(media.log.back(), "close");
    EXPECT_EQ(media.count("stop"), 1u);
}

// Position 120 reaches streamEnd 100, so each round is four reads and ends with a seek and a new
// play, which is why plays run one ahead of seeks. Read 12 sets the button, and that pass draws
// nothing, leaving eleven frames.
TEST_F(MovieCommands, ALoopingMovieRestartsAtItsEndUntilAButtonIsPressed) {
    media.onPosition = [&](int read) {
        if (read == 12) input.mouse.left = true;
    };
    EXPECT_EQ(playMovieLoop(file("clip.avi")), 0);
    // 30, 60, 90, 120 (end: restart) -> three rounds within eleven reads.
    EXPECT_EQ(media.count("seek"), 2u);
    EXPECT_EQ(media.count("play"), 3u);
    EXPECT_EQ(media.framesDrawn, 11);
}

// What a draw leaves set that a program relies on, read back from GL.
struct GlState {
    std::array<GLint, 4> viewport{};
    std::array<GLfloat, 16> projection{};
    std::array<GLfloat, 4> colour{};
    GLint blendDestination = 0;
    GLboolean blend = 0, alphaTest = 0, texture = 0;
    // The defaulted comparison checks every field, so any setting the movie leaves changed fails
    // the final check.
    bool operator==(const GlState&) const = default;

    static GlState read() {
        GlState s;
        glGetIntegerv(GL_VIEWPORT, s.viewport.data());
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
        glGetFloatv(GL_CURRENT_COLOR, s.colour.data());
        glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
        s.blend = glIsEnabled(GL_BLEND);
        s.alphaTest = glIsEnabled(GL_ALPHA_TEST);
        s.texture = glIsEnabled(GL_TEXTURE_2D);
        return s;
    }
};

TEST_F(MovieCommands, AMovieLeavesTheProgramsViewAndDrawingStateAsItWas) {
    // With a display the window is real and GL's own state is read back too.
    const bool realWindow = std::getenv("DISPLAY") != nullptr;
    // Restarting with no video backend gives a real window, whose GL state can then be read back.
    if (realWindow) {
        shutDownRuntime();
        platform::setVideoBackend(nullptr);
        ASSERT_EQ(restart(), 0);
    }
    setViewport(40, 30, 320, 200);
    setAlphaMode(0.5);
    setSmoothing(0.0);
    const GlState before = GlState::read();
    EXPECT_EQ(playMovieOnce(file("clip.avi")), 0);
    EXPECT_EQ(media.framesDrawn, 4);
    int32_t x = 0, y = 0, w = 0, h = 0;
    getViewport(x, y, w, h);
    EXPECT_EQ((std::array{x, y, w, h}), (std::array{40, 30, 320, 200}));
    const OpenGLRainbows& renderer = *renderObject();
    EXPECT_EQ(renderer.binding().smoothing(), 0);
    EXPECT_EQ(renderer.view().globalAlpha(), 0.5f);
    if (realWindow) {
        // GL counts rows from the bottom, so in a 480-high window the program's y of 30 with
        // height 200 becomes 480 - 30 - 200 = 250.
        EXPECT_EQ(before.viewport, (std::array<GLint, 4>{40, 480 - 30 - 200, 320, 200}));
        EXPECT_TRUE(GlState::read() == before);
    }
}

TEST_F(MovieCommands, AMovieOfUnknownLengthPlaysUntilItsStreamEnds) {
    // With length 0 only atEnd ends playback; 5 * 30 = 150 meets streamEnd exactly because atEnd
    // uses >=.
    media.movieLength = 0;
    media.streamEnd = 150;
    EXPECT_EQ(playMovieOnce(file("clip.avi")), 0);
    // Positions 30 .. 150: five passes, the last one at the stream's end.
    EXPECT_EQ(media.framesDrawn, 5);
}

TEST_F(MovieCommands, ClosingTheWindowDuringAMovieEndsTheProgramAfterClosingTheMovie) {
    media.movieLength = 1000;
    media.onPosition = [&](int read) {
        // The close arrives during the third read; the movie is closed without a stop, and then
        // the program exits with status 0 and a last log line.
        if (read == 3) video.queue(runtimeState().window, platform::WindowEventType::Close);
    };
    EXPECT_EQ(exitStatusOf([&] { playMovieOnce(file("clip.avi")); }), 0);
    EXPECT_EQ(media.log.back(), "close");
    EXPECT_EQ(media.count("stop"), 0u);
    EXPECT_EQ(logLines().back(), "Shut down KRV");
}

// Empty services are no-ops: without a present the frames are drawn but not
// shown, and a window closed with no program end to call only ends the movie.
TEST_F(MovieCommands, WithEmptyServicesAMovieIsNotPresentedAndAClosedWindowOnlyEndsIt) {
    RuntimeServices& services = runtimeServices();
    services.presentMovieFrame = nullptr;
    int swaps = video.swaps;
    EXPECT_EQ(playMovieOnce(file("clip.avi")), 0);
    EXPECT_EQ(media.framesDrawn, 4);
    EXPECT_EQ(video.swaps, swaps);

    // The counters are cleared so the second run's counts stand on their own.
    media.log.clear();
    media.framesDrawn = 0;
    media.movieLength = 1000;
    // A present that returns false ends the movie after its first drawn frame. Because
    // endProgramAfterMovie is empty, playMovieOnce returns 0 instead of ending the program.
    services.presentMovieFrame = [] { return false; };  // the window was closed
    services.endProgramAfterMovie = nullptr;
    EXPECT_EQ(playMovieOnce(file("clip.avi")), 0);
    EXPECT_EQ(media.framesDrawn, 1);
    EXPECT_EQ(media.log.back(), "close");
    EXPECT_EQ(media.count("stop"), 0u);
}

}  // namespace
