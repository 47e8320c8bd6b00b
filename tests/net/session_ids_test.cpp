// Player ids that change hands: a departed player's id is not handed to
// another while messages meant for it can still come, guests are told of
// leaves, and a live player's id is reachable whoever removed it before.
#include <thread>

#include "tests/net/session_fixture.h"

namespace {

using SessionIds = HostedSessionTest;

// A guest of the session, on its short waits.
void joinGuest(NetSession& guest, int32_t port) {
    useTestTimings(guest);
    ASSERT_EQ(guest.join("127.0.0.1", port), 1);
}

TEST_F(SessionIds, ADepartedPlayersIdGoesToNoOneWhileGuestsAreToldAndWhatTheySentIsDropped) {
    RawPeer victim(connectFrom(2, port));
    const uint16_t victimId = victim.registerPlayer("Victim");
    ASSERT_NE(victimId, 0);
    NetSession guest;
    joinGuest(guest, port);
    const uint16_t sender = guest.registerPlayer("Sender", 6);
    ASSERT_NE(sender, 0);
    RawPeer taker(connectFrom(3, port));
    ASSERT_NE(taker.registerPlayer("Taker"), 0);
    EXPECT_EQ(guest.sendMessage(sender, victimId, RtString("before")), 1);
    EXPECT_EQ(victim.readFrame().payload, (std::vector<uint8_t>{'b', 'e', 'f', 'o', 'r', 'e'}));

    victim.send(kNetMessagePlayerLeft, 0, victimId);
    ASSERT_TRUE(eventually([&] { return session.nextLeftPlayer() == victimId; }));
    // The id counter brought round to the victim's, as registering and
    // leaving many times would.
    {
        RuntimeLock lock(session.mutex);
        session.nextPlayerId = victimId;
    }
    const uint16_t taken = taker.registerPlayer("Taker");
    EXPECT_NE(taken, 0);
    EXPECT_NE(taken, victimId);
    // The guest is told: its sends to the id give 0 once the word is in.
    EXPECT_TRUE(eventually([&] { return guest.sendMessage(sender, victimId, RtString("after")) == 0; }));
    // Whatever it sent the id before reached no one: the taker's next
    // frame is a message sent after all of them.
    guest.sendMessage(sender, taken, RtString("sync"));
    const NetMessage next = taker.readFrame();
    EXPECT_EQ(next.header.to, taken);
    EXPECT_EQ(next.payload, (std::vector<uint8_t>{'s', 'y', 'n', 'c'}));
    EXPECT_EQ(taker.toldLeaves(), std::vector<uint16_t>{victimId});
    guest.end();
}

TEST_F(SessionIds, AnIdTheProgramRemovedIsReachableOnceAnotherPlayerHoldsIt) {
    session.end();
    session.timings.idQuarantineMs = 0;  // the id may come back at once
    port = hostOnFreePort(session);
    ASSERT_NE(port, 0);
    const uint16_t own = session.registerPlayer("Own", 3);
    NetSession guest;
    joinGuest(guest, port);
    const uint16_t guestOwn = guest.registerPlayer("GuestOwn", 8);
    ASSERT_NE(own, 0);
    ASSERT_NE(guestOwn, 0);
    struct Case {
        NetSession* remover;
        const char* what;
    };
    const Case cases[] = {{&session, "the host's program"}, {&guest, "a guest"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint16_t gone = c.remover->registerPlayer("Gone", 4);
        ASSERT_NE(gone, 0);
        ASSERT_EQ(c.remover->removePlayer(gone), gone);
        ASSERT_TRUE(eventually([&] { return session.nextLeftPlayer() == gone; }));
        {
            RuntimeLock lock(session.mutex);
            session.nextPlayerId = gone;
        }
        RawPeer holder(connectFrom(2, port));
        ASSERT_EQ(holder.registerPlayer("Holder"), gone);
        const uint16_t from = c.remover == &session ? own : guestOwn;
        // A guest learns of the new holder from the host's answers; the host
        // knows its table.
        if (c.remover == &guest) {
            EXPECT_STREQ(guest.playerName(gone).data, "Holder");
        }
        EXPECT_EQ(c.remover->sendMessage(from, gone, RtString("hi")), 1);
        const NetMessage message = holder.readFrame();
        EXPECT_EQ(message.header.from, from);
        EXPECT_EQ(message.payload, (std::vector<uint8_t>{'h', 'i'}));
        holder.socket().close();
        ASSERT_TRUE(eventually([&] { return session.nextLeftPlayer() == gone; }));
    }
    guest.end();
}

// One address registers as many players as it may, closes and reconnects,
// again and again, as four addresses do at once: each address is held to
// its budget across its connections, while a newcomer from an address of
// its own gets an id at once, and still does once the churn has left the
// quarantine nearly every id.
// Whether the host gives the peer an id within `ms`; its word of leaves is
// passed over.
bool getsAnIdWithin(RawPeer& peer, int ms) {
    while (peer.socket().waitReady(false, ms) == 1) {
        const std::vector<uint8_t> head = peer.read(kNetMessageHeaderSize);
        if (head.size() != kNetMessageHeaderSize) return false;
        const NetMessageHeader header = parseHeader(head.data());
        peer.read(header.length);
        if (header.type == kNetMessageRegistered) return true;
    }
    return false;
}

TEST_F(SessionIds, ChurnFromOneAddressOrFourIsHeldToItsBudgetAndANewcomerGetsAnId) {
    session.end();
    SessionClock clock;  // registrations come back only as the test moves it
    clock.install();
    port = hostOnFreePort(session);
    ASSERT_NE(port, 0);
    uint8_t newcomerAddress = 100;
    auto newcomerGetsAnId = [&] {
        RawPeer newcomer(connectFrom(newcomerAddress++, port));
        return newcomer.registerPlayer("New") != 0;
    };
    // Every churning address takes the same steps at the same times.
    auto eachWaitsForOneMore = [&](std::vector<RawPeer>& peers) {
        for (RawPeer& peer : peers) {
            peer.sendRegistration("Churn");
            EXPECT_FALSE(getsAnIdWithin(peer, 50));
        }
        EXPECT_TRUE(newcomerGetsAnId());
        clock.advanceMs(1000 / 16 + 1);
        for (RawPeer& peer : peers) EXPECT_TRUE(getsAnIdWithin(peer, 2000));
    };
    for (const uint8_t churners : {1, 4}) {
        SCOPED_TRACE(static_cast<int>(churners));
        // The whole burst, then a registration past it waits for the budget
        // to grow by one, however often the address reconnects.
        for (uint8_t address = 2; address < 2 + churners; ++address) {
            RawPeer first(connectFrom(address, port));
            for (std::size_t p = 0; p < kNetPlayersPerConnection; ++p) ASSERT_NE(first.registerPlayer("Churn"), 0) << p;
        }
        for (int again = 0; again < 3; ++again) {
            std::vector<RawPeer> next;
            for (uint8_t address = 2; address < 2 + churners; ++address) next.emplace_back(connectFrom(address, port));
            eachWaitsForOneMore(next);
        }
        // A second later the budget of each has grown by 16, no more.
        clock.advanceMs(1000);
        std::vector<RawPeer> later;
        for (uint8_t address = 2; address < 2 + churners; ++address) {
            later.emplace_back(connectFrom(address, port));
            for (int p = 0; p < 16; ++p) ASSERT_NE(later.back().registerPlayer("Churn"), 0) << p;
        }
        eachWaitsForOneMore(later);
        later.clear();
        clock.advanceMs(10000);  // every budget whole again
    }
    // The churn's ids wait in quarantine; say it has taken all but the reserve.
    {
        RuntimeLock lock(session.mutex);
        while (session.idPool.freeCount() > PlayerIdPool::kFreeReserve) {
            session.idPool.quarantine(session.idPool.take(session.nextPlayerId, clock.nowMs()), clock.nowMs() + 60000);
        }
    }
    for (int i = 0; i < 2 * static_cast<int>(PlayerIdPool::kFreeReserve); i += 64) {
        RawPeer client(connectFrom(static_cast<uint8_t>(2 + i / 64 % 4), port));
        for (int p = 0; p < 64; ++p) ASSERT_NE(client.registerPlayer("Late"), 0) << i + p;
        EXPECT_TRUE(newcomerGetsAnId());
        clock.advanceMs(10000);
    }
    session.end();
    SessionClock::uninstall();
}

}  // namespace
