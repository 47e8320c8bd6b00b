// The host's relay rules without sockets: a table of players stands in for
// the session, the test's clock for time, and readers that take so many
// bytes a pass for sockets. Checked by cases, and by random schedules of
// senders, readers, leaves, closes and floods whose invariants hold at
// every step.
#include "runtime/net/relay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runtime/net/message_kinds.h"

namespace {

// The session's table of players, as the relay asks it.
class TablePlayers : public RelayPlayers {
public:
    struct Player {
        uint16_t id;
        int32_t connection;
    };

    uint16_t add(int32_t connection) {
        players.push_back({nextId_, connection});
        return nextId_++;
    }
    // The host's own program removes one of its players at once; its leave
    // message follows on its connection.
    void removeByProgram(uint16_t id) {
        for (auto it = players.begin(); it != players.end(); ++it) {
            if (it->id != id) continue;
            programLeaves_.push_back({id, it->connection});
            players.erase(it);
            return;
        }
    }
    int32_t connectionOf(uint16_t id) const {
        for (const Player& player : players) {
            if (player.id == id) return player.connection;
        }
        return -1;
    }

    bool handle(int32_t connection, const NetMessage& message, NetOutbox& outbox,
                std::vector<RelayLeave>& left) override {
        handled.push_back(message.header.type);
        if (message.header.type == kNetMessagePlayerLeft) {
            for (auto it = players.begin(); it != players.end(); ++it) {
                if (it->id != message.header.from || it->connection != connection) continue;
                left.push_back({it->id, connection});
                players.erase(it);
                break;
            }
        } else if (message.header.type == kNetRequestCount) {
            NetMessageHeader header;
            header.type = kNetRequestCount;
            header.to = message.header.from;
            const uint8_t count[2] = {static_cast<uint8_t>(players.size()), 0};
            outbox.emplace_back(connection, frameMessage(header, count, 2));
        }
        left.insert(left.end(), programLeaves_.begin(), programLeaves_.end());
        programLeaves_.clear();
        return true;
    }
    std::vector<RelayTarget> targets(int32_t connection, const NetMessage& message) override {
        std::vector<RelayTarget> targets;
        const uint16_t from = message.header.from;
        if (connectionOf(from) != connection) return targets;
        for (const Player& player : players) {
            const bool everyone = message.header.to == kPlayerIdEveryone;
            if (everyone ? player.id != from : player.id == message.header.to) targets.push_back({player.connection, player.id});
        }
        return targets;
    }
    std::size_t playersOf(int32_t connection) override {
        return static_cast<std::size_t>(std::count_if(players.begin(), players.end(),
                                                      [&](const Player& p) { return p.connection == connection; }));
    }
    std::map<int32_t, std::size_t> copiesByConnection() override {
        std::map<int32_t, std::size_t> copies;
        for (const Player& player : players) ++copies[player.connection];
        return copies;
    }
    std::vector<RelayLeave> forget(int32_t connection) override {
        std::vector<RelayLeave> left;
        for (auto it = players.begin(); it != players.end();) {
            if (it->connection != connection) {
                ++it;
                continue;
            }
            left.push_back({it->id, connection});
            it = players.erase(it);
        }
        return left;
    }
    std::vector<RelayLeave> takeLeaves() override {
        std::vector<RelayLeave> left;
        left.swap(programLeaves_);
        return left;
    }

    std::vector<Player> players;
    std::vector<uint8_t> handled;  // the types handed to the table, in order

private:
    uint16_t nextId_ = 101;
    std::vector<RelayLeave> programLeaves_;
};

NetMessage playerMessage(uint16_t from, uint16_t to, const std::string& text) {
    NetMessage message;
    message.header.type = kNetMessagePlayer;
    message.header.from = from;
    message.header.to = to;
    message.header.length = static_cast<uint16_t>(text.size());
    message.payload.assign(text.begin(), text.end());
    return message;
}

NetMessage bare(uint8_t type, uint16_t from) {
    NetMessage message;
    message.header.type = type;
    message.header.from = from;
    return message;
}

std::string textOf(const NetMessage& message) { return std::string(message.payload.begin(), message.payload.end()); }

// A session of connections around one relay, with the test's clock.
class RelayRig {
public:
    RelayRig() : relay(players, timings()) {}

