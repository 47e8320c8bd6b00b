// The runtime's sound device over a PulseAudio server of the test's own
// that hangs at the start, or dies and comes back: the start costs a few
// seconds at most and the log says sound is off, and a sound playing when the
// server died goes on from where it was on the server that comes back, with
// a line in the log each way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/runtime_state.h"
#include "runtime/files/error_log.h"
#include "runtime/sound/mixer.h"
#include "runtime/sound/sound_commands.h"
#include "runtime/sound/sound_device.h"
#include "runtime/sound/sound_engines.h"
#include "runtime/sound/sound_sample.h"
#include "tests/capped_child.h"
#include "tests/pulse_server.h"
#include "tests/sound/wave_bytes.h"

namespace {

class SoundServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PulseServer::installed()) GTEST_SKIP() << "PulseAudio is not installed";
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::filesystem::temp_directory_path() / ("krv_sound_server_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::create_directories(folder);
        ::setenv("TMPDIR", folder.c_str(), 1);
        platform::AudioOutput::setOpenHook({});
        server = std::make_unique<PulseServer>("snd-" + name.substr(0, 24));
        ASSERT_TRUE(server->start());
    }
    void TearDown() override {
        runtimeState().engines.destroy(EngineSlot::SoundSlots);
        runtimeState().engines.destroy(EngineSlot::SoundDevice);
        server.reset();
        if (folder.empty()) return;  // skipped
        std::filesystem::remove_all(folder);
        ::unsetenv("TMPDIR");
    }
    std::vector<std::string> logLines() const {
        std::ifstream log(errorLogPath(), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) lines.push_back(line.substr(0, line.find('\r')));
        return lines;
    }
    uint32_t position(int slot) {
        return soundDevice()->lockMixer()->positionFrames(soundSlots()[slot].copies[0]);
    }

    std::filesystem::path folder;
    std::unique_ptr<PulseServer> server;
};

TEST_F(SoundServer, AServerThatDoesNotAnswerAtTheStartLeavesTheSoundOffWithinAFewSeconds) {
    server->pause();
    // In a child of its own, which has 20 s: the old open waited for the
    // server for a minute, or for ever.
    EXPECT_TRUE(passesInCappedChild(0, 20, [] {
        SoundDevice device;
        return device.init(7) == 0 && !device.isOpen();
    }));
    server->resume();
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Sound is off: ", 0), 0u) << lines[0];
}

TEST_F(SoundServer, ASoundGoesOnFromWhereItWasOnTheServerThatComesBack) {
    ASSERT_EQ(createSoundDevice().init(7), 1);
    createSoundSlots();
    const std::filesystem::path wave = folder / "long.wav";
    const std::vector<uint8_t> bytes = wave_bytes::constantWave(1, 22050, 1000, 22050 * 60);
    std::ofstream(wave, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ASSERT_EQ(loadSound(RtString(wave.c_str()), 0, 1), 1);
    ASSERT_EQ(playSound(0, 0, 1), 0);
    ASSERT_TRUE(waitUntil([&] { return position(0) > 0; }));

    server->kill();
    ASSERT_TRUE(waitUntil([&] { return logLines().size() == 1; }));
    EXPECT_EQ(logLines()[0].rfind("Sound is off: ", 0), 0u) << logLines()[0];
    const uint32_t atLoss = position(0);
    EXPECT_EQ(soundPlaying(0), 1);

    ASSERT_TRUE(server->start());
    ASSERT_TRUE(waitUntil([&] { return logLines().size() == 2; }));
    EXPECT_EQ(logLines()[1], "Sound is on again");
    ASSERT_TRUE(waitUntil([&] { return position(0) > atLoss; }));
    EXPECT_EQ(soundPlaying(0), 1);
    EXPECT_EQ(server->streams(), 1);
}

}  // namespace
