// A hosted session beside a peer that is slow on purpose or counts ids, on
// the loopback: the longest wait for a question (the host's and honest
// guests'), the latest honest message and the messages meant for a departed
// player that reached another. Honest programs play a frame of 16 ms: they
// broadcast a stamped message, read everything and ask the player count.
// Each runs once, for a bounded time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/net/net_session.h"
#include "runtime/net/socket_table.h"
#include "tests/net/session_peers.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPlayTime = std::chrono::seconds(10);
// Long enough that what the system buffers for a slow reader is full.
constexpr auto kLongPlayTime = std::chrono::seconds(30);
constexpr auto kFrame = std::chrono::milliseconds(16);

int32_t freePort() {
    int error = 0;
    platform::Socket probe = platform::tcpListenAny(0, error);
    return sockAddressPort({0, probe.localPort()});
}

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string stamp() { return "t" + std::to_string(Clock::now().time_since_epoch().count()); }

// How late a stamped message is, in ms; -1 for any other.
double lateness(const char* text, std::size_t length) {
    if (length < 2 || text[0] != 't') return -1;
    const Clock::time_point sent{Clock::duration{std::stoll(std::string(text + 1, length - 1))}};
    return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
}

// The worst figures of the honest programs.
struct Worst {
    std::atomic<int> questionUs{0};
    std::atomic<int> latenessMs{0};
    std::atomic<int> zeroAnswers{0};
    std::atomic<int> frames{0};
    void question(double ms) { raise(questionUs, static_cast<int>(ms * 1000)); }
    void late(double ms) { raise(latenessMs, static_cast<int>(ms)); }
    static void raise(std::atomic<int>& worst, int value) {
        for (int seen = worst; value > seen && !worst.compare_exchange_weak(seen, value);) {
        }
    }
    void report(benchmark::State& state) const {
        state.counters["longest_question_ms"] = questionUs / 1000.0;
        state.counters["latest_honest_ms"] = latenessMs.load();
        state.counters["zero_answers"] = zeroAnswers.load();
        state.counters["honest_frames"] = frames.load();
    }
};

// One frame of an honest program: a stamped broadcast, every message read,
// the player count asked.
void playFrame(NetSession& session, uint16_t player, Worst& worst) {
    session.sendMessage(player, 0, RtString(stamp().c_str()));
    for (RtString text = session.takeMessage(player); text.length != 0; text = session.takeMessage(player)) {
        const double late = lateness(text.data, text.length);
        if (late >= 0) worst.late(late);
    }
    const auto asked = Clock::now();
    if (session.playerCount() == 0) ++worst.zeroAnswers;
    worst.question(millisSince(asked));
    ++worst.frames;
}

