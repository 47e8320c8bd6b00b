// net: the host's side of the wire protocol; state only, the sends go to
// the caller's outbox.
#include "runtime/net/net_host.h"

#include <cstring>  // Required for: std::strlen

#include "runtime/platform/clock.h"

namespace {

// The header's from stays 0, so the frame comes from the host; frameMessage sets its length from
// the payload.
std::vector<uint8_t> answerFrame(uint8_t type, uint16_t to, const uint8_t* payload, std::size_t length) {
    NetMessageHeader header;
    header.type = type;
    header.to = to;
    return frameMessage(header, payload, length);
}

// Little-endian: the value 0x0102 goes out as the bytes 0x02, 0x01.
std::vector<uint8_t> u16Answer(uint8_t type, uint16_t to, uint16_t value) {
    const uint8_t payload[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    return answerFrame(type, to, payload, sizeof payload);
}

bool counted(const HostPlayer& player) {
    return player.record.query == 0 && player.record.id != 0 && player.record.id < kPlayerIdInitial;
}

// A payload shorter than two bytes reads as 0.
uint16_t payloadU16(const NetMessage& message) {
    if (message.payload.size() < 2) return 0;
    return static_cast<uint16_t>(message.payload[0] | message.payload[1] << 8);
}

int64_t millisNow() { return static_cast<int64_t>(platform::monotonicNanos() / 1000000); }

// False when the connection registers more players than it may hold.
bool registerClientPlayer(NetSession& session, int32_t connection, const NetMessage& message, NetOutbox& outbox)
    KRV_REQUIRES(session.mutex) {
    // While the host takes no players, a registration is dropped unanswered but the connection
    // stays.
    if (session.acceptFlag == 0) return true;
    HostPlayer player;
    if (!parseRegistration(message.payload.data(), message.payload.size(), player.record)) return true;
    // Only this limit returns false, and the caller then drops the connection.
    if (hostPlayersOf(session, connection) >= kNetPlayersPerConnection) return false;
    const uint16_t id = session.idPool.take(session.nextPlayerId, millisNow());
    // The pool returned 0, so there is no id to give, and the registration goes unanswered.
    if (id == 0) return true;
    player.record.socket = static_cast<uint32_t>(connection);
    player.record.id = id;
    player.connection = connection;
    session.hostPlayers.push_back(player);
    // The new id travels in the header's to field; the Registered answer has no payload.
    outbox.emplace_back(connection, answerFrame(kNetMessageRegistered, id, nullptr, 0));
    return true;
}

void removeHostPlayers(NetSession& session, bool (*matches)(const HostPlayer&, int32_t), int32_t key)
    KRV_REQUIRES(session.mutex) {
    for (auto it = session.hostPlayers.begin(); it != session.hostPlayers.end();) {
        if (!matches(*it, key)) {
            ++it;
            continue;
        }
        const uint16_t id = it->record.id;
        // leftNotes is filled only when the session keeps left notes; nextLeftPlayer later hands
        // them out newest first.
        if (session.keepLeftNotes == 1) {
            // Ids come back, so the notes are bounded like them: the oldest goes.
            if (session.leftNotes.size() >= kPlayerIdLastAssigned) session.leftNotes.pop_front();
            session.leftNotes.push_back(id);
        }
        // Guests are not to reach another player through the id: they are
        // told, and the id waits until what they sent before can no longer come.
        if (id >= kPlayerIdFirst && id <= kPlayerIdLastAssigned) {
            // The id stays out of the pool until the quarantine time has passed.
            session.idPool.quarantine(id, millisNow() + session.timings.idQuarantineMs);
            // leavesToTell is bounded the same way, dropping its oldest entry first.
            if (session.leavesToTell.size() >= kPlayerIdLastAssigned) session.leavesToTell.pop_front();
            session.leavesToTell.emplace_back(id, it->connection);
        }
        it = session.hostPlayers.erase(it);
    }
}

void answerRequest(NetSession& session, int32_t connection, const NetMessage& message, NetOutbox& outbox)
    KRV_REQUIRES(session.mutex) {
    // The answer goes back to the asking player, through the connection it came on.
    const uint16_t to = message.header.from;
    switch (message.header.type) {
        case kNetRequestCount: {
            uint16_t count = 0;
            for (const HostPlayer& player : session.hostPlayers) count += counted(player) ? 1 : 0;
            outbox.emplace_back(connection, u16Answer(kNetRequestCount, to, count));
            return;
        }
        // The index counts the players that are not query players, in list order: with a query
        // player, then B, then C, wanted 1 gives C, and an index past the end gives 0.
        case kNetRequestIdAt: {
            uint16_t wanted = payloadU16(message);
            uint16_t id = 0;
            uint16_t index = 0;
            for (const HostPlayer& player : session.hostPlayers) {
                if (player.record.query != 0) continue;
                if (index++ == wanted) {
                    id = player.record.id;
                    break;
                }
            }
            outbox.emplace_back(connection, u16Answer(kNetRequestIdAt, to, id));
            return;
        }
        case kNetRequestName: {
            uint16_t wanted = payloadU16(message);
            // The name stays NO_DATA when no player has that id or when its name is empty; strlen
            // leaves the NUL off the wire.
            const char* name = "NO_DATA";
            for (const HostPlayer& player : session.hostPlayers) {
                if (player.record.id == wanted && player.record.name[0] != '\0') {
                    name = player.record.name.data();
                    break;
                }
            }
            outbox.emplace_back(connection, answerFrame(kNetRequestName, to, reinterpret_cast<const uint8_t*>(name),
                                                        std::strlen(name)));
            return;
        }
        case kNetRequestHello:
            outbox.emplace_back(connection, u16Answer(kNetRequestHello, to, 1));
            return;
        // Any other type gets no answer.
        default:
            return;
    }
}

// Whether the player came through the connection.
bool speaksFor(const NetSession& session, int32_t connection, uint16_t playerId) KRV_REQUIRES(session.mutex) {
    for (const HostPlayer& player : session.hostPlayers) {
        if (player.record.id == playerId && player.connection == connection) return true;
    }
    return false;
}

bool playerOf(const HostPlayer& player, int32_t connection) { return player.connection == connection; }

bool playerWithId(const HostPlayer& player, int32_t id) { return player.record.id == id; }

}  // namespace

bool hostHandleMessage(NetSession& session, int32_t connection, const NetMessage& message, NetOutbox& outbox) {
    // A registration is taken only when it is addressed to the host; one sent to any other id is
    // dropped and the connection stays.
    if (message.header.type == kNetMessageRegister) {
        return message.header.to != 0 || registerClientPlayer(session, connection, message, outbox);
    }
    const uint16_t from = message.header.from;
    // Player messages go through hostRelayTargets instead; anything else from a player this
    // connection did not register is dropped here.
    if (message.header.type == kNetMessagePlayer || !speaksFor(session, connection, from)) return true;
    // A leave counts only when it is addressed to the host, and it removes the sender itself.
    if (message.header.to == 0 && message.header.type == kNetMessagePlayerLeft) {
        hostRemovePlayer(session, from);
    } else if (message.header.to == 0) {
        answerRequest(session, connection, message, outbox);
    }
    return true;
}

std::vector<RelayTarget> hostRelayTargets(const NetSession& session, int32_t connection, const NetMessage& message) {
    std::vector<RelayTarget> targets;
    if (message.header.type != kNetMessagePlayer || !speaksFor(session, connection, message.header.from)) return targets;
    // To every player: all players except query players and the sender. To one id: only the first
    // player holding it.
    const bool everyone = message.header.to == kPlayerIdEveryone;
    for (const HostPlayer& player : session.hostPlayers) {
        const uint16_t id = player.record.id;
        const bool addressed = everyone ? player.record.query == 0 && id != message.header.from : id == message.header.to;
        if (!addressed) continue;
        targets.push_back({player.connection, id});
        // A message to one id goes to at most one target.
        if (!everyone) break;
    }
    return targets;
}

std::size_t hostPlayersOf(const NetSession& session, int32_t connection) {
    std::size_t count = 0;
    for (const HostPlayer& player : session.hostPlayers) count += player.connection == connection ? 1 : 0;
    return count;
}

void hostRemovePlayer(NetSession& session, uint16_t playerId) { removeHostPlayers(session, playerWithId, playerId); }

void hostForgetConnection(NetSession& session, int32_t connection) {
    removeHostPlayers(session, playerOf, connection);
}
