// sound: the worker thread of a stream decoded ahead (a sound's frames, a
// movie's pictures). The stream's state, shared with the thread, has a
// CheckedMutex `lock`, a condition `changed`, a `quit` flag the thread
// obeys and giveUp(), which says that nothing more will come.
#pragma once

#include <exception>  // Required for: std::exception
#include <memory>     // Required for: std::shared_ptr, std::unique_ptr
#include <string>     // Required for: std::string

#include "runtime/platform/checked_mutex.h"
#include "runtime/files/error_log.h"
#include "runtime/platform/worker_thread.h"

// Runs `decode` on a worker thread of its own. A decoder that fails (out of
// memory, say) ends the stream with a line in the log naming `what`, never
// the program; without a thread the stream has nothing from the start.
template <typename Shared>
std::unique_ptr<platform::WorkerThread> startDecodingThread(const std::shared_ptr<Shared>& shared,
                                                            void (*decode)(const std::shared_ptr<Shared>&),
                                                            const char* what) {
    auto worker = std::make_unique<platform::WorkerThread>(
        [shared, decode, what] {
            try {
                decode(shared);
            } catch (const std::exception& failure) {
                appendErrorLog((std::string(what) + " decoding failed: " + failure.what()).c_str());
            }
            {
                CheckedLock guard(shared->lock);
                shared->giveUp();
            }
            shared->changed.notify_all();
        },
        [shared] {
            {
                CheckedLock guard(shared->lock);
                shared->quit = true;
            }
            shared->changed.notify_all();
        });
    if (!worker->started()) {
        CheckedLock guard(shared->lock);
        shared->giveUp();
    }
    return worker;
}