    static RelayTimings timings() {
        RelayTimings timings;
        timings.behindLimitMs = 2000;
        timings.stallLimitMs = 35000;
        return timings;
    }

    int32_t connect(uint32_t address, bool own = false) {
        const int32_t id = nextId_++;
        relay.add(id, address, own, now);
        readers[id];
        return id;
    }

    void send(int32_t connection, NetMessage message) {
        std::vector<NetMessage> messages;
        messages.push_back(std::move(message));
        relay.receive(connection, messages);
    }

    // A pass: every connection served, then each reader takes at most
    // `take[id]` bytes (all when not given). The connections dropped.
    std::vector<Relay::Drop> pass(const std::map<int32_t, std::size_t>& take = {}) {
        for (int32_t id : relay.beginPass(now)) relay.serve(id, now);
        for (auto& [id, reader] : readers) {
            if (gone.count(id) != 0) continue;
            auto limit = take.find(id);
            read(id, limit == take.end() ? SIZE_MAX : limit->second);
        }
        std::vector<Relay::Drop> drops = relay.endPass(now);
        for (const Relay::Drop& drop : drops) {
            relay.drop(drop.connection);
            gone.insert(drop.connection);
            removed.insert(drop.connection);
        }
        for (int32_t id : relay.finished()) {
            gone.insert(id);
            removed.insert(id);
        }
        return drops;
    }

    // The reader takes up to `budget` bytes; its socket had bytes left from
    // the last write when that one could not take all.
    void read(int32_t id, std::size_t budget) {
        Reader& reader = readers[id];
        RelayQueue& queue = relay.queue(id);
        if (queue.empty()) {
            reader.full = false;
            return;
        }
        std::size_t left = budget;
        const int32_t sent = queue.writeTo(
            [&](const uint8_t* bytes, int32_t count) {
                const auto taken = static_cast<int32_t>(std::min<std::size_t>(left, static_cast<std::size_t>(count)));
                reader.stream.feed(bytes, static_cast<std::size_t>(taken), reader.messages);
                left -= static_cast<std::size_t>(taken);
                return taken;
            },
            SIZE_MAX);
        relay.wrote(id, static_cast<std::size_t>(sent), reader.full, now);
        reader.full = !queue.empty();
    }

    struct Reader {
        NetMessageReader stream;
        std::vector<NetMessage> messages;
        bool full = false;
    };

