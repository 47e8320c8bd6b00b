// platform/posix: worker threads over std::thread, in a table that is made
// with the first thread and freed when the last one is joined.
#include "runtime/platform/worker_thread.h"

#include <atomic>  // Required for: std::atomic
#include <map>     // Required for: std::map
#include <memory>  // Required for: std::shared_ptr
#include <mutex>   // Required for: std::mutex
#include <system_error>  // Required for: std::system_error
#include <thread>  // Required for: std::thread
#include <utility>  // Required for: std::move
#include <vector>  // Required for: std::vector

namespace platform {
namespace {

struct Worker {
    std::thread thread;
    std::function<void()> stop;
    std::shared_ptr<std::atomic<bool>> ended;
    bool ownerGone = false;
};

struct WorkerTable {
    std::map<uint64_t, Worker> workers;
    uint64_t lastId = 0;
};

// The mutex outlives every thread (its destructor does nothing); the table
// exists only while it holds a thread.
std::mutex tableLock;
WorkerTable* table = nullptr;

// Takes out the workers whose owners are gone and whose bodies have
// returned; their joins do not wait. Called with the lock held.
std::vector<std::thread> takeFinished() {
    std::vector<std::thread> finished;
    if (table == nullptr) return finished;
    for (auto it = table->workers.begin(); it != table->workers.end();) {
        if (it->second.ownerGone && it->second.ended->load()) {
            finished.push_back(std::move(it->second.thread));
            it = table->workers.erase(it);
        } else {
            ++it;
        }
    }
    return finished;
}

void freeTableIfEmpty() {
    if (table != nullptr && table->workers.empty()) {
        delete table;
        table = nullptr;
    }
}

void joinAll(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

WorkerThread::WorkerThread(std::function<void()> body, std::function<void()> stop) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::thread> finished;
    {
        std::lock_guard<std::mutex> guard(tableLock);
        finished = takeFinished();
        if (table == nullptr) table = new WorkerTable;
        std::thread thread;
        try {
            thread = std::thread([body = std::move(body), ended] {
                try {
                    body();
                } catch (...) {
                    // The body reports its own failures; nothing may end the process.
                }
                ended->store(true);
            });
        } catch (const std::system_error&) {
            freeTableIfEmpty();
        }
        if (thread.joinable()) {
            id = ++table->lastId;
            table->workers.emplace(id, Worker{std::move(thread), std::move(stop), ended});
        }
    }
    joinAll(finished);
}

WorkerThread::~WorkerThread() {
    std::function<void()> stop;
    std::vector<std::thread> finished;
    {
        std::lock_guard<std::mutex> guard(tableLock);
        if (table != nullptr) {
            auto found = table->workers.find(id);
            if (found != table->workers.end()) {
                found->second.ownerGone = true;
                stop = found->second.stop;
            }
        }
        finished = takeFinished();
        freeTableIfEmpty();
    }
    if (stop) stop();
    joinAll(finished);
}

void endWorkerThreads() {
    std::vector<Worker> workers;
    {
        std::lock_guard<std::mutex> guard(tableLock);
        if (table == nullptr) return;
        for (auto& [id, worker] : table->workers) workers.push_back(std::move(worker));
        delete table;
        table = nullptr;
    }
    for (Worker& worker : workers) worker.stop();
    for (Worker& worker : workers) worker.thread.join();
}

size_t workerThreadCount() {
    std::lock_guard<std::mutex> guard(tableLock);
    return table != nullptr ? table->workers.size() : 0;
}

}  // namespace platform
