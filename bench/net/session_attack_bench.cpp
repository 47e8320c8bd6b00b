// The attacks of one hostile address on a hosted session, on the loopback,
// each bounded in time, with what they cost: the host's peak memory, the
// longest wait for its own questions, the honest messages delivered and
// whether a slow honest guest kept its place. Each runs once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/net/net_session.h"
#include "runtime/net/socket_table.h"
#include "tests/net/session_peers.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t kAttacker = 2;  // 127.0.0.2
constexpr uint8_t kHonest = 3;    // 127.0.0.3
constexpr auto kFloodTime = std::chrono::seconds(3);

int32_t freePort() {
    int error = 0;
    platform::Socket probe = platform::tcpListenAny(0, error);
    return sockAddressPort({0, probe.localPort()});
}

// Hosts on a free port, and the peak memory counts from then on. The port;
// 0 when there is no session (the run is then marked skipped).
int32_t startHost(NetSession& host, benchmark::State& state) {
    const int32_t port = freePort();
    if (host.host(port) != 1) {
        state.SkipWithError("no session on the loopback");
        return 0;
    }
    std::ofstream("/proc/self/clear_refs") << "5";
    return port;
}

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<uint8_t> repeated(const std::vector<uint8_t>& frame, std::size_t bytes) {
    std::vector<uint8_t> burst;
    while (burst.size() + frame.size() <= bytes) burst.insert(burst.end(), frame.begin(), frame.end());
    return burst;
}

// A connection that floods until stopped, on a thread of its own.
class Flooder {
public:
    Flooder(platform::Socket socket, std::vector<uint8_t> burst)
        : socket_(std::move(socket)), thread_([this, burst = std::move(burst)] {
              while (sendWhenWritable(socket_, burst, stop_)) sent_ += burst.size();
          }) {}
    // Stops once the session that it floods has ended.
    ~Flooder() {
        stop_ = true;
        thread_.join();
    }
    std::size_t sent() const { return sent_; }
    platform::Socket& socket() { return socket_; }

private:
    platform::Socket socket_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> sent_{0};
    std::thread thread_;
};

