// Test helper: a PulseAudio server of the test's own, playing into a null
// sink, with its socket in a folder of its own (ctest runs tests side by
// side). The test stops it, lets it go on, kills it and starts it again;
// clients reach it through PULSE_SERVER, which the helper sets while it
// lives. Tests skip themselves where PulseAudio is not installed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Waits until `condition` holds, for at most `seconds` (generous: a bound
// against a hang, never a measure).
inline bool waitUntil(const std::function<bool()>& condition, int seconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class PulseServer {
public:
    static bool installed() {
        return std::system("command -v pulseaudio >/dev/null 2>&1 && command -v pactl >/dev/null 2>&1") == 0;
    }

    // `name` tells the test's server apart from those of the tests beside it.
    explicit PulseServer(const std::string& name)
        : folder("/tmp/krv-pulse-" + std::to_string(::getpid()) + "-" + name),
          address("unix:" + folder + "/native") {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        if (driver != nullptr) savedDriver = driver;
        hadDriver = driver != nullptr;
        ::setenv("PULSE_SERVER", address.c_str(), 1);
        // SDL picks its driver itself, as on a player's machine.
        ::unsetenv("SDL_AUDIODRIVER");
    }
    ~PulseServer() {
        kill();
        ::unsetenv("PULSE_SERVER");
        if (hadDriver) ::setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts the server and waits until it answers.
    bool start() {
        const std::vector<std::string> args = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                               "--system=false", "--use-pid-file=no", "--log-target=stderr",
                                               "-L", "module-null-sink", "-L",
                                               "module-native-protocol-unix socket=" + folder +
                                                   "/native auth-anonymous=1"};
        const std::vector<std::string> env = {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder,
                                              "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "")};
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const std::string log = folder + "/server.log";
        std::fflush(nullptr);
        pid = ::fork();
        if (pid == 0) {
            // Only calls that are safe after a fork in a process with threads.
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execvpe(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        return pid > 0 && waitUntil([this] { return streams() >= 0; });
    }
    void pause() const { ::kill(pid, SIGSTOP); }
    void resume() const { ::kill(pid, SIGCONT); }
    void kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    // The playback streams the server has, -1 while it does not answer.
    int streams() const {
        const std::string command = "PULSE_SERVER=" + address + " timeout 20 pactl list short sink-inputs 2>/dev/null";
        FILE* out = ::popen(command.c_str(), "r");
        if (out == nullptr) return -1;
        int lines = 0;
        for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) lines += c == '\n';
        return ::pclose(out) == 0 ? lines : -1;
    }

private:
    std::string folder;
    std::string address;
    std::string savedDriver;
    bool hadDriver = false;
    pid_t pid = -1;
};
