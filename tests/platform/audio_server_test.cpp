// The sound output over a PulseAudio server of the test's own: closing it
// while the server hangs (SIGSTOP) takes a few seconds at most, and the
// device thread left behind never calls back once the output is gone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "runtime/platform/audio.h"
#include "tests/capped_child.h"
#include "tests/pulse_server.h"

namespace {

struct Calls {
    std::atomic<int> count{0};
    std::atomic<bool> outputGone{false};
    std::atomic<int> afterGone{0};
};

class AudioServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PulseServer::installed()) GTEST_SKIP() << "PulseAudio is not installed";
        server = std::make_unique<PulseServer>("out-" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 24));
        ASSERT_TRUE(server->start());
    }
    std::unique_ptr<PulseServer> server;
};

TEST_F(AudioServer, AClosingOutputLeavesAHungServerBehindAndNeverCallsBackAgain) {
    // In a child of its own: the old close waited for the server for ever,
    // and the child has 60 s.
    ASSERT_TRUE(passesInCappedChild(0, 60, [this] {
        auto calls = std::make_shared<Calls>();
        std::string failure;
        auto output = platform::AudioOutput::open(
            22050,
            [calls](int16_t* samples, int frames) {
                if (calls->outputGone) ++calls->afterGone;
                ++calls->count;
                std::fill(samples, samples + 2 * frames, int16_t{0});
            },
            {}, failure);
        if (output == nullptr) return std::fprintf(stderr, "no output: %s\n", failure.c_str()) < 0;
        if (!waitUntil([&] { return calls->count > 10; })) return false;
        server->pause();
        // Once the server's buffer is full, SDL's device thread waits on it.
        int seen = -1;
        waitUntil([&] {
            const int now = calls->count;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return std::exchange(seen, now) == now;
        });
        output.reset();
        calls->outputGone = true;
        // The server goes on: the close left behind ends, and its device with it.
        server->resume();
        if (!waitUntil([&] { return server->streams() == 0; })) return false;
        return calls->afterGone == 0;
    }));
}

}  // namespace