    TablePlayers players;
    Relay relay;
    std::map<int32_t, Reader> readers;
    std::set<int32_t> gone;     // neither read nor written any more
    std::set<int32_t> removed;  // unknown to the relay
    int64_t now = 1000;

private:
    int32_t nextId_ = 1;
};

// What a type means depends on its way: a peer's leave is in order with its
// messages, the host's is a note; a host may not ask, nor a peer answer;
// and a type with no row is refused both ways.
TEST(MessageKinds, ATypeMeansWhatItsWaySaysAndTypesWithoutARowAreRefused) {
    EXPECT_EQ(netKindToHost(kNetMessagePlayerLeft), NetKind::Leave);
    EXPECT_EQ(netKindFromHost(kNetMessagePlayerLeft), NetKind::HostNote);
    EXPECT_EQ(netKindFromHost(kNetMessageRegister), NetKind::Refused);
    EXPECT_EQ(netKindToHost(kNetMessageRegistered), NetKind::Refused);
    // The host's notes of a session's end and of a drop: a guest may not send them.
    for (uint8_t type : {kNetNoteSessionEnds, kNetNoteGuestDropped}) {
        EXPECT_EQ(netKindToHost(type), NetKind::Refused) << int(type);
        EXPECT_EQ(netKindFromHost(type), NetKind::HostNote) << int(type);
    }
    for (uint8_t type : {0, 7, 99, 100, 0x69, 0xFF}) {
        EXPECT_EQ(netKindToHost(type), NetKind::Refused) << int(type);
        EXPECT_EQ(netKindFromHost(type), NetKind::Refused) << int(type);
    }
}

TEST(Relay, ATypeWithoutARowIsNeitherAnsweredNorHandedOn) {
    RelayRig rig;
    const int32_t asker = rig.connect(0x0A000001);
    const int32_t other = rig.connect(0x0A000002);
    const uint16_t self = rig.players.add(asker);
    rig.players.add(other);
    rig.send(asker, bare(0x69, self));
    rig.send(asker, bare(100, self));
    rig.send(asker, bare(kNetRequestCount, self));
    rig.pass();
    EXPECT_EQ(rig.players.handled, std::vector<uint8_t>{kNetRequestCount});
    ASSERT_EQ(rig.readers[asker].messages.size(), 1u);
    EXPECT_EQ(rig.readers[asker].messages[0].header.type, kNetRequestCount);
    EXPECT_TRUE(rig.readers[other].messages.empty());
}

// Registrations are budgeted by address, over all its connections, and a
// new connection of the address does not renew the budget; another address
// has its own.
TEST(Relay, AnAddressRegistersWithinOneBudgetOverAllItsConnections) {
    RelayRig rig;
    const int32_t first = rig.connect(0x0A000001);
    const int32_t second = rig.connect(0x0A000001);
    const int32_t elsewhere = rig.connect(0x0A000002);
    for (int n = 0; n < 40; ++n) {
        for (int32_t id : {first, second, elsewhere}) rig.send(id, bare(kNetMessageRegister, 0));
    }
    auto registrations = [&] {
        return std::count(rig.players.handled.begin(), rig.players.handled.end(), kNetMessageRegister);
    };
    rig.pass();
    EXPECT_EQ(registrations(), 64 + 40);
    const int32_t later = rig.connect(0x0A000001);
    rig.send(later, bare(kNetMessageRegister, 0));
    rig.pass();
    EXPECT_EQ(registrations(), 64 + 40);
    // A second later the address may make 16 more, of the 17 that wait.
    rig.now += 1000;
    rig.pass();
    EXPECT_EQ(registrations(), 64 + 40 + 16);
}

// Where the leave comes from, and the leaver's messages wait for a reader
// that takes a few a pass: the note comes after all of them.
TEST(Relay, ALeaveIsToldAfterEveryMessageTheLeaverSentBeforeIt) {
    enum class Way { LeaveMessage, ConnectionClosed, ConnectionDropped, OwnProgramRemoves };
    for (Way way : {Way::LeaveMessage, Way::ConnectionClosed, Way::ConnectionDropped, Way::OwnProgramRemoves}) {
        RelayRig rig;
        const bool own = way == Way::OwnProgramRemoves;
        const int32_t leaver = rig.connect(own ? 0x7F000001 : 0x0A000001, own);
        const int32_t slow = rig.connect(0x0A000002);
        const uint16_t x = rig.players.add(leaver);
        const uint16_t reader = rig.players.add(slow);
        constexpr int kSent = 200;
        std::map<int32_t, std::size_t> take = {{slow, 300}};
        for (int n = 0; n < kSent; ++n) {
            rig.send(leaver, playerMessage(x, reader, std::string(500, 'a') + std::to_string(n)));
            if (n % 20 == 0) rig.pass(take);
        }
        if (way == Way::LeaveMessage) rig.send(leaver, bare(kNetMessagePlayerLeft, x));
        if (way == Way::ConnectionClosed) {
            rig.relay.close(leaver);
            rig.gone.insert(leaver);
        }
        if (way == Way::ConnectionDropped) {
            rig.relay.drop(leaver);
            rig.gone.insert(leaver);
            rig.removed.insert(leaver);
        }
        if (way == Way::OwnProgramRemoves) {
            rig.players.removeByProgram(x);
            rig.pass(take);  // the program's removal is known before its leave is read
            rig.send(leaver, bare(kNetMessagePlayerLeft, x));
        }
        for (int n = 0; n < 2000; ++n) {
            rig.now += 10;
            rig.pass(take);
        }
        const std::vector<NetMessage>& got = rig.readers[slow].messages;
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().header.type, kNetMessagePlayerLeft) << static_cast<int>(way);
        EXPECT_EQ(got.back().header.from, x);
        const auto notes = std::count_if(got.begin(), got.end(),
                                         [](const NetMessage& m) { return m.header.type == kNetMessagePlayerLeft; });
        EXPECT_EQ(notes, 1);
        // What the leaver sent before is all there when its connection is
        // not dropped (a dropped one's copies that waited go with it), and
        // the host's program did not forget the player first (which drops
        // what the host has not yet relayed of it).
        if (way != Way::ConnectionDropped && way != Way::OwnProgramRemoves) {
            EXPECT_EQ(got.size(), static_cast<std::size_t>(kSent + 1)) << static_cast<int>(way);
        }
    }
}

