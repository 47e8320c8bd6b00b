// What hostile peers can no longer do to a session: grow the host through
// its own players or through broadcasts, starve its questions, cost honest
// players their messages or their place, take every place of the connection
// table from a few addresses, or grow a guest with ids it never asked for;
// and what a program's own removed player leaves behind (nothing).
#include <map>
#include <memory>
#include <thread>

#include "runtime/net/net_host.h"
#include "runtime/net/note_limiter.h"
#include "tests/net/session_fixture.h"
#include "tests/sanitizer_build.h"

namespace {

long residentMiB() { return statusMiB(); }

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
    EXPECT_GE(linesWith(text, "Session: player " + std::to_string(own) + " has "), 1u) << text;
    EXPECT_LT(linesWith(text, "\r\n"), 40u) << text;
}

TEST_F(HostLimits, AFloodToTheHostsReadingPlayerSlowsOnlyTheFloodersAndLosesNoHonestMessage) {
    LogFolder log;
    constexpr int kFlooders = 4;
    constexpr int kHonest = 800;
    // The program reads every frame, however long a loaded machine keeps it from one.
    session.end();
    session.timings.readingPlayerMs = 600000;
    port = hostOnFreePort(session);
    ASSERT_NE(port, 0);
    const uint16_t own = session.registerPlayer("Own", 3);
    ASSERT_NE(own, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> registered{0};
    std::vector<std::thread> flooders;
    for (int i = 0; i < kFlooders; ++i) {
        flooders.emplace_back([&] {
            RawPeer peer(connectFrom(2, port));
            const uint16_t self = peer.socket().valid() ? peer.registerPlayer("Flood") : 0;
            ++registered;
            const std::vector<uint8_t> frame = playerFrame(own, self, std::string(kNetPayloadLimit, 'f'));
            while (self != 0 && sendWhenWritable(peer.socket(), frame, stop)) {
            }
        });
    }
    ASSERT_TRUE(eventually([&] { return registered == kFlooders; }));
    RawPeer honest(connectFrom(3, port));
    const uint16_t honestId = honest.registerPlayer("Honest");
    ASSERT_NE(honestId, 0);
    std::thread sending([&] {
        for (int n = 0; n < kHonest; ++n) {
            if (!sendWhenWritable(honest.socket(), playerFrame(own, honestId, "honest " + std::to_string(n)), stop)) return;
            if (n % 8 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    });
    // The host's program reads everything every frame.
    int received = 0;
    long flooded = 0;
    for (int frame = 0; frame < 1000 && received < kHonest; ++frame) {
        for (RtString text = session.takeMessage(own); text.length != 0; text = session.takeMessage(own)) {
            if (text.data[0] == 'f') {
                ++flooded;
                continue;
            }
            ASSERT_EQ(std::string(text.data), "honest " + std::to_string(received));
            ++received;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // Counted while every flooder still floods: one that ends takes its player along.
    EXPECT_EQ(session.playerCount(), kFlooders + 2);
    EXPECT_EQ(linesWith(log.text(), "dropped"), 0u) << log.text();
    stop = true;
    sending.join();
    for (std::thread& flooder : flooders) flooder.join();
    EXPECT_EQ(received, kHonest) << flooded << " flood messages came";
    EXPECT_GT(flooded, 0);
}

TEST_F(HostLimits, ABroadcastToManyPlayersWaitsForRoomInsteadOfCopyingAheadOfIt) {
    LogFolder log;
    constexpr int kReceivers = 2;
    constexpr int kBroadcasts = 1000;
    const long peakBefore = statusMiB("VmHWM");
    std::vector<RawPeer> receivers;
    for (int r = 0; r < kReceivers; ++r) {
        receivers.emplace_back(connectFrom(2, port));
        for (std::size_t p = 0; p < kNetPlayersPerConnection; ++p) ASSERT_NE(receivers.back().registerPlayer("Many"), 0);
    }
    std::vector<std::unique_ptr<CountingReader>> readers;
    for (RawPeer& receiver : receivers) readers.push_back(std::make_unique<CountingReader>(receiver.socket(), 64 * 1024, 0));
    RawPeer flooder(connectFrom(3, port));
    const uint16_t self = flooder.registerPlayer("Flood");
    ASSERT_NE(self, 0);
    std::vector<uint8_t> all;
    for (int n = 0; n < kBroadcasts; ++n) {
        auto frame = playerFrame(kPlayerIdEveryone, self, std::string(kNetPayloadLimit, 'b'));
        all.insert(all.end(), frame.begin(), frame.end());
    }
    flooder.sendBytes(all);
    const std::size_t each = kBroadcasts * kNetPlayersPerConnection;
    // The copies come as fast as the machine makes them: waited for while
    // they keep coming, however loaded the machine.
    for (const auto& reader : readers) {
        for (std::size_t seen = reader->count(); seen != each; seen = reader->count()) {
            ASSERT_TRUE(eventually([&] { return reader->count() != seen; })) << seen << " of " << each;
        }
    }
    EXPECT_EQ(session.playerCount(), static_cast<int>(kReceivers * kNetPlayersPerConnection + 1));
    EXPECT_EQ(linesWith(log.text(), "dropped"), 0u) << log.text();
#ifndef KRV_ADDRESS_SANITIZER  // which keeps what is freed for a while
    // The copies of one read alone were 132 MB.
    EXPECT_LT(statusMiB("VmHWM") - peakBefore, 48);
#else
    (void)peakBefore;
#endif
}

TEST_F(HostLimits, ASlowGuestStaysWhileAnotherFloodsIt) {
    LogFolder log;
    constexpr int kBroadcasts = 8000;
    RawPeer slow(connectFrom(2, port));
    ASSERT_NE(slow.registerPlayer("Slow"), 0);
    // About 3 MB a second: far above the slowest rate, far below the flood's.
    CountingReader reader(slow.socket(), 16 * 1024, 5);
    RawPeer flooder(connectFrom(3, port));
    const uint16_t self = flooder.registerPlayer("Flood");
    ASSERT_NE(self, 0);
    const std::atomic<bool> never{false};
    const std::vector<uint8_t> frame = playerFrame(kPlayerIdEveryone, self, std::string(kNetPayloadLimit, 's'));
    for (int n = 0; n < kBroadcasts; ++n) ASSERT_TRUE(sendWhenWritable(flooder.socket(), frame, never)) << n;
    EXPECT_TRUE(eventually([&] { return reader.count() == kBroadcasts; })) << reader.count();
    EXPECT_EQ(session.playerCount(), 2);
    EXPECT_EQ(linesWith(log.text(), "dropped"), 0u) << log.text();
}

TEST_F(HostLimits, TheHostsOwnBroadcastsWaitForAGuestThatReadsNothingUntilItIsDropped) {
    LogFolder log;
    session.end();
    session.timings.stallLimitMs = 600000;
    session.timings.readerStallMs = 600000;
    session.timings.behindLimitMs = 300;
    port = hostOnFreePort(session);
    ASSERT_NE(port, 0);
    RawPeer stalled(connectFrom(2, port));
    ASSERT_NE(stalled.registerPlayer("Stalled"), 0);
    const uint16_t own = session.registerPlayer("Own", 3);
    ASSERT_NE(own, 0);
    const RtString text(std::string(kNetPayloadLimit, 'o').c_str());
    // The program goes on sending, its broadcasts waiting for the guest,
    // which takes nothing and goes.
    EXPECT_TRUE(eventually([&] {
        for (int n = 0; n < 256 && session.sendMessage(own, 0, text) == 1; ++n) {
        }
        RuntimeLock lock(session.mutex);
        return session.hostPlayers.size() == 1;
    }));
    EXPECT_TRUE(stalled.seesEnd());
    EXPECT_EQ(session.playerCount(), 1);
    EXPECT_EQ(session.sendMessage(own, 0, text), 1);
    EXPECT_EQ(log.text(), "Session: the guest at 127.0.0.2 fell too far behind and was dropped\r\n");
}

TEST_F(HostLimits, QuestionsPassTheBroadcastsThatWaitForRoom) {
    session.end();
    // Only what the test does may end the guest that reads nothing.
    session.timings.stallLimitMs = 600000;
    session.timings.readerStallMs = 600000;
    session.timings.behindLimitMs = 600000;
    session.timings.answerWaitMs = 60000;  // a question that waited for the broadcasts would be answered late, not 0
    port = hostOnFreePort(session);
    ASSERT_NE(port, 0);
    RawPeer stalled(connectFrom(2, port));
    for (std::size_t p = 0; p < kNetPlayersPerConnection; ++p) ASSERT_NE(stalled.registerPlayer("Stalled"), 0);
    const uint16_t own = session.registerPlayer("Own", 3);
    ASSERT_NE(own, 0);
    RawPeer guest(connectFrom(3, port));
    const uint16_t guestId = guest.registerPlayer("Guest");
    ASSERT_NE(guestId, 0);
    // Each broadcast is copied for every player of the guest that reads
    // nothing: far more than its queue takes, and less than what a
    // connection may have waiting, so the question behind them is read.
    constexpr int kBroadcasts = 48;
    const std::string text(kNetPayloadLimit, 'w');
    std::vector<uint8_t> broadcasts;
    for (int n = 0; n < kBroadcasts; ++n) {
        const std::vector<uint8_t> frame = playerFrame(kPlayerIdEveryone, guestId, text);
        broadcasts.insert(broadcasts.end(), frame.begin(), frame.end());
    }
    guest.sendBytes(broadcasts);
    guest.send(kNetRequestCount, 0, guestId);
    NetMessage answer = guest.readFrame();
    ASSERT_EQ(answer.header.type, kNetRequestCount);
    EXPECT_EQ(answer.payload, (std::vector<uint8_t>{kNetPlayersPerConnection + 2, 0}));
    // The host's own program, its broadcasts waiting the same way.
    int sent = 0;
    while (sent < kBroadcasts && session.sendMessage(own, 0, RtString(text.c_str())) == 1) ++sent;
    EXPECT_EQ(sent, kBroadcasts);
    EXPECT_EQ(session.playerCount(), static_cast<int>(kNetPlayersPerConnection + 2));
    EXPECT_STREQ(session.playerName(guestId).data, "Guest");
}

// A message numbered `n`, a full payload.
std::string numbered(int n) {
    std::string text = std::to_string(n) + " ";
    text.resize(kNetPayloadLimit, 'n');
    return text;
}

int numberOf(const NetMessage& message) {
    return std::stoi(std::string(message.payload.begin(), message.payload.end()));
}

TEST_F(HostLimits, ABroadcastReachesTheOthersWhileOneAddresseeIsBehindAndReachesItLaterInOrder) {
    LogFolder log;
    session.end();
    // Only what the test does may end the guest that reads nothing.
    session.timings.stallLimitMs = 600000;
    session.timings.readerStallMs = 600000;
    session.timings.behindLimitMs = 600000;
    port = hostOnFreePort(session);
    ASSERT_NE(port, 0);
    RawPeer stalled(connectFrom(2, port, 4096));
    std::vector<uint16_t> stalledIds;
    for (std::size_t p = 0; p < kNetPlayersPerConnection; ++p) {
        stalledIds.push_back(stalled.registerPlayer("Stalled"));
        ASSERT_NE(stalledIds.back(), 0);
    }
    RawPeer honest(connectFrom(3, port));
    const uint16_t honestId = honest.registerPlayer("Honest");
    ASSERT_NE(honestId, 0);
    RawPeer witness(connectFrom(4, port));
    const uint16_t witnessId = witness.registerPlayer("Witness");
    ASSERT_NE(witnessId, 0);
    // Each broadcast is 64 copies for the connection that reads nothing: its
    // queue takes some, the rest wait for it. Then one message to each of
    // two players, one of them behind.
    constexpr int kBroadcasts = 40;
    std::vector<uint8_t> sent;
    for (int n = 0; n < kBroadcasts; ++n) {
        const std::vector<uint8_t> frame = playerFrame(kPlayerIdEveryone, honestId, numbered(n));
        sent.insert(sent.end(), frame.begin(), frame.end());
    }
    for (uint16_t to : {stalledIds.front(), witnessId}) {
        const std::vector<uint8_t> frame = playerFrame(to, honestId, numbered(kBroadcasts));
        sent.insert(sent.end(), frame.begin(), frame.end());
    }
    honest.sendBytes(sent);
    for (int n = 0; n <= kBroadcasts; ++n) {
        const NetMessage message = witness.readFrame();
        ASSERT_EQ(message.header.type, kNetMessagePlayer) << n;
        EXPECT_EQ(message.header.from, honestId);
        EXPECT_EQ(message.header.to, witnessId);
        EXPECT_EQ(numberOf(message), n);
    }
    EXPECT_EQ(session.playerCount(), static_cast<int>(kNetPlayersPerConnection + 2));
    EXPECT_EQ(linesWith(log.text(), "dropped"), 0u) << log.text();
    // Each of the players behind gets every message, in the order sent.
    std::map<uint16_t, int> next;
    for (int copy = 0; copy < kBroadcasts * static_cast<int>(kNetPlayersPerConnection) + 1; ++copy) {
        const NetMessage message = stalled.readFrame();
        ASSERT_EQ(message.header.type, kNetMessagePlayer) << copy;
        EXPECT_EQ(message.header.from, honestId);
        EXPECT_EQ(numberOf(message), next[message.header.to]++) << message.header.to;
    }
    for (uint16_t id : stalledIds) EXPECT_EQ(next[id], id == stalledIds.front() ? kBroadcasts + 1 : kBroadcasts) << id;
}

TEST_F(HostLimits, AConnectionReadingTooSlowlyForItsManyPlayersIsDroppedAndBroadcastsGoOn) {
    LogFolder log;
    session.end();
    session.timings.behindLimitMs = 300;
    port = hostOnFreePort(session);
    ASSERT_NE(port, 0);
    RawPeer slow(connectFrom(2, port));
    for (std::size_t p = 0; p < kNetPlayersPerConnection; ++p) ASSERT_NE(slow.registerPlayer("Slow"), 0);
    // Above the slowest rate for one player, far below it for each of 64.
    CountingReader slowReader(slow.socket(), 16 * 1024, 50);
    RawPeer honest(connectFrom(3, port));
    const uint16_t honestId = honest.registerPlayer("Honest");
    RawPeer witness(connectFrom(4, port));
    ASSERT_NE(witness.registerPlayer("Witness"), 0);
    CountingReader witnessReader(witness.socket(), 64 * 1024, 0);
    constexpr int kBroadcasts = 2000;
    std::atomic<bool> stop{false};  // should the slow connection hold the sender for good
    std::thread sending([&] {
        const std::vector<uint8_t> frame = playerFrame(kPlayerIdEveryone, honestId, std::string(kNetPayloadLimit, 'h'));
        for (int n = 0; n < kBroadcasts && sendWhenWritable(honest.socket(), frame, stop); ++n) {
        }
    });
    EXPECT_TRUE(eventually([&] { return slowReader.ended(); }));
    EXPECT_TRUE(eventually([&] { return witnessReader.count() == kBroadcasts; })) << witnessReader.count();
    stop = true;
    sending.join();
    EXPECT_EQ(session.playerCount(), 2);
    EXPECT_EQ(log.text(), "Session: the guest at 127.0.0.2 fell too far behind and was dropped\r\n");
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

namespace {

// The host's program sends its last messages and ends the session at once:
// every one reaches a guest that reads, whether or not the guest keeps
// sending meanwhile.
TEST_F(HostLimits, TheHostsLastMessagesReachTheGuestsThatReadAfterTheSessionEnds) {
    for (const bool guestSends : {false, true}) {
        if (session.isRunning() == 0) {
            port = hostOnFreePort(session);
            ASSERT_NE(port, 0);
        }
        const uint16_t own = session.registerPlayer("Host", 4);
        ASSERT_NE(own, 0);
        RawPeer guest(connectFrom(2, port));
        const uint16_t self = guest.registerPlayer("Guest");
        ASSERT_NE(self, 0);
        std::atomic<bool> stop{false};
        std::thread chatter([&] {
            const std::vector<uint8_t> frame = playerFrame(own, self, "chatter");
            while (guestSends && sendWhenWritable(guest.socket(), frame, stop)) {
            }
        });
        constexpr int kLast = 20;
        for (int n = 0; n < kLast; ++n) {
            ASSERT_EQ(session.sendMessage(own, self, RtString(("last " + std::to_string(n)).c_str())), 1);
        }
        session.end();
        int got = 0;
        for (NetMessage message = guest.readFrame(); message.header.type != 0; message = guest.readFrame()) {
            if (message.header.type != kNetMessagePlayer) continue;
            EXPECT_EQ(std::string(message.payload.begin(), message.payload.end()), "last " + std::to_string(got));
            ++got;
        }
        stop = true;
        chatter.join();
        EXPECT_EQ(got, kLast) << (guestSends ? "while the guest sends" : "to a quiet guest");
    }
}

}  // namespace
