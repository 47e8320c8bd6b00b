// Pads plugged in and pulled out under the SDL2 input backend: SDL's virtual
// joysticks, in this process, come and go as real pads do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/platform/input.h"

namespace {

using Motors = std::pair<Uint16, Uint16>;  // low and high frequency

int recordRumble(void* motors, Uint16 low, Uint16 high) {
    static_cast<std::vector<Motors>*>(motors)->emplace_back(low, high);
    return 0;
}

class Joysticks : public ::testing::Test {
protected:
    void SetUp() override {
        // Held by the test too, so that its virtual pads outlive the backend's close.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        ASSERT_TRUE(in.open());
        if (in.joystickCount() != 0) GTEST_SKIP() << "pads of the machine are attached";
    }
    void TearDown() override {
        in.close();
        while (!attached.empty()) pullOut(attached.back());
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    // A pad of the kind `name` (pads of one name share their GUID), with or
    // without rumble motors of its own.
    SDL_JoystickID plugIn(const char* name, bool rumble = false) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 4;
        desc.nhats = 1;
        desc.vendor_id = 0x1234;
        desc.product_id = 0x0042;
        desc.name = name;
        desc.userdata = &motors;
        if (rumble) desc.Rumble = recordRumble;
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(device, 0) << SDL_GetError();
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        attached.push_back(id);
        return id;
    }
    void pullOut(SDL_JoystickID id) {
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            if (SDL_JoystickGetDeviceInstanceID(device) == id) SDL_JoystickDetachVirtual(device);
        }
        std::erase(attached, id);
    }
    // The backend has the pad open once it has taken it in.
    void tilt(SDL_JoystickID id, Sint16 x) {
        ASSERT_GT(in.joystickCount(), 0);
        SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id);
        ASSERT_NE(joystick, nullptr);
        SDL_JoystickSetVirtualAxis(joystick, 0, x);
        SDL_JoystickUpdate();
    }
    // The X axis at a number; "none" where no pad is there.
    std::string xAt(int number) {
        platform::JoystickSnapshot snapshot;
        if (!in.readJoystick(number, snapshot)) return "none";
        return std::to_string(snapshot.axes[0]);
    }
    std::vector<std::string> xs() {
        std::vector<std::string> all;
        for (int number = 0; number < platform::kMaxJoysticks; ++number) all.push_back(xAt(number));
        return all;
    }

    platform::InputBackend& in = platform::input();
    std::vector<SDL_JoystickID> attached;
    std::vector<Motors> motors;
};

using Row = std::vector<std::string>;

// Pads keep their numbers while away and come back at them, told apart by
// their GUID and, among pads of one GUID, by the order of their numbers.
TEST_F(Joysticks, APadComesBackAtItsNumberAndANewOneTakesAFreeNumber) {
    const SDL_JoystickID twin1 = plugIn("Twin Pad");
    const SDL_JoystickID twin2 = plugIn("Twin Pad");
    const SDL_JoystickID other = plugIn("Other Pad");
    tilt(twin1, 1000);
    tilt(twin2, 2000);
    tilt(other, 3000);
    EXPECT_EQ(in.joystickCount(), 3);
    const std::string none = "none";
    EXPECT_EQ(xs(), (Row{"1000", "2000", "3000", none, none, none, none, none, none, none}));

    pullOut(twin1);
    EXPECT_EQ(in.joystickCount(), 2);
    EXPECT_EQ(xs(), (Row{none, "2000", "3000", none, none, none, none, none, none, none}));
    EXPECT_EQ(in.joystickName(0), "");
    EXPECT_EQ(in.joystickName(2), "Other Pad");

    const SDL_JoystickID fresh = plugIn("Fresh Pad");
    tilt(fresh, 4000);
    const SDL_JoystickID twin1Again = plugIn("Twin Pad");
    tilt(twin1Again, 5000);
    EXPECT_EQ(in.joystickCount(), 4);
    EXPECT_EQ(xs(), (Row{"5000", "2000", "3000", "4000", none, none, none, none, none, none}));

    pullOut(twin2);
    pullOut(other);
    pullOut(twin1Again);
    EXPECT_EQ(xs(), (Row{none, none, none, "4000", none, none, none, none, none, none}));
    tilt(plugIn("Other Pad"), 6000);
    tilt(plugIn("Twin Pad"), 7000);
    tilt(plugIn("Twin Pad"), 8000);
    EXPECT_EQ(xs(), (Row{"7000", "8000", "6000", "4000", none, none, none, none, none, none}));
    EXPECT_EQ(in.joystickCount(), 4);
}

// Ten numbers: an eleventh pad waits until a number is free.
TEST_F(Joysticks, PadsPluggedInMidGameAreCountedUpToTen) {
    std::vector<SDL_JoystickID> pads;
    for (int i = 0; i < 11; ++i) {
        pads.push_back(plugIn(("Pad " + std::to_string(i)).c_str()));
        EXPECT_EQ(in.joystickCount(), std::min(i + 1, platform::kMaxJoysticks));
    }
    for (int number = 0; number < platform::kMaxJoysticks; ++number) {
        EXPECT_EQ(in.joystickName(number), "Pad " + std::to_string(number));
    }
    pullOut(pads[4]);
    EXPECT_EQ(in.joystickCount(), platform::kMaxJoysticks);
    EXPECT_EQ(in.joystickName(4), "Pad 10");
}

// A pad with motors of its own rumbles through them, at the force's
// strength; a force of nothing stops them. One without motors or haptics has
// no force feedback.
TEST_F(Joysticks, APadWithItsOwnRumbleRumbles) {
    plugIn("Plain Pad");
    plugIn("Rumble Pad", true);
    EXPECT_FALSE(in.hasForceFeedback(0));
    ASSERT_TRUE(in.hasForceFeedback(1));
    in.playForce(1, 10000, 32767, 0, 500, 1);
    in.playForce(1, 5000, 0, 32767, 500, 1);
    in.playForce(1, 0, 0, 0, 500, 1);
    in.playForce(0, 10000, 32767, 0, 500, 1);
    EXPECT_EQ(motors, (std::vector<Motors>{{65535, 65535}, {32767, 32767}, {0, 0}}));
}

// A strength beyond 0..10000 runs as the nearest end of it: past full
// strength as full, below nothing as nothing.
TEST_F(Joysticks, AForceBeyondItsRangeRunsAtTheNearestEnd) {
    plugIn("Rumble Pad", true);
    ASSERT_TRUE(in.hasForceFeedback(0));
    struct Case {
        int magnitude;
        Motors motors;
    };
    // Each differs from the one before: SDL passes a repeated strength on once.
    for (const Case& c : {Case{25000, {65535, 65535}}, Case{-300, {0, 0}}, Case{10001, {65535, 65535}},
                          Case{2500, {16383, 16383}}}) {
        SCOPED_TRACE(c.magnitude);
        motors.clear();
        in.playForce(0, c.magnitude, 32767, 0, 500, 1);
        EXPECT_EQ(motors, std::vector<Motors>{c.motors});
    }
}

}  // namespace
