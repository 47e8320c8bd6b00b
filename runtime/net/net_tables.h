// net: what the net library keeps for the running program, held in the
// runtime's tables so that a reset of the runtime closes and forgets it.
#pragma once

#include <array>    // Required for: std::array
#include <atomic>   // Required for: std::atomic
#include <cstdint>  // Required for: fixed-width fields
#include <mutex>    // Required for: std::mutex

#include "runtime/net/socket_table.h"
#include "runtime/platform/socket.h"

struct SocketEntry {
    platform::Socket socket;  // not valid: a free entry
    uint8_t udp = 0;
};

// The socket table of socket_table.h. The network thread uses it too: it is
// made by the program's first socket call, before any such thread starts.
struct SocketLayer {
    SocketLayer() = default;
    // Closes every entry as the last release does (TCP shut down first).
    ~SocketLayer();
    SocketLayer(const SocketLayer&) = delete;
    SocketLayer& operator=(const SocketLayer&) = delete;

    std::mutex lock;  // taking and freeing entries, the reference count
    std::array<SocketEntry, kSocketTableSize> entries;
    uint32_t references = 0;
    std::atomic<int32_t> lastError{0};
    char addressText[16] = {};
    char listText[2048] = {};
    char errorText[16 + 512] = {};
};

struct NetTables {
    SocketLayer sockets;
};

// The net library's tables, made on first use.
NetTables& netTables();
