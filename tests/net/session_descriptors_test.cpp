// A host out of file descriptors with a guest waiting to connect: it leaves
// the listener alone for a while instead of spinning on it, takes the guest
// once descriptors are free, and then says once in the log how long it had
// none.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/net/session_fixture.h"

namespace {

// The processor time this process has used, in milliseconds.
int64_t cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Takes every descriptor the process may still open; they are freed with it.
class DescriptorHog {
public:
    DescriptorHog() {
        for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY)) held_.push_back(fd);
    }
    ~DescriptorHog() {
        for (int fd : held_) close(fd);
    }
    DescriptorHog(const DescriptorHog&) = delete;
    DescriptorHog& operator=(const DescriptorHog&) = delete;

private:
    std::vector<int> held_;
};

void say(int fd, char what) { ASSERT_EQ(write(fd, &what, 1), 1); }

char hear(int fd) {
    char what = 0;
    return read(fd, &what, 1) == 1 ? what : 0;
}

// The host, in a child whose descriptors are few: hosts on `port`, runs out
// of descriptors, says 'r', and on 'f' from the parent frees them; it
// writes the processor time it spent meanwhile (as text) and ends its
// session when the parent closes its end. Exit status 0 when all went so.
int hostOutOfDescriptors(int32_t port, int toParent, int fromParent) {
    const rlimit few{64, 64};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) return 2;
    NetSession session;
    useTestTimings(session);
    if (session.host(port) != 1) return 3;
    // The network thread at work before the descriptors go: a sanitizer
    // checking its first steps would need one.
    if (session.registerPlayer("Host", 4) == 0) return 6;
    {
        DescriptorHog hog;
        const int64_t before = cpuMs();
        say(toParent, 'r');
        if (hear(fromParent) != 'f') return 4;
        const std::string spent = std::to_string(cpuMs() - before) + "\n";
        if (write(toParent, spent.data(), spent.size()) != static_cast<ssize_t>(spent.size())) return 5;
    }
    hear(fromParent);  // the parent's end closes once its guest has its id
    session.end();
    return 0;
}

TEST(SessionDescriptors, AHostOutOfDescriptorsWaitsWithoutSpinningLogsOnceAndThenTakesTheGuest) {
    releaseSocketLayer();
    LogFolder log;
    const int32_t port = freePort();
    ASSERT_NE(port, 0);
    int toParent[2];
    int fromParent[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(fromParent), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(toParent[0]);
        close(fromParent[1]);
        _exit(hostOutOfDescriptors(port, toParent[1], fromParent[0]));
    }
    ASSERT_GT(child, 0);
    close(toParent[1]);
    close(fromParent[0]);
    ASSERT_EQ(hear(toParent[0]), 'r');
    // The guest's connection waits in the listener's queue; for a second
    // the host cannot take it.
    RawPeer guest(connectFrom(2, port));
    ASSERT_TRUE(guest.socket().valid());
    guest.sendRegistration("Guest");
    constexpr int kStarvedMs = 1000;
    EXPECT_TRUE(guest.quietFor(kStarvedMs));
    say(fromParent[1], 'f');
    std::string spent;
    for (char c = hear(toParent[0]); c != '\n' && c != 0; c = hear(toParent[0])) spent.push_back(c);
    // Once descriptors are free the guest is taken and its player registered.
    const NetMessage answer = guest.readFrame();
    EXPECT_EQ(answer.header.type, kNetMessageRegistered);
    close(fromParent[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(toParent[0]);
    // Spinning takes the whole second; waiting takes next to nothing.
    ASSERT_FALSE(spent.empty());
    RecordProperty("cpu_ms_while_out_of_descriptors", spent);
    EXPECT_LT(std::stol(spent), kStarvedMs / 2) << "ms of processor time while out of descriptors";
    // Out of descriptors the log cannot be opened: the line comes once they are free.
    const std::string text = log.text();
    EXPECT_EQ(text.rfind("Session: for ", 0), 0u) << text;
    EXPECT_NE(text.find(" s the system had no room for a new connection (error 10024); new connections waited\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

}  // namespace
