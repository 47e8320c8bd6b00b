// Helpers for session tests: short waits, free loopback ports, a raw peer
// that speaks the wire format byte by byte, and polling without fixed sleeps.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "runtime/net/net_message.h"
#include "runtime/net/net_session.h"
#include "runtime/net/socket_table.h"
#include "runtime/platform/clock.h"
#include "runtime/platform/socket.h"
#include "tests/files/temp_folder.h"
#include "tests/net/session_peers.h"

// Waits short enough for tests, long enough for a loaded machine.
inline void useTestTimings(NetSession& session) {
    session.timings.answerPollMs = 2;
    session.timings.endPollMs = 2;
    session.timings.sendWaitMs = 300;
    session.timings.connectTimeoutMs = 2000;
}

// The session's clock for a test: it moves only when the program's thread
// sleeps, by `overrun` times what the sleep asked for (a machine so loaded
// that every sleep runs long), while each sleep really lasts a millisecond.
// Installed before a session starts and removed after it ended: the
// network thread reads the clock too.
class SessionClock {
public:
    void install() {
        platform::setClockHooks({[this] { return nanos_.load(); },
                                 [this](int64_t ms) {
                                     nanos_ += static_cast<uint64_t>(ms * overrun) * 1000000u;
                                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 }});
    }
    static void uninstall() { platform::setClockHooks({}); }
    int64_t nowMs() const { return static_cast<int64_t>(nanos_.load() / 1000000u); }
    void advanceMs(int64_t ms) { nanos_ += static_cast<uint64_t>(ms) * 1000000u; }

    std::atomic<int> overrun{1};

private:
    std::atomic<uint64_t> nanos_{1000000000000u};
};

// A port that nobody listens on at the moment.
inline int32_t freePort() {
    int error = 0;
    platform::Socket probe = platform::tcpListenAny(0, error);
    return probe.valid() ? sockAddressPort({0, probe.localPort()}) : 0;
}

// Polls until the condition holds, for at most about ten seconds.
inline bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

// The session's left notes, newest first; none are left behind.
inline std::vector<int32_t> takeLeftNotes(NetSession& session) {
    std::vector<int32_t> ids;
    for (int32_t id = session.nextLeftPlayer(); id != 0; id = session.nextLeftPlayer()) ids.push_back(id);
    return ids;
}

// A peer written for the tests: a blocking socket that sends and reads whole
// frames.
class RawPeer {
public:
    bool connect(int32_t port) {
        int error = 0;
        SocketAddress loopback = sockMakeAddress(127, 0, 0, 1, static_cast<uint16_t>(port));
        socket_ = platform::tcpConnectTo({loopback.ip, loopback.port}, 2000, error);
        return socket_.valid();
    }
    explicit RawPeer(platform::Socket socket = platform::Socket()) : socket_(std::move(socket)) {}

    void sendBytes(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(socket_.send(bytes.data(), bytes.size()).count, static_cast<long>(bytes.size()));
    }
    void send(uint8_t type, uint16_t to, uint16_t from, const std::vector<uint8_t>& payload = {}) {
        sendBytes(frameMessage({type, 0, to, from}, payload.data(), payload.size()));
    }
    void sendRegistration(const char* name, uint8_t query = 0) { sendBytes(registrationFrame(name, query)); }

