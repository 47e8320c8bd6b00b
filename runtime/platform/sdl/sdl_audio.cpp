// platform/sdl: the sound output. A device thread of the output's own opens
// SDL's device, watches it and opens it again after its server went away;
// the caller's thread waits on it only for a bounded time. The thread shares
// its state with the output, so that a thread left behind in a hung server's
// library never touches anything freed.
#include <SDL.h>  // Required for: Uint8

#include <chrono>              // Required for: std::chrono
#include <condition_variable>  // Required for: std::condition_variable
#include <cstring>             // Required for: std::memset
#include <memory>              // Required for: std::shared_ptr
#include <string>              // Required for: std::string
#include <system_error>        // Required for: std::system_error
#include <thread>              // Required for: std::thread
#include <utility>             // Required for: std::move

#include "runtime/platform/audio.h"
#include "runtime/platform/checked_mutex.h"
#include "runtime/platform/sdl/sdl_audio_device.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// What a player waits at most for a sound server that does not answer, at
// the start and at the end.
constexpr auto kOpenWait = std::chrono::seconds(2);
constexpr auto kCloseWait = std::chrono::seconds(2);
// How often the thread looks at its device, and tries again without one.
constexpr auto kWatchInterval = std::chrono::milliseconds(200);
constexpr auto kRetryInterval = std::chrono::seconds(1);

enum class Phase { Opening, Open, Failed, Ended };

// What the output and its device thread share; both own it.
struct DeviceLink {
    DeviceLink(int frequency, AudioCallback callback, AudioReport report)
        : frequency(frequency), callback(std::move(callback)), report(std::move(report)) {}

    const int frequency;
    // Held while the callback runs and while the output is locked.
    CheckedMutex renderLock;
    AudioCallback callback KRV_GUARDED_BY(renderLock);  // empty once the output is gone

    CheckedMutex lock;
    std::condition_variable changed;
    bool stop KRV_GUARDED_BY(lock) = false;  // the output is gone or gave up on the open
    Phase phase KRV_GUARDED_BY(lock) = Phase::Opening;
    std::string failure KRV_GUARDED_BY(lock);
    AudioReport report KRV_GUARDED_BY(lock);  // called only while !stop
};

void fill(void* userdata, Uint8* stream, int bytes) {
    auto* link = static_cast<DeviceLink*>(userdata);
    const CheckedLock guard(link->renderLock);
    if (link->callback) {
        link->callback(reinterpret_cast<int16_t*>(stream), bytes / 4);
    } else {
        std::memset(stream, 0, static_cast<size_t>(bytes));
    }
}

void enter(DeviceLink& link, Phase phase) {
    {
        const CheckedLock guard(link.lock);
        link.phase = phase;
    }
    link.changed.notify_all();
}

// From here on the callback is never called: what it reaches may go.
void forgetCallback(DeviceLink& link) {
    const CheckedLock guard(link.renderLock);
    link.callback = nullptr;
}

void tell(DeviceLink& link, AudioChange change) {
    const CheckedLock guard(link.lock);
    if (!link.stop && link.report) link.report(change);
}

// Waits for the output's stop for at most `interval`; true when it came.
bool stopWithin(DeviceLink& link, Clock::duration interval) {
    CheckedLock held(link.lock);
    const auto until = Clock::now() + interval;
    while (!link.stop) {
        if (!held.waitUntil(link.changed, until)) break;
    }
    return link.stop;
}

// Watches the open device until the output stops: a device that SDL gave up
// is closed, and opened again on the same driver once that works.
void keepOpen(DeviceLink& link, std::unique_ptr<sdl::AudioDevice> device) {
    const std::string driver = device->driverName();
    auto nextTry = Clock::now();
    while (!stopWithin(link, kWatchInterval)) {
        if (device != nullptr && !device->alive()) {
            device.reset();
            tell(link, AudioChange::Lost);
            nextTry = Clock::now() + kRetryInterval;
        }
        if (device == nullptr && Clock::now() >= nextTry) {
            auto again = std::make_unique<sdl::AudioDevice>(driver, link.frequency, &fill, &link);
            if (again->isOpen()) {
                device = std::move(again);
                tell(link, AudioChange::Back);
            } else {
                nextTry = Clock::now() + kRetryInterval;
            }
        }
    }
}

void runDevice(const std::shared_ptr<DeviceLink>& link) {
    try {
        auto device = std::make_unique<sdl::AudioDevice>(std::string(), link->frequency, &fill, link.get());
        if (device->isOpen()) {
            enter(*link, Phase::Open);
            keepOpen(*link, std::move(device));
        } else {
            {
                const CheckedLock guard(link->lock);
                link->failure = device->failure();
            }
            enter(*link, Phase::Failed);
        }
    } catch (...) {
        // Out of memory: the device ends, the program goes on without it.
    }
    enter(*link, Phase::Ended);
}

// Stops the device thread and gives it `wait` to end; a thread that does not
// end by then is left to end on its own.
void endDeviceThread(DeviceLink& link, std::thread& thread, Clock::duration wait) {
    bool ended = false;
    {
        CheckedLock held(link.lock);
        link.stop = true;
        link.changed.notify_all();
        const auto until = Clock::now() + wait;
        while (link.phase != Phase::Ended) {
            if (!held.waitUntil(link.changed, until)) break;
        }
        ended = link.phase == Phase::Ended;
    }
    if (ended) {
        thread.join();
    } else {
        thread.detach();
    }
}

class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput(std::shared_ptr<DeviceLink> link, std::thread thread)
        : link(std::move(link)), thread(std::move(thread)) {}
    ~SdlAudioOutput() override {
        forgetCallback(*link);
        endDeviceThread(*link, thread, kCloseWait);
    }

    void lock() override KRV_ACQUIRE(link->renderLock) { link->renderLock.lock(); }
    void unlock() override KRV_RELEASE(link->renderLock) { link->renderLock.unlock(); }

private:
    std::shared_ptr<DeviceLink> link;
    std::thread thread;
};

AudioOutput::OpenHook& openHook() {
    static AudioOutput::OpenHook hook;
    return hook;
}

}  // namespace

void AudioOutput::setOpenHook(OpenHook hook) { openHook() = std::move(hook); }

std::unique_ptr<AudioOutput> AudioOutput::open(int frequency, AudioCallback callback, AudioReport report,
                                               std::string& failure) {
    if (openHook()) return openHook()(frequency, std::move(callback), std::move(report), failure);
    sdl::AudioDevice::prepareDriverChoice();
    auto link = std::make_shared<DeviceLink>(frequency, std::move(callback), std::move(report));
    std::thread thread;
    try {
        thread = std::thread([link] { runDevice(link); });
    } catch (const std::system_error&) {
        failure = "no thread for the sound device";
        return nullptr;
    }
    Phase phase = Phase::Opening;
    {
        CheckedLock held(link->lock);
        const auto until = Clock::now() + kOpenWait;
        while (link->phase == Phase::Opening) {
            if (!held.waitUntil(link->changed, until)) break;
        }
        phase = link->phase;
        failure = phase == Phase::Opening ? "the sound server does not answer" : link->failure;
    }
    if (phase == Phase::Open) {
        failure.clear();
        return std::make_unique<SdlAudioOutput>(link, std::move(thread));
    }
    forgetCallback(*link);
    endDeviceThread(*link, thread, phase == Phase::Opening ? Clock::duration::zero() : kCloseWait);
    return nullptr;
}

}  // namespace platform
