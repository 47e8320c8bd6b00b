// Peers of a session for the tests and the attack bench, without a test
// framework: connections from any address of 127/8, frames, a reader that
// counts on a thread of its own, and the process's memory figures.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/net/net_message.h"
#include "runtime/platform/socket.h"

// A connection to the host on 127.0.0.1 from 127.0.0.<last>: every address
// of 127/8 is this machine's, so each stands for another machine. A
// `receiveBuffer` above 0 keeps what is in flight to it small, as on a slow
// link.
inline platform::Socket connectFrom(uint8_t last, int32_t port, int receiveBuffer = 0) {
    int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    if (descriptor >= 0 && receiveBuffer > 0) {
        ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(0x7F000000u | last);
    sockaddr_in host{};
    host.sin_family = AF_INET;
    host.sin_port = htons(static_cast<uint16_t>(port));
    host.sin_addr.s_addr = htonl(0x7F000001u);
    if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(descriptor, reinterpret_cast<sockaddr*>(&host), sizeof host) != 0) {
        if (descriptor >= 0) ::close(descriptor);
        return platform::Socket();
    }
    return platform::Socket(descriptor);
}

// A figure of /proc/self/status in MiB: "VmRSS" now, "VmHWM" at its peak.
inline long statusMiB(const std::string& field = "VmRSS") {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1)) / 1024;
    }
    return 0;
}

// A registration as a peer's network thread sends it.
inline std::vector<uint8_t> registrationFrame(const char* name, uint8_t query = 0, uint16_t to = 0) {
    PlayerRecord record;
    record.id = 0xFFFE;
    record.query = query;
    setPlayerName(record, name, std::char_traits<char>::length(name));
    auto payload = serializeRegistration(record);
    return frameMessage({kNetMessageRegister, 0, to, 0}, payload.data(), payload.size());
}

inline std::vector<uint8_t> playerFrame(uint16_t to, uint16_t from, const std::string& text) {
    return frameMessage({kNetMessagePlayer, 0, to, from}, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A frame sent only while the socket takes it without waiting long, so a
// peer's thread ends when asked even while the host does not read it. False
// when it was not sent.
inline bool sendWhenWritable(platform::Socket& socket, const std::vector<uint8_t>& frame,
                             const std::atomic<bool>& stop) {
    while (!stop) {
        const int ready = socket.waitReady(true, 20);
        if (ready < 0) return false;
        if (ready == 1) return socket.send(frame.data(), frame.size()).count == static_cast<long>(frame.size());
    }
    return false;
}

// Registers a player on a connection that has read nothing else yet; the id
// the host gave it, 0 when none came within two seconds.
inline uint16_t registerOn(platform::Socket& socket, const char* name) {
    const std::vector<uint8_t> frame = registrationFrame(name);
    if (socket.send(frame.data(), frame.size()).count != static_cast<long>(frame.size())) return 0;
    uint8_t answer[kNetMessageHeaderSize];
    std::size_t have = 0;
    while (have < sizeof answer && socket.waitReady(false, 2000) == 1) {
        platform::SocketIo io = socket.receive(answer + have, sizeof answer - have);
        if (io.count <= 0) return 0;
        have += static_cast<std::size_t>(io.count);
    }
    if (have != sizeof answer) return 0;
    NetMessageHeader header = parseHeader(answer);
    return header.type == kNetMessageRegistered ? header.to : 0;
}

// Reads a socket on a thread of its own, counting the player messages that
// come, at most `bytesPerPause` at a time with a pause after each (0: no
// pause), until stopped or the connection ends.
class CountingReader {
public:
    CountingReader(platform::Socket& socket, std::size_t bytesPerPause, int pauseMs)
        : thread_([this, &socket, bytesPerPause, pauseMs] {
              NetMessageReader reader;
              std::vector<uint8_t> piece(bytesPerPause);
              while (!stop_) {
                  if (socket.waitReady(false, 20) != 1) continue;
                  platform::SocketIo io = socket.receive(piece.data(), piece.size());
                  if (io.count <= 0) break;
                  std::vector<NetMessage> messages;
                  reader.feed(piece.data(), static_cast<std::size_t>(io.count), messages);
                  for (const NetMessage& message : messages) count_ += message.header.type == kNetMessagePlayer ? 1 : 0;
                  if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
              }
              ended_ = true;
          }) {}
    ~CountingReader() {
        stop_ = true;
        thread_.join();
    }
    CountingReader(const CountingReader&) = delete;
    CountingReader& operator=(const CountingReader&) = delete;

    std::size_t count() const { return count_; }
    // Whether the connection ended while it read.
    bool ended() const { return ended_ && !stop_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::atomic<std::size_t> count_{0};
    std::thread thread_;
};
