// platform: the threads the runtime starts for its own work (decoding music
// and movies). Each belongs to an object that tells it to stop; the thread is
// joined once it has ended, and at the latest by endWorkerThreads, which the
// shut-down and a reset call before what the threads use goes away. An owner
// never waits for its thread: one still busy with a slow disk is left to end
// on its own.
#pragma once

#include <cstddef>     // Required for: size_t
#include <cstdint>     // Required for: uint64_t
#include <functional>  // Required for: std::function

namespace platform {

class WorkerThread {
public:
    // Runs `body` on a new thread; `stop` asks it to end soon and may be
    // called from any thread, more than once, also after the owner is gone.
    // An exception that leaves `body` ends the thread quietly. started() is
    // false when no thread could be made.
    WorkerThread(std::function<void()> body, std::function<void()> stop);
    // Asks the thread to stop and leaves its join to the thread's own end.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    bool started() const { return id != 0; }

private:
    uint64_t id = 0;
};

// Asks every worker thread to stop and waits until each has ended.
void endWorkerThreads();

// The worker threads not yet joined, ended or not.
size_t workerThreadCount();

}  // namespace platform