// Honest guests joined from this process, each playing frames on a thread
// of its own until stopped.
class HonestGuests {
public:
    HonestGuests(int count, int32_t port, Worst& worst) {
        for (int g = 0; g < count; ++g) {
            threads_.emplace_back([this, port, &worst] {
                NetSession guest;
                if (guest.join("127.0.0.1", port) != 1) return;
                const uint16_t player = guest.registerPlayer("Honest", 6);
                ++ready_;
                while (!stop_) {
                    const auto start = Clock::now();
                    playFrame(guest, player, worst);
                    std::this_thread::sleep_until(start + kFrame);
                }
                guest.end();
            });
        }
        for (int i = 0; i < 500 && ready_ < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~HonestGuests() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> ready_{0};
    std::vector<std::thread> threads_;
};

// The host's program plays frames for `playTime`.
void hostPlays(NetSession& host, Worst& worst, Clock::duration playTime) {
    const uint16_t own = host.registerPlayer("Host", 4);
    for (const auto start = Clock::now(); Clock::now() - start < playTime;) {
        const auto frame = Clock::now();
        playFrame(host, own, worst);
        std::this_thread::sleep_until(frame + kFrame);
    }
}

// Hosts on a free port; 0 when there is no session (the run is then marked
// skipped).
int32_t startHost(NetSession& host, benchmark::State& state) {
    const int32_t port = freePort();
    if (host.host(port) == 1) return port;
    state.SkipWithError("no session on the loopback");
    return 0;
}

// 64 players on one connection that reads 36,000 B/s, beside three honest
// guests and the host's program.
void BM_ManyPlayersOnASlowConnection(benchmark::State& state) {
    for (auto _ : state) {
        NetSession host;
        const int32_t port = startHost(host, state);
        if (port == 0) return;
        platform::Socket slow = connectFrom(2, port);
        for (std::size_t p = 0; p < kNetPlayersPerConnection; ++p) registerOn(slow, "Slow");
        CountingReader reader(slow, 1800, 50);
        Worst worst;
        {
            HonestGuests guests(3, port, worst);
            hostPlays(host, worst, kLongPlayTime);
        }
        worst.report(state);
        state.counters["slow_connection_cut"] = reader.ended() ? 1 : 0;
        host.end();
    }
}
BENCHMARK(BM_ManyPlayersOnASlowConnection)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A guest on a slow downlink (`linkBytes` every 16 ms, small buffers) plays
// frames while another address floods broadcasts through `floodConnections`
// connections: it asks the count each frame and reads its messages as its
// link takes them.
void throttledGuestBesideAFlood(benchmark::State& state, int floodConnections, std::size_t linkBytes) {
    for (auto _ : state) {
        NetSession host;
        const int32_t port = startHost(host, state);
        if (port == 0) return;
        Worst worst;
        // The system doubles the buffer: about what a 4 Mbit/s link of 30 ms has in flight.
        platform::Socket throttled = connectFrom(3, port, 8 * 1024);
        const uint16_t self = registerOn(throttled, "Throttled");
        std::atomic<bool> stop{false};
        std::vector<platform::Socket> attackers;
        std::vector<uint16_t> flooders;
        for (int c = 0; c < floodConnections; ++c) {
            attackers.push_back(connectFrom(2, port));
            flooders.push_back(registerOn(attackers.back(), "Flood"));
        }
        std::vector<std::thread> flooding;
        for (int c = 0; c < floodConnections; ++c) {
            flooding.emplace_back([&, c] {
                const std::vector<uint8_t> frame =
                    playerFrame(kPlayerIdEveryone, flooders[c], std::string(kNetPayloadLimit, 'f'));
                std::vector<uint8_t> burst;
                while (burst.size() < 64 * 1024) burst.insert(burst.end(), frame.begin(), frame.end());
                while (sendWhenWritable(attackers[c], burst, stop)) {
                }
            });
        }
        bool cut = false;
        int sent = 0;
        {
            HonestGuests guests(1, port, worst);
            NetMessageReader reader;
            std::vector<uint8_t> piece(linkBytes);
            bool asked = false;
            Clock::time_point askedAt;
            for (const auto start = Clock::now(); Clock::now() - start < kPlayTime;) {
                const auto frame = Clock::now();
                if (!asked) {
                    const std::vector<uint8_t> request = frameMessage({kNetRequestCount, 0, 0, self}, nullptr, 0);
                    const std::vector<uint8_t> message = playerFrame(kPlayerIdEveryone, self, stamp());
                    throttled.send(message.data(), message.size());
                    throttled.send(request.data(), request.size());
                    askedAt = Clock::now();
                    asked = true;
                    ++sent;
                }
                if (throttled.waitReady(false, 1) == 1) {
                    const platform::SocketIo io = throttled.receive(piece.data(), piece.size());
                    if (io.count <= 0) {
                        cut = true;
                        break;
                    }
                    std::vector<NetMessage> messages;
                    reader.feed(piece.data(), static_cast<std::size_t>(io.count), messages);
                    for (const NetMessage& message : messages) {
                        if (message.header.type == kNetRequestCount) {
                            worst.question(millisSince(askedAt));
                            asked = false;
                        } else if (message.header.type == kNetMessagePlayer &&
                                   std::find(flooders.begin(), flooders.end(), message.header.from) == flooders.end()) {
                            const double late = lateness(reinterpret_cast<const char*>(message.payload.data()),
                                                         message.payload.size());
                            if (late >= 0) worst.late(late);
                        }
                    }
                }
                std::this_thread::sleep_until(frame + kFrame);
            }
        }
        worst.report(state);
        state.counters["throttled_frames_sent"] = sent;
        state.counters["throttled_guest_cut"] = cut ? 1 : 0;
        host.end();
        stop = true;
        for (std::thread& thread : flooding) thread.join();
    }
}

// 4 Mbit/s beside one flooding connection.
void BM_ThrottledGuestBesideAFlood(benchmark::State& state) { throttledGuestBesideAFlood(state, 1, 8 * 1024); }
BENCHMARK(BM_ThrottledGuestBesideAFlood)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The slow link (in kbit/s) beside one address flooding through two
// connections, whose owed copies take turns for the guest's room.
void BM_SlowLinkBesideATwoConnectionFlood(benchmark::State& state) {
    const auto linkBytes = static_cast<std::size_t>(state.range(0)) * 1000 / 8 * 16 / 1000;
    throttledGuestBesideAFlood(state, 2, linkBytes);
}
BENCHMARK(BM_SlowLinkBesideATwoConnectionFlood)->Arg(4000)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One connection registers and leaves as fast as the host lets it, hoping
// for a victim's id; the victim leaves while an honest guest sends it a
// message every frame. Counts what reached the attacker that was meant for
// the victim.
void BM_IdCycledToADepartingPlayers(benchmark::State& state) {
    for (auto _ : state) {
        NetSession host;
        const int32_t port = startHost(host, state);
        if (port == 0) return;
        platform::Socket victim = connectFrom(3, port);
        const uint16_t victimId = registerOn(victim, "Victim");
        Worst worst;
        NetSession honest;
        honest.join("127.0.0.1", port);
        const uint16_t sender = honest.registerPlayer("Sender", 6);
        platform::Socket attacker = connectFrom(2, port);
        attacker.setNoDelay();  // each registration and leave goes at once
        std::atomic<bool> stop{false};
        std::atomic<int> misdelivered{0};
        std::atomic<int> cycles{0};
        std::atomic<bool> gotVictimsId{false};
        std::thread cycling([&] {
            NetMessageReader reader;
            std::vector<uint8_t> piece(64 * 1024);
            const std::vector<uint8_t> registration = registrationFrame("Taker");
            while (!stop && sendWhenWritable(attacker, registration, stop)) {
                // Reads until its id comes, counting whatever was meant for the victim.
                uint16_t id = 0;
                for (int tries = 0; tries < 100 && id == 0 && !stop; ++tries) {
                    if (attacker.waitReady(false, 20) != 1) continue;
                    const platform::SocketIo io = attacker.receive(piece.data(), piece.size());
                    if (io.count <= 0) return;
                    std::vector<NetMessage> messages;
                    reader.feed(piece.data(), static_cast<std::size_t>(io.count), messages);
                    for (const NetMessage& message : messages) {
                        if (message.header.type == kNetMessageRegistered) id = message.header.to;
                        if (message.header.type == kNetMessagePlayer && message.payload.size() >= 6 &&
                            std::string(message.payload.begin(), message.payload.begin() + 6) == "victim") {
                            ++misdelivered;
                        }
                    }
                }
                if (id == victimId) {
                    gotVictimsId = true;
                    continue;  // keeps it, reading what comes
                }
                const std::vector<uint8_t> leave = frameMessage({kNetMessagePlayerLeft, 0, 0, id}, nullptr, 0);
                if (id != 0 && !sendWhenWritable(attacker, leave, stop)) return;
                ++cycles;
            }
        });
        int accepted = 0;
        const auto start = Clock::now();
        bool left = false;
        while (Clock::now() - start < kPlayTime) {
            const auto frame = Clock::now();
            if (!left && Clock::now() - start > kPlayTime / 3) {
                const std::vector<uint8_t> leave = frameMessage({kNetMessagePlayerLeft, 0, 0, victimId}, nullptr, 0);
                victim.send(leave.data(), leave.size());
                left = true;
            }
            accepted += left && honest.sendMessage(sender, victimId, RtString("victim")) == 1 ? 1 : 0;
            const auto asked = Clock::now();
            if (honest.playerCount() == 0) ++worst.zeroAnswers;
            worst.question(millisSince(asked));
            ++worst.frames;
            std::this_thread::sleep_until(frame + kFrame);
        }
        stop = true;
        cycling.join();
        worst.report(state);
        state.counters["registrations_cycled"] = cycles.load();
        state.counters["attacker_got_victims_id"] = gotVictimsId ? 1 : 0;
        state.counters["sends_to_departed_accepted"] = accepted;
        state.counters["meant_for_departed_reached_another"] = misdelivered.load();
        honest.end();
        host.end();
    }
}
BENCHMARK(BM_IdCycledToADepartingPlayers)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
