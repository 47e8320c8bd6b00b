// What hostile peers can no longer do to a session: grow the host through
// its own players, starve its questions, take every place of the connection
// table from a few addresses, or grow a guest with ids it never asked for;
// and what a program's own removed player leaves behind (nothing).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <thread>

#include "runtime/net/net_host.h"
#include "runtime/net/note_limiter.h"
#include "tests/net/session_fixture.h"
#include "tests/sanitizer_build.h"

namespace {

// A connection to the host on 127.0.0.1 from 127.0.0.<last>: every address
// of 127/8 is this machine's, so each stands for another machine.
platform::Socket connectFrom(uint8_t last, int32_t port) {
    int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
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

long residentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    }
    return 0;
}

std::size_t linesWith(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

using HostLimits = HostedSessionTest;

TEST_F(HostLimits, GuestsFloodingTheHostsOwnPlayerFillABoundedQueueAndTheHostsQuestionsStillGetAnswers) {
    LogFolder log;
    constexpr int kFlooders = 4;
    constexpr std::size_t kFloodBytes = 32u << 20;  // each
    const uint16_t own = session.registerPlayer("Own", 3);
    ASSERT_NE(own, 0);
    const long before = residentMiB();
    std::atomic<int> registered{0};
    std::atomic<int> done{0};
    std::atomic<bool> leave{false};  // a flooder that left would take its player along
    std::vector<std::thread> flooders;
    for (int i = 0; i < kFlooders; ++i) {
        flooders.emplace_back([&] {
            RawPeer peer;
            uint16_t self = peer.connect(port) ? peer.registerPlayer("Flood") : 0;
            ++registered;
            std::vector<uint8_t> burst;
            std::vector<uint8_t> text(kNetPayloadLimit, 'f');
            for (int n = 0; n < 64; ++n) {
                auto frame = frameMessage({kNetMessagePlayer, 0, own, self}, text.data(), text.size());
                burst.insert(burst.end(), frame.begin(), frame.end());
            }
            for (std::size_t sent = 0; self != 0 && sent < kFloodBytes; sent += burst.size()) {
                if (peer.socket().send(burst.data(), burst.size()).count <= 0) break;
            }
            ++done;
            while (!leave) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    ASSERT_TRUE(eventually([&] { return registered == kFlooders; }));
    // A question not answered within this wait gives 0, as a starved one would.
    session.timings.answerWaitMs = 2000;
    int asked = 0;
    while (done < kFlooders) {
        ASSERT_EQ(session.playerCount(), 1 + kFlooders) << "question " << asked;
        ++asked;
    }
    EXPECT_EQ(session.playerCount(), 1 + kFlooders);
    leave = true;
    for (std::thread& flooder : flooders) flooder.join();
#ifndef KRV_ADDRESS_SANITIZER  // which keeps what is freed for a while
    EXPECT_LT(residentMiB() - before, 48) << "the flood was " << kFlooders * (kFloodBytes >> 20) << " MiB";
#else
    (void)before;
#endif
    // The program reads again: the oldest messages are there, whole.
    EXPECT_EQ(session.takeMessage(own).length, kNetPayloadLimit);

    const std::string text = log.text();
    EXPECT_GE(linesWith(text, "the host's players fall behind; messages to them from the guest at 127.0.0.1"), 1u)
        << text;
    EXPECT_LT(linesWith(text, "\r\n"), 40u) << text;
}

TEST_F(HostLimits, AFewAddressesLeaveRoomForANewcomer) {
    struct Case {
        int addresses;
        int connectionsEach;
    };
    const Case cases[] = {{4, 32}, {8, 16}, {5, 40}, {40, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.addresses) + " addresses");
        // Each registers a player and then keeps its place, reading.
        std::vector<RawPeer> taken;
        std::map<int, int> admitted;
        for (int a = 0; a < c.addresses; ++a) {
            for (int n = 0; n < c.connectionsEach; ++n) {
                RawPeer peer(connectFrom(static_cast<uint8_t>(2 + a), port));
                if (!peer.socket().valid() || peer.registerPlayer("Taker") == 0) continue;
                ++admitted[a];
                taken.push_back(std::move(peer));
            }
        }
        for (const auto& [address, count] : admitted) EXPECT_LE(count, static_cast<int>(kNetConnectionsPerAddress));
        EXPECT_LT(taken.size(), static_cast<std::size_t>(kNetClientLimit));

        // A guest from an address of its own joins and plays.
        NetSession guest;
        useTestTimings(guest);
        ASSERT_EQ(guest.join("127.0.0.1", port), 1);
        const uint16_t player = guest.registerPlayer("Guest", 5);
        EXPECT_NE(player, 0);
        EXPECT_EQ(guest.sendMessage(player, 0, RtString("hi")), 1);
        guest.end();
        for (RawPeer& peer : taken) peer.socket().close();
        ASSERT_TRUE(eventually([&] { return session.playerCount() == 0; }));
    }
}

TEST_F(HostLimits, ARemovedPlayerOfTheHostIsGoneAtOnce) {
    const uint16_t a = session.registerPlayer("A", 1);
    const uint16_t b = session.registerPlayer("B", 1);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(session.sendMessage(a, b, RtString("early")), 1);
    ASSERT_TRUE(eventually([&] {
        RuntimeLock lock(session.mutex);
        for (const PlayerNode& player : session.localPlayers) {
            if (player.record.id == b) return player.inbox.size() == 1;
        }
        return false;
    }));
    EXPECT_EQ(session.removePlayer(b), b);
    EXPECT_EQ(session.nextLeftPlayer(), b);
    EXPECT_EQ(session.sendMessage(a, b, RtString("to the gone")), 0);
    EXPECT_EQ(session.sendMessage(b, a, RtString("from the gone")), 0);
    EXPECT_STREQ(session.takeMessage(b).data, "");
    EXPECT_EQ(session.playerCount(), 1);
    EXPECT_EQ(session.nextLeftPlayer(), 0);  // the leave that reaches the thread later adds no note
}

TEST_F(HostLimits, AQuestionEndsWhenItsAnswerComesNotAtTheNextPoll) {
    // A poll longer than the whole wait: a command that only polls gives up.
    session.timings.answerPollMs = 60000;
    session.timings.answerWaitMs = 10000;
    EXPECT_EQ(session.playerCount(), 0);  // nobody counted yet
    const uint16_t id = session.registerPlayer("Quick", 5);
    EXPECT_NE(id, 0);
    EXPECT_EQ(session.playerCount(), 1);
    EXPECT_EQ(session.playerIdAt(0), id);

    NetSession guest;
    useTestTimings(guest);
    guest.timings.answerPollMs = 60000;
    guest.timings.answerWaitMs = 10000;
    ASSERT_EQ(guest.join("127.0.0.1", port), 1);
    EXPECT_NE(guest.registerPlayer("Guest", 5), 0);
    EXPECT_EQ(guest.playerCount(), 2);
    guest.end();
}

TEST(NoteLimiter, OneLinePerSourceAndKindInEachIntervalWithTheRestCounted) {
    NoteLimiter limiter;
    const NoteLimiter::Key first{7, 1};
    const NoteLimiter::Key otherKind{7, 2};
    const NoteLimiter::Key otherSource{8, 1};
    EXPECT_EQ(limiter.admit(first, "a", 1000), "a");
    EXPECT_EQ(limiter.admit(otherKind, "b", 1000), "b");
    EXPECT_EQ(limiter.admit(otherSource, "c", 1000), "c");
    for (int i = 0; i < 100; ++i) EXPECT_EQ(limiter.admit(first, "a" + std::to_string(i), 1000 + i), "");
    EXPECT_EQ(limiter.nextDueMs(), 1000 + kNetNoteIntervalMs);
    EXPECT_TRUE(limiter.due(1000 + kNetNoteIntervalMs - 1).empty());
    EXPECT_EQ(limiter.due(1000 + kNetNoteIntervalMs), std::vector<std::string>{"a99 (99 more like it in the last 5 s)"});
    EXPECT_EQ(limiter.nextDueMs(), -1);
    // Held back again, then said with the next note after the interval.
    EXPECT_EQ(limiter.admit(first, "x", 1000 + kNetNoteIntervalMs + 1), "");
    EXPECT_EQ(limiter.admit(first, "y", 1000 + 2 * kNetNoteIntervalMs), "y (1 more like it in the last 5 s)");
    // Quiet for an interval: the next is written at once and alone.
    limiter.due(1000 + 4 * kNetNoteIntervalMs);
    EXPECT_EQ(limiter.admit(first, "z", 1000 + 4 * kNetNoteIntervalMs), "z");
}

}  // namespace
