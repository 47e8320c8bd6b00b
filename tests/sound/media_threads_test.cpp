// The decoding threads of music and movies: a reset ends them, whether their
// owners are gone or still there (a movie on the program's stack when it
// ends), without either side waiting on the other before that; a decoder
// that fails ends its sound or pictures, not the program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <new>
#include <string>
#include <thread>

#include "runtime/core/runtime_state.h"
#include "runtime/sound/streamed_audio.h"
#include "runtime/sound/streamed_pictures.h"
#include "tests/files/temp_folder.h"

namespace {

constexpr uint32_t kRate = 22050;

// Opens only once the gate opens, as a slow disk or a long unpack would.
class Gate {
public:
    Gate() : opened(promise.get_future().share()) {}
    void openLater(std::chrono::milliseconds delay) {
        opener = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            promise.set_value();
        });
    }
    void await() const { opened.wait(); }
    ~Gate() {
        if (opener.joinable()) opener.join();
    }

private:
    std::promise<void> promise;
    std::shared_future<void> opened;
    std::thread opener;
};

// Endless silence that says when it goes away.
class EndlessSource : public AudioSource {
public:
    explicit EndlessSource(std::shared_ptr<std::atomic<bool>> gone) : gone(std::move(gone)) {}
    ~EndlessSource() override { *gone = true; }
    uint32_t channels() const override { return 2; }
    int32_t lengthMs() const override { return 60000; }
    bool decodeMore(std::vector<int16_t>& out) override {
        out.assign(2 * 1000, 0);
        return true;
    }

private:
    std::shared_ptr<std::atomic<bool>> gone;
};

TEST(MediaThreads, AResetEndsThreadsStillOpeningTheirFilesWhoseOwnersAreGone) {
    // What the thread holds: freed only once it has ended.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> audioHeld = held, picturesHeld = held;
    Gate gate;
    {
        StreamedAudio audio([&gate, held]() -> std::unique_ptr<AudioSource> {
            gate.await();
            return nullptr;
        }, kRate);
        StreamedPictures pictures([&gate, held] {
            gate.await();
            return std::unique_ptr<VideoDecoder>();
        });
        held.reset();
    }  // neither owner waits for its thread
    gate.openLater(std::chrono::milliseconds(100));
    resetRuntime();
    EXPECT_TRUE(audioHeld.expired());
    EXPECT_TRUE(picturesHeld.expired());
}

TEST(MediaThreads, AResetEndsAThreadWhoseOwnerIsStillThere) {
    auto gone = std::make_shared<std::atomic<bool>>(false);
    StreamedAudio audio([gone]() -> std::unique_ptr<AudioSource> { return std::make_unique<EndlessSource>(gone); },
                        kRate);
    EXPECT_EQ(audio.lengthMs(), 60000);
    resetRuntime();
    EXPECT_TRUE(*gone);  // the thread ended, and its source with it
    EXPECT_TRUE(audio.ready());
}

TEST(MediaThreads, ADecoderThatThrowsEndsItsSoundOrPicturesOnlyWithALineInTheLog) {
    const TempFolder folder;
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    StreamedAudio audio([]() -> std::unique_ptr<AudioSource> { throw std::bad_alloc(); }, kRate);
    EXPECT_EQ(audio.lengthMs(), 0);
    EXPECT_TRUE(audio.ended());
    StreamedPictures pictures([]() -> std::unique_ptr<VideoDecoder> { throw std::bad_alloc(); });
    while (!pictures.opened()) std::this_thread::yield();
    EXPECT_FALSE(pictures.playable());
    EXPECT_TRUE(pictures.finished());
    resetRuntime();  // both threads have ended: their lines are written
    const std::string log = readBytes(folder.file("ErrorLog.txt"));
    EXPECT_NE(log.find("Sound decoding failed: std::bad_alloc"), std::string::npos) << log;
    EXPECT_NE(log.find("Movie decoding failed: std::bad_alloc"), std::string::npos) << log;
    ::unsetenv("TMPDIR");
}

}  // namespace