// 32 connections of one address with 64 players each, one of them writing
// 1 MiB bursts of 1 KiB broadcasts while all read; the host's program asks
// for the player count all the while.
void BM_BroadcastFloodFromOneAddress(benchmark::State& state) {
    for (auto _ : state) {
        NetSession host;
        const int32_t port = startHost(host, state);
        if (port == 0) return;
        std::vector<platform::Socket> sockets;
        std::size_t players = 0;
        uint16_t flooderId = 0;  // the first player of the first connection
        for (std::size_t c = 0; c < kNetConnectionsPerAddress; ++c) {
            sockets.push_back(connectFrom(kAttacker, port));
            for (std::size_t p = 0; p < kNetPlayersPerConnection; ++p) {
                const uint16_t id = registerOn(sockets.back(), "Many");
                if (flooderId == 0) flooderId = id;
                players += id != 0 ? 1 : 0;
            }
        }
        std::vector<std::unique_ptr<CountingReader>> readers;
        for (platform::Socket& socket : sockets) readers.push_back(std::make_unique<CountingReader>(socket, 64 * 1024, 0));
        const std::vector<uint8_t> frame = playerFrame(kPlayerIdEveryone, flooderId, std::string(kNetPayloadLimit, 'b'));
        std::atomic<bool> stop{false};
        std::atomic<std::size_t> flooded{0};
        std::thread flooding([&] {
            const std::vector<uint8_t> burst = repeated(frame, 1024 * 1024);
            while (sendWhenWritable(sockets.front(), burst, stop)) flooded += burst.size();
        });
        double longestQuestionMs = 0;
        int wrongCounts = 0;
        for (const auto start = Clock::now(); Clock::now() - start < kFloodTime;) {
            const auto asked = Clock::now();
            wrongCounts += host.playerCount() != static_cast<int>(players) ? 1 : 0;
            longestQuestionMs = std::max(longestQuestionMs, millisSince(asked));
        }
        state.counters["peak_MiB"] = static_cast<double>(statusMiB("VmHWM"));
        state.counters["longest_question_ms"] = longestQuestionMs;
        state.counters["wrong_counts"] = wrongCounts;
        state.counters["players"] = static_cast<double>(players);
        // The flooder may wait in a send for room until the session ends.
        host.end();
        stop = true;
        flooding.join();
        state.counters["flooded_MiB"] = static_cast<double>(flooded >> 20);
        readers.clear();
    }
}
BENCHMARK(BM_BroadcastFloodFromOneAddress)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// 8 connections of one address flood the host's own player with 1 KiB
// messages while an honest guest sends it 990 short ones, 10 a frame; the
// host's program reads everything every frame of 16 ms.
void BM_HonestMessagesUnderFlood(benchmark::State& state) {
    constexpr int kHonestMessages = 990;
    for (auto _ : state) {
        NetSession host;
        const int32_t port = startHost(host, state);
        if (port == 0) return;
        const uint16_t own = host.registerPlayer("Own", 3);
        std::vector<std::unique_ptr<Flooder>> flooders;
        for (int f = 0; f < 8; ++f) {
            platform::Socket socket = connectFrom(kAttacker, port);
            const uint16_t self = registerOn(socket, "Flood");
            const std::vector<uint8_t> frame = playerFrame(own, self, std::string(kNetPayloadLimit, 'f'));
            flooders.push_back(std::make_unique<Flooder>(std::move(socket), repeated(frame, 64 * 1024)));
        }
        platform::Socket honest = connectFrom(kHonest, port);
        const uint16_t honestId = registerOn(honest, "Honest");
        int accepted = 0;
        int delivered = 0;
        std::size_t floodDelivered = 0;
        const std::atomic<bool> never{false};
        for (int frame = 0; frame < 62 * 5 && delivered < kHonestMessages; ++frame) {
            for (int n = 0; n < 10 && accepted < kHonestMessages; ++n) {
                accepted += sendWhenWritable(honest, playerFrame(own, honestId, "honest"), never) ? 1 : 0;
            }
            for (RtString text = host.takeMessage(own); text.length != 0; text = host.takeMessage(own)) {
                if (text.data[0] == 'h') {
                    ++delivered;
                } else {
                    ++floodDelivered;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        state.counters["peak_MiB"] = static_cast<double>(statusMiB("VmHWM"));
        state.counters["honest_accepted"] = accepted;
        state.counters["honest_delivered"] = delivered;
        state.counters["flood_delivered"] = static_cast<double>(floodDelivered);
        host.end();
        flooders.clear();
    }
}
BENCHMARK(BM_HonestMessagesUnderFlood)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// An honest guest that reads 8 KiB every 16 ms (a 4 Mbit/s link) while one
// connection of another address floods broadcasts.
void BM_SlowGuestUnderBroadcastFlood(benchmark::State& state) {
    for (auto _ : state) {
        NetSession host;
        const int32_t port = startHost(host, state);
        if (port == 0) return;
        platform::Socket slow = connectFrom(kHonest, port);
        const uint16_t slowId = registerOn(slow, "Slow");
        CountingReader reader(slow, 8 * 1024, 16);
        platform::Socket attacker = connectFrom(kAttacker, port);
        const uint16_t self = registerOn(attacker, "Flood");
        const std::vector<uint8_t> frame = playerFrame(kPlayerIdEveryone, self, std::string(kNetPayloadLimit, 's'));
        Flooder flooder(std::move(attacker), repeated(frame, 1024 * 1024));
        std::this_thread::sleep_for(kFloodTime + std::chrono::seconds(2));
        bool kept = false;
        {
            RuntimeLock lock(host.mutex);
            for (const HostPlayer& player : host.hostPlayers) kept = kept || player.record.id == slowId;
        }
        state.counters["peak_MiB"] = static_cast<double>(statusMiB("VmHWM"));
        state.counters["slow_guest_kept"] = kept && !reader.ended() ? 1 : 0;
        state.counters["slow_guest_received"] = static_cast<double>(reader.count());
        state.counters["flooded_MiB"] = static_cast<double>(flooder.sent() >> 20);
        host.end();
    }
}
BENCHMARK(BM_SlowGuestUnderBroadcastFlood)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