// A reader is cut only for what it takes while its socket is behind: one
// that takes everything it is given is kept however little that is; one
// whose socket keeps bytes and takes nothing goes after the limit.
TEST(Relay, AReaderIsCutOnlyForTakingTooLittleWhileItsSocketIsBehind) {
    struct Case {
        const char* what;
        std::size_t takePerPass;  // bytes a pass, SIZE_MAX: all
        bool senderFloods;
        bool cut;
    };
    const Case cases[] = {
        {"takes all, a flood waits for it", SIZE_MAX, true, false},
        {"takes its share of a flood (100 KiB/s)", 1024, true, false},
        {"takes nothing while a flood waits", 0, true, true},
        {"takes 2 KiB/s while a flood waits", 20, true, true},
        {"takes nothing, nobody waits for it", 0, false, false},
    };
    for (const Case& c : cases) {
        RelayRig rig;
        const int32_t flooder = rig.connect(0x0A000001);
        const int32_t reader = rig.connect(0x0A000002);
        const uint16_t from = rig.players.add(flooder);
        const uint16_t to = rig.players.add(reader);
        bool cut = false;
        std::map<int32_t, std::size_t> take = {{reader, c.takePerPass}};
        for (int n = 0; n < 600 && !cut; ++n) {  // 6 s in passes of 10 ms
            if (c.senderFloods || n == 0) {
                for (int i = 0; i < 8 && rig.relay.readLimit(flooder, 64 * 1024) > 0; ++i) {
                    rig.send(flooder, playerMessage(from, to, std::string(1000, 'f')));
                }
            }
            for (const Relay::Drop& drop : rig.pass(take)) cut = cut || drop.connection == reader;
            rig.now += 10;
        }
        EXPECT_EQ(cut, c.cut) << c.what;
    }
}

// One address floods through two connections to a reader that takes 4 KiB
// a pass: both get through in turn, what the address holds stays within one
// bound, and the reader is kept.
TEST(Relay, TwoConnectionsOfOneAddressTakeTurnsAndAreBoundedAsOne) {
    RelayRig rig;
    const int32_t first = rig.connect(0x0A000001);
    const int32_t second = rig.connect(0x0A000001);
    const int32_t reader = rig.connect(0x0A000002);
    const uint16_t from[2] = {rig.players.add(first), rig.players.add(second)};
    const uint16_t to = rig.players.add(reader);
    const std::map<int32_t, std::size_t> take = {{reader, 4 * 1024}};
    for (int n = 0; n < 1000; ++n) {
        // The host reads them in turn, as the thread does in the relay's order.
        for (int c : {n % 2, 1 - n % 2}) {
            const int32_t connection = c == 0 ? first : second;
            for (int i = 0; i < 16 && rig.relay.readLimit(connection, 16 * 1024) > 0; ++i) {
                rig.send(connection, playerMessage(from[c], to, std::to_string(from[c]) + ":" + std::string(1000, 'f')));
            }
        }
        ASSERT_TRUE(rig.pass(take).empty()) << "pass " << n;
        ASSERT_LE(rig.relay.held(first) + rig.relay.held(second), kRelayHeldLimit + 16 * 1024 + 1024);
        rig.now += 10;
    }
    std::map<uint16_t, int> got;
    for (const NetMessage& message : rig.readers[reader].messages) ++got[message.header.from];
    const int least = std::min(got[from[0]], got[from[1]]);
    const int most = std::max(got[from[0]], got[from[1]]);
    EXPECT_GT(least, 0);
    EXPECT_LE(most - least, most / 4) << got[from[0]] << " and " << got[from[1]];
}

// The random schedules: who each connection is, and what the test saw.
struct Schedule {
    enum class Reads { All, Share, Slow, Never };
    struct Peer {
        int32_t connection = -1;
        uint32_t address = 0;
        Reads reads = Reads::All;
        bool floods = false;
        std::vector<uint16_t> players;
        std::vector<NetMessage> unsent;  // its socket's bytes the host has not read
        bool closed = false;
    };
};

// Payload "<from>:<n>": the n-th message of that player.
std::pair<uint16_t, int> stampOf(const NetMessage& message) {
    const std::string text = textOf(message);
    const auto colon = text.find(':');
    return {static_cast<uint16_t>(std::stoi(text.substr(0, colon))), std::stoi(text.substr(colon + 1))};
}

