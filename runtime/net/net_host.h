// net: what the host does with the messages of one client connection: it
// registers players, relays player messages and answers requests. Runs on
// the network thread with the session mutex held.
#pragma once

#include <cstdint>  // Required for: int32_t
#include <utility>  // Required for: std::pair
#include <vector>   // Required for: std::vector

#include "runtime/net/net_message.h"
#include "runtime/net/net_session.h"

// Frames to send once the lock is released, each with its connection.
using NetOutbox = std::vector<std::pair<int32_t, std::vector<uint8_t>>>;

// Handles one message that came through `connection`, but for player
// messages (see hostRelayTargets). A client speaks only for the players it
// registered: anything else it sends is dropped. False when the connection
// floods the host with registrations and is to go.
bool hostHandleMessage(NetSession& session, int32_t connection, const NetMessage& message, NetOutbox& outbox)
    KRV_REQUIRES(session.mutex);

// A player a message is relayed to, and the connection it came through.
struct RelayTarget {
    int32_t connection = -1;
    uint16_t id = 0;
};

// Where a player message that came through `connection` goes: every player
// but the sender and the query players for one to every player, else the one
// addressed; none when the connection does not speak for the sender. The
// copies are the caller's to make, once it knows each has room.
std::vector<RelayTarget> hostRelayTargets(const NetSession& session, int32_t connection, const NetMessage& message)
    KRV_REQUIRES(session.mutex);

// The players that came through `connection`.
std::size_t hostPlayersOf(const NetSession& session, int32_t connection) KRV_REQUIRES(session.mutex);

// Removes the player with that id, with a left note when the session keeps them.
void hostRemovePlayer(NetSession& session, uint16_t playerId) KRV_REQUIRES(session.mutex);

// Removes every player that came through `connection`, each with a left note
// when the session keeps them.
void hostForgetConnection(NetSession& session, int32_t connection) KRV_REQUIRES(session.mutex);
