// platform/posix: termination signals through sigaction. The handler only
// notes the signal and writes one byte into a pipe that no one reads: from
// then on the pipe wakes every sleep, and the watch's own thread, which ends
// the process should the program not end by itself in time.
#include "runtime/platform/termination.h"

#include <atomic>    // Required for: std::atomic
#include <cerrno>    // Required for: errno, EINTR
#include <csignal>   // Required for: sigaction, SIGINT, SIGTERM, SIGHUP
#include <ctime>     // Required for: nanosleep
#include <fcntl.h>   // Required for: O_CLOEXEC, O_NONBLOCK
#include <memory>    // Required for: std::unique_ptr
#include <mutex>     // Required for: std::mutex, std::lock_guard
#include <poll.h>    // Required for: poll
#include <system_error>  // Required for: std::system_error
#include <thread>    // Required for: std::thread
#include <unistd.h>  // Required for: pipe2, read, write, close
#include <utility>   // Required for: std::move

#include "runtime/platform/clock.h"
#include "runtime/platform/process_exit.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The first signal's number, 0 before any.
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler stores it");

// Made with the first watch and open for the life of the process: a thread
// sleeping on it never finds it closed under it.
std::atomic<int> wakeRead{-1};
std::atomic<int> wakeWrite{-1};

void onTerminationSignal(int signal) {
    int expected = 0;
    if (!requested.compare_exchange_strong(expected, signal)) return;
    const int saved = errno;
    const char byte = 1;
    if (wakeWrite >= 0) {
        [[maybe_unused]] const auto written = write(wakeWrite, &byte, 1);
    }
    errno = saved;
}

bool makeWakePipe() {
    if (wakeRead >= 0) return true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    wakeRead = fds[0];
    wakeWrite = fds[1];
    return true;
}

// Waits until `fd` is readable or `ms` (-1: no end) have passed; true when readable.
bool readableWithin(int fd, int64_t ms) {
    const uint64_t deadline = ms < 0 ? 0 : monotonicNanos() + static_cast<uint64_t>(ms) * 1000000u;
    for (;;) {
        int wait = -1;
        if (ms >= 0) {
            const uint64_t now = monotonicNanos();
            if (now >= deadline) return false;
            const uint64_t left = (deadline - now + 999999u) / 1000000u;
            wait = left > 1000000u ? 1000000 : static_cast<int>(left);
        }
        pollfd watched{fd, POLLIN, 0};
        const int ready = poll(&watched, 1, wait);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// The thread that ends a program which did not end by itself in time.
class Watch {
public:
    Watch(TerminationOverdue overdue, int64_t graceMs) : overdue(std::move(overdue)), graceMs(graceMs) {
        if (pipe2(stopPipe, O_CLOEXEC) != 0) return;
        try {
            thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // Without the thread the signals still end a program that gets to its pump.
        }
    }
    ~Watch() {
        if (thread.joinable()) {
            const char byte = 1;
            [[maybe_unused]] const auto written = write(stopPipe[1], &byte, 1);
            thread.join();
        }
        for (int fd : stopPipe) {
            if (fd >= 0) close(fd);
        }
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    void run() {
        pollfd watched[2] = {{wakeRead, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        int ready = 0;
        do {
            ready = poll(watched, 2, -1);
        } while (ready < 0 && errno == EINTR);
        if (ready < 0 || watched[1].revents != 0 || readableWithin(stopPipe[0], graceMs)) return;
        try {
            overdue(requested);
        } catch (...) {
            // A test's exit ends the thread this way.
        }
    }

    TerminationOverdue overdue;
    int64_t graceMs;
    int stopPipe[2] = {-1, -1};
    std::thread thread;
};

struct WatchHolder {
    std::mutex lock;
    std::unique_ptr<Watch> watch;
    // At the process's exit, after the exit handlers registered after it.
    ~WatchHolder() { endTerminationWatch(); }
};

WatchHolder& holder() {
    static WatchHolder held;
    return held;
}

void setHandlers(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

DisplayLostHandler& lostHandler() {
    static DisplayLostHandler handler = nullptr;
    return handler;
}

}  // namespace

void watchTerminationSignals(TerminationOverdue overdue, int64_t graceMs) {
    WatchHolder& held = holder();
    std::lock_guard<std::mutex> guard(held.lock);
    if (held.watch) return;
    const bool wakes = makeWakePipe();
    setHandlers(onTerminationSignal);
    if (wakes) held.watch = std::make_unique<Watch>(std::move(overdue), graceMs);
}

void endTerminationWatch() {
    WatchHolder& held = holder();
    std::lock_guard<std::mutex> guard(held.lock);
    if (!held.watch) return;
    setHandlers(SIG_DFL);
    held.watch.reset();
    char bytes[16];
    while (read(wakeRead, bytes, sizeof bytes) > 0) {
    }
    requested = 0;
}

bool terminationRequested() { return requested != 0; }

bool waitUnlessTerminated(int64_t ms) {
    if (requested != 0) return true;
    if (ms <= 0) return false;
    if (wakeRead < 0) {
        timespec left{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
        while (nanosleep(&left, &left) == -1 && errno == EINTR) {
        }
        return false;
    }
    // Wakes however often other signals cut the wait short, at its end.
    return readableWithin(wakeRead, ms) && requested != 0;
}

void setDisplayLostHandler(DisplayLostHandler handler) { lostHandler() = handler; }

void displayConnectionLost() {
    if (lostHandler() != nullptr) lostHandler()();
    exitImmediately(1);
}

}  // namespace platform
