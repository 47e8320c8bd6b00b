// Test helper: the music commands over the sound device alone, the fake media
// layer and a fake clock in the runtime's services. No program is started:
// the sound library needs nothing more of the layers above.
#pragma once

#include <fstream>
#include <string>

#include "runtime/core/runtime_state.h"
#include "runtime/sound/media_commands.h"
#include "runtime/sound/music_loop.h"
#include "tests/sound/media/fake_media.h"
#include "tests/sound/slots_fixture.h"

// A clock that moves on a little at each reading, as a real one does.
struct FakeMediaClock {
    double nowMs = 1000.0;
    double stepPerReadMs = 0.25;

    double read() {
        const double t = nowMs;
        nowMs += stepPerReadMs;
        return t;
    }
};

class MusicDevice : public SoundSlots {
protected:
    void SetUp() override {
        resetRuntime();
        SoundSlots::SetUp();
        setMediaBackend(&media);
        clock = FakeMediaClock{};
        runtimeServices().mediaClock = [] { return clock.read(); };
    }
    void TearDown() override {
        closeMusic();
        setMediaBackend(nullptr);
        SoundSlots::TearDown();
        resetRuntime();
    }
    // A file of that name in the test's folder; its path.
    RtString file(const std::string& name, const std::string& contents = "media") {
        std::ofstream((folder / name).string(), std::ios::binary) << contents;
        return RtString((folder / name).c_str());
    }
    RtString missing() { return RtString((folder / "missing.ogg").c_str()); }

    FakeMedia media;
    static inline FakeMediaClock clock;
};