TEST(Relay, RandomSchedulesKeepOrderBoundsAndHonestReaders) {
    constexpr int kSeeds = 5;
    constexpr int kSteps = 600;
    constexpr int kDrainSteps = 200;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        std::mt19937 random(static_cast<uint32_t>(seed));
        auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
        RelayRig rig;
        std::vector<Schedule::Peer> peers;
        const int addresses = 2 + static_cast<int>(random() % 3);
        for (int a = 0; a < addresses; ++a) {
            const int connections = 1 + static_cast<int>(random() % 2);
            const bool floods = a == 0;  // one address floods through all of its connections
            for (int c = 0; c < connections; ++c) {
                Schedule::Peer peer;
                peer.address = 0x0A000001 + static_cast<uint32_t>(a);
                peer.connection = rig.connect(peer.address);
                peer.floods = floods;
                peer.reads = floods ? Schedule::Reads::All
                                    : static_cast<Schedule::Reads>(random() % 4);
                peers.push_back(peer);
            }
        }
        Schedule::Peer own;
        own.address = 0x7F000001;
        own.connection = rig.connect(own.address, true);
        peers.push_back(own);
        for (Schedule::Peer& peer : peers) {
            const int count = 1 + static_cast<int>(random() % 3);
            for (int p = 0; p < count; ++p) peer.players.push_back(rig.players.add(peer.connection));
        }
        std::map<uint16_t, int> sentCount;                    // next number of each player
        std::map<std::pair<uint16_t, uint16_t>, int> lastSeen;  // (from, to): last number
        std::map<std::pair<uint16_t, uint16_t>, std::set<int>> accepted;  // (from, to) read by the host
        std::map<int32_t, std::set<uint16_t>> noted;          // reader: leaves it was told of
        std::map<int32_t, std::size_t> seenBy;                // reader: messages looked at
        std::set<uint16_t> left;
        std::set<int32_t> dropped;
        auto peerOf = [&](int32_t connection) -> Schedule::Peer& {
            for (Schedule::Peer& peer : peers) {
                if (peer.connection == connection) return peer;
            }
            return peers.front();
        };

        for (int step = 0; step < kSteps + kDrainSteps; ++step) {
            const bool draining = step >= kSteps;  // no new sends; honest readers read all
            for (Schedule::Peer& peer : peers) {
                if (peer.closed || dropped.count(peer.connection) != 0 || draining) continue;
                const int sends = peer.floods ? 4 : (chance(30) ? 1 : 0);
                for (int s = 0; s < sends && !peer.players.empty(); ++s) {
                    const uint16_t from = peer.players[random() % peer.players.size()];
                    const auto& all = rig.players.players;
                    const bool broadcast = peer.floods || chance(50) || all.size() < 2;
                    const uint16_t to = broadcast ? kPlayerIdEveryone : all[random() % all.size()].id;
                    const std::size_t size = peer.floods ? 1000 : 10 + random() % 200;
                    std::string text = std::to_string(from) + ":" + std::to_string(sentCount[from]++);
                    text.resize(std::max(text.size(), size), '.');
                    peer.unsent.push_back(playerMessage(from, to, text));
                }
                if (!peer.floods && peer.players.size() > 1 && chance(1)) {
                    const uint16_t leaving = peer.players.back();
                    peer.players.pop_back();
                    if (peer.connection == own.connection) rig.players.removeByProgram(leaving);
                    peer.unsent.push_back(bare(kNetMessagePlayerLeft, leaving));
                }
            }
            if (step == kSteps / 2) {
                // One honest sender's peer closes after sending.
                for (Schedule::Peer& peer : peers) {
                    if (!peer.floods && peer.connection != own.connection && peer.reads == Schedule::Reads::All) {
                        peer.closed = true;
                        break;
                    }
                }
            }
            // The host reads what each connection may give now, as a socket would.
            for (Schedule::Peer& peer : peers) {
                if (rig.gone.count(peer.connection) != 0) continue;
                std::vector<NetMessage> read;
                int room = rig.relay.closing(peer.connection) ? 0 : rig.relay.readLimit(peer.connection, 16 * 1024);
                while (!peer.unsent.empty() && room > 0) {
                    NetMessage& next = peer.unsent.front();
                    room -= static_cast<int>(kNetMessageHeaderSize + next.payload.size());
                    if (next.header.type == kNetMessagePlayer) {
                        for (const RelayTarget& target : rig.players.targets(peer.connection, next)) {
                            accepted[{next.header.from, target.id}].insert(stampOf(next).second);
                        }
                    } else {
                        left.insert(next.header.from);
                    }
                    read.push_back(std::move(next));
                    peer.unsent.erase(peer.unsent.begin());
                }
                rig.relay.receive(peer.connection, read);
                if (peer.closed && peer.unsent.empty() && !rig.relay.closing(peer.connection)) {
                    rig.relay.close(peer.connection);
                    rig.readers.erase(peer.connection);
                    rig.gone.insert(peer.connection);
                }
            }
            std::map<int32_t, std::size_t> take;
            for (const Schedule::Peer& peer : peers) {
                switch (peer.reads) {
                    case Schedule::Reads::All: break;
                    case Schedule::Reads::Share: take[peer.connection] = draining ? SIZE_MAX : 8 * 1024; break;
                    case Schedule::Reads::Slow: take[peer.connection] = draining ? SIZE_MAX : 40; break;
                    case Schedule::Reads::Never: take[peer.connection] = 0; break;
                }
            }
            for (const Relay::Drop& drop : rig.pass(take)) {
                dropped.insert(drop.connection);
                const Schedule::Peer& peer = peerOf(drop.connection);
                // A reader that takes its share (8 KiB in 10 ms) is never cut.
                ASSERT_TRUE(peer.reads == Schedule::Reads::Slow || peer.reads == Schedule::Reads::Never)
                    << "seed " << seed << " step " << step << ": " << drop.why;
            }
            rig.now += 10;

            // Every step: order per sender and addressee, the leave after the
            // leaver's messages, and what one address holds.
            for (auto& [connection, reader] : rig.readers) {
                std::size_t& seen = seenBy[connection];
                for (; seen < reader.messages.size(); ++seen) {
                    const NetMessage& got = reader.messages[seen];
                    if (got.header.type == kNetMessagePlayerLeft) {
                        ASSERT_TRUE(left.count(got.header.from) != 0 || rig.players.connectionOf(got.header.from) < 0)
                            << "seed " << seed << ": a note of a player who did not leave";
                        noted[connection].insert(got.header.from);
                        continue;
                    }
                    if (got.header.type != kNetMessagePlayer) continue;
                    const auto [from, n] = stampOf(got);
                    ASSERT_EQ(noted[connection].count(from), 0u) << "seed " << seed << ": a message after its sender's leave";
                    int& last = lastSeen[{from, got.header.to}];
                    ASSERT_LT(last, n + 1) << "seed " << seed << ": out of order";
                    last = n + 1;
                    accepted[{from, got.header.to}].erase(n);
                }
            }
            std::map<uint32_t, std::size_t> heldByAddress;
            for (const Schedule::Peer& peer : peers) {
                if (rig.removed.count(peer.connection) == 0) heldByAddress[peer.address] += rig.relay.held(peer.connection);
            }
            for (const auto& [address, held] : heldByAddress) {
                // One read past the bound, and the notes of a few leaves.
                ASSERT_LE(held, kRelayHeldLimit + 16 * 1024 + 4 * 1024) << "seed " << seed;
            }
        }
        // What the host read reached every addressee still there, but for
        // those dropped and their senders'.
        for (const auto& [pair, numbers] : accepted) {
            if (numbers.empty()) continue;
            const uint16_t from = pair.first;
            const uint16_t to = pair.second;
            int32_t toConnection = -1;
            int32_t fromConnection = -1;
            for (const Schedule::Peer& peer : peers) {
                for (uint16_t id : peer.players) {
                    toConnection = id == to ? peer.connection : toConnection;
                    fromConnection = id == from ? peer.connection : fromConnection;
                }
            }
            const bool excused = toConnection < 0 || left.count(to) != 0 || dropped.count(toConnection) != 0 ||
                                 dropped.count(fromConnection) != 0 || rig.gone.count(toConnection) != 0 ||
                                 peerOf(toConnection).reads == Schedule::Reads::Never;
            EXPECT_TRUE(excused) << "seed " << seed << ": " << numbers.size() << " messages of " << from << " to " << to
                                 << " lost";
        }
    }
}

}  // namespace