    // Exactly `count` bytes; fewer when the connection ends or two seconds pass.
    std::vector<uint8_t> read(std::size_t count) {
        std::vector<uint8_t> bytes(count);
        std::size_t have = 0;
        while (have < count && socket_.waitReady(false, 2000) == 1) {
            platform::SocketIo io = socket_.receive(bytes.data() + have, count - have);
            if (io.count <= 0) break;
            have += static_cast<std::size_t>(io.count);
        }
        bytes.resize(have);
        return bytes;
    }
    // One whole frame but the host's word of players who left, which is
    // kept for `toldLeaves`; type 0 with no payload when none came.
    NetMessage readFrame() {
        for (;;) {
            NetMessage message;
            std::vector<uint8_t> head = read(kNetMessageHeaderSize);
            if (head.size() != kNetMessageHeaderSize) return message;
            message.header = parseHeader(head.data());
            message.payload = read(message.header.length);
            if (message.header.type != kNetMessagePlayerLeft || playsHost_) return message;
            toldLeaves_.push_back(message.header.from);
        }
    }
    // A peer that plays the host reads every frame a guest sends.
    void playHost() { playsHost_ = true; }
    // The ids of the leaves the host told of so far, in order.
    const std::vector<uint16_t>& toldLeaves() const { return toldLeaves_; }
    // True when nothing arrives within `ms` and the connection stays open.
    bool quietFor(int ms) {
        if (socket_.waitReady(false, ms) == 0) return true;
        return false;
    }
    // True when the other side closed the connection, after whatever it sent
    // before (up to 64 MiB, each piece within two seconds).
    bool seesEnd() {
        std::vector<uint8_t> piece(64 * 1024);
        for (int i = 0; i < 1024; ++i) {
            if (socket_.waitReady(false, 2000) != 1) return false;
            platform::SocketIo io = socket_.receive(piece.data(), piece.size());
            if (io.count <= 0) return true;
        }
        return false;
    }
    // Registers a player and returns the id the host gave it (0: none).
    uint16_t registerPlayer(const char* name) {
        sendRegistration(name);
        NetMessage answer = readFrame();
        return answer.header.type == kNetMessageRegistered ? answer.header.to : 0;
    }
    platform::Socket& socket() { return socket_; }

private:
    platform::Socket socket_;
    std::vector<uint16_t> toldLeaves_;
    bool playsHost_ = false;
};

// Joins `session` to a host that `host` plays, which answers the join and
// gives the session's query player 101 and its player "P" 102: P's id, 0
// when the join failed.
inline uint16_t joinPlayedHost(NetSession& session, RawPeer& host) {
    int error = 0;
    platform::Socket listener = platform::tcpListenAny(0, error);
    if (!listener.valid()) return 0;
    uint16_t player = 0;
    std::thread joining([&] {
        if (session.join("127.0.0.1", sockAddressPort({0, listener.localPort()})) == 1) {
            player = session.registerPlayer("P", 1);
        }
    });
    if (listener.waitReady(false, 5000) == 1) host = RawPeer(listener.accept(nullptr, error));
    host.playHost();
    host.readFrame();  // the query player's registration
    host.sendBytes({2, 0, 0, 101, 0, 0, 0});
    host.readFrame();  // hello
    host.sendBytes({0x68, 2, 0, 101, 0, 0, 0, 1, 0});
    host.readFrame();  // P's registration
    host.sendBytes({2, 0, 0, 102, 0, 0, 0});
    joining.join();
    return player;
}

// Drops every reference of the socket layer, which closes every entry.
inline void releaseSocketLayer() {
    while (sockReferenceCount() > 1) sockShutdown();
    sockShutdown();
}

// The error log goes to a folder of the test's own while this lives.
class LogFolder {
public:
    LogFolder() : old_(std::getenv("TMPDIR")), restore_(old_ == nullptr ? "" : old_) {
        setenv("TMPDIR", folder_.path().c_str(), 1);
    }
    ~LogFolder() {
        if (old_ == nullptr) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", restore_.c_str(), 1);
        }
    }
    std::string text() const {
        std::ifstream log(folder_.file("ErrorLog.txt"));
        return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    }

private:
    TempFolder folder_;
    const char* old_;
    std::string restore_;
};

// Hosts the session on a free loopback port and gives the port, 0 when it
// cannot. Another process may take the port between the look and the
// listen (any outgoing connection may be given it), so a few are tried.
inline int32_t hostOnFreePort(NetSession& session) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int32_t port = freePort();
        if (session.host(port) == 1) return port;
    }
    return 0;
}

// A session hosted on a free loopback port for the test, ended after it with
// every socket let go.
class HostedSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        releaseSocketLayer();
        useTestTimings(session);
        port = hostOnFreePort(session);
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        session.end();
        EXPECT_EQ(sockReferenceCount(), 0u);
    }

    NetSession session;
    int32_t port = 0;
};
