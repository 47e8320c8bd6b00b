// Benchmark helper: a server thread on 127.0.0.1 that answers every
// connection with the same bytes, once the request's header is in, and closes it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "runtime/platform/socket.h"

class ResponseServer {
public:
    explicit ResponseServer(std::string response);
    ~ResponseServer();  // the thread ends within 50 ms
    ResponseServer(const ResponseServer&) = delete;
    ResponseServer& operator=(const ResponseServer&) = delete;

    int32_t port() const { return port_; }

private:
    void serve();

    std::string response_;
    platform::Socket listener_;
    int32_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
