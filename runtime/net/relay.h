// net: the host's relay rules, apart from any socket. What each connection
// sent and is not yet handled, what its messages still owe to others, what
// waits in its queue and what its socket took go in, with the time; frames
// for each connection's queue, the answers for the host's own program and
// the connections to drop come out. The network thread only moves bytes.
//
// The rules:
// - A player message goes at once to every queue with room for it from its
//   sender (the sender's address); for the others it waits, one copy with
//   the players it still owes, and the sender's later messages to those
//   queues wait behind it: each sender's order to each player holds.
// - What the connections of one address hold and owe is bounded as one:
//   past the bound none of them is read until there is room. Nothing read
//   is dropped for want of room: the flooder is held back, not read.
// - The connection that relayed least lately is served first in a pass, so
//   the connections of one address take the room that opens in turn.
// - Questions pass the messages that wait; they wait only for room for the
//   answer, or for a registration its address may make.
// - A player's leave is told after every message the player sent before it.
// - A connection whose peer closed still has what it sent relayed; its
//   players leave once that is done.
// - A connection is cut for being behind only when, over the time in which
//   it kept a sender waiting and its socket still had bytes unsent from
//   before, it took less than its slowest rate: a reader that takes what it
//   is given is never cut, however slowly the host itself goes.
#pragma once

#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: fixed-width fields
#include <deque>    // Required for: std::deque
#include <map>      // Required for: std::map
#include <set>      // Required for: std::set
#include <utility>  // Required for: std::pair
#include <vector>   // Required for: std::vector

#include "runtime/net/net_host.h"
#include "runtime/net/net_message.h"
#include "runtime/net/registration_budget.h"
#include "runtime/net/relay_queue.h"

// What may wait for one address (read and not yet handled, or relayed to
// some and owed to others) before its connections are read no more:
// enough that a question behind relayed messages that wait is read and
// answered.
constexpr std::size_t kRelayHeldLimit = 64 * 1024;
// A connection that keeps senders waiting must take at least this many bytes
// a second (256 kbit/s) for each of its players, as each has its copy of a
// broadcast, over the time its socket is behind.
constexpr std::size_t kRelaySlowestTakeBytesPerSecond = 32 * 1024;

// A player who left, and the connection it came through.
struct RelayLeave {
    uint16_t id = 0;
    int32_t connection = -1;
};

// The session's table of players, as the relay asks it. Each call takes the
// lock it needs.
class RelayPlayers {
public:
    virtual ~RelayPlayers() = default;
    // Handles a question or a leave that came through `connection`; its
    // answers go to `outbox`, the players who left through it to `left`.
    // False when the connection is to go for it.
    virtual bool handle(int32_t connection, const NetMessage& message, NetOutbox& outbox,
                        std::vector<RelayLeave>& left) = 0;
    virtual std::vector<RelayTarget> targets(int32_t connection, const NetMessage& message) = 0;
    virtual std::size_t playersOf(int32_t connection) = 0;
    // The copies of a broadcast each connection takes: one for each of its
    // players that is not a query player, at least one.
    virtual std::map<int32_t, std::size_t> copiesByConnection() = 0;
    // Removes the connection's players; those who left.
    virtual std::vector<RelayLeave> forget(int32_t connection) = 0;
    // The players removed by the host's own program since the last call.
    virtual std::vector<RelayLeave> takeLeaves() = 0;
};

struct RelayTimings {
    int behindLimitMs = 2000;
    int stallLimitMs = 35000;
};

class Relay {
public:
    // A connection to drop, and why (for the log).
    struct Drop {
        int32_t connection = -1;
        const char* why = "";
    };

    Relay(RelayPlayers& players, RelayTimings timings);

    // A new connection; its id is never used again. The host's own
    // program's connection (`own`) is never cut and is served first.
    void add(int32_t connection, uint32_t address, bool own, int64_t now);
    // The most the connection may be read now (0: not now), at most `limit`.
    int readLimit(int32_t connection, int limit) const;
    // Messages read from the connection, in order.
    void receive(int32_t connection, std::vector<NetMessage>& messages);
    // The peer closed: what it sent is still handled, its players leave
    // after. It is reported in `finished` once nothing of it waits.
    void close(int32_t connection);
    // Gone now, with what it held and was owed; its players leave.
    void drop(int32_t connection);

    // A pass: starts it (leaves told by the program, turns moved on) and
    // gives the order in which to read and serve the connections.
    std::vector<int32_t> beginPass(int64_t now);
    // Handles what the connection holds and owes, as far as there is room.
    void serve(int32_t connection, int64_t now);
    // Ends the pass: the connections to drop for being behind or taking
    // nothing, and those closed by their peer that are done.
    std::vector<Drop> endPass(int64_t now);
    std::vector<int32_t> finished();

    RelayQueue& queue(int32_t connection) { return state(connection).queue; }
    // What the connection's socket took: `sent` bytes, and `backedUp` when
    // it still had bytes unsent from before.
    void wrote(int32_t connection, std::size_t sent, bool backedUp, int64_t now);
    // When the connection last took a byte or had nothing waiting.
    int64_t progressAt(int32_t connection) const { return state(connection).progressAtMs; }
    bool registered(int32_t connection) const { return state(connection).registered; }
    // What of the connection waits to be handled or relayed, in bytes.
    std::size_t held(int32_t connection) const { return state(connection).heldBytes; }
    bool closing(int32_t connection) const { return state(connection).closing; }
    // When a pass is next due for the connection's sake, -1 when none.
    int64_t dueAt(int32_t connection) const;
    // Whether the next pass should come at once: a sender may have room.
    bool retryAtOnce() const;
    // Answers to the host's own program, taken.
    std::deque<NetMessage> takeOwnAnswers();

private:
    // A message relayed to all but the connections that had no room for
    // it: one copy, and the players it still owes.
    struct Owed {
        NetMessage message;
        std::vector<RelayTarget> owed;
        int64_t sinceMs = 0;
        std::size_t bytes() const {
            return kNetMessageHeaderSize + message.payload.size() + owed.size() * sizeof(RelayTarget);
        }
    };
    struct Connection {
        int32_t id = -1;
        uint32_t address = 0;
        bool own = false;
        bool closing = false;
        bool registered = false;
        RelayQueue queue;
        // Read but not yet handled, oldest first; and its relayed messages
        // still owed to some, all older than those.
        std::deque<NetMessage> held;
        std::deque<Owed> owing;
        std::size_t heldBytes = 0;
        // When a question that waits for its address's next registration
        // is looked at again (-1: none).
        int64_t questionRetryAtMs = -1;
        // Whether it kept a sender waiting for room, in this pass and the
        // last; the time it did so with its socket behind, and what it took.
        bool holdsBack = false;
        bool heldBack = false;
        int64_t behindMs = 0;
        std::size_t takenBehind = 0;
        int64_t lastWriteMs = -1;
        int64_t progressAtMs = 0;
        std::size_t relayedInPass = 0;  // the last pass in which it relayed a copy
        uint64_t sender() const;
    };

    Connection& state(int32_t connection) { return connections_.at(connection); }
    const Connection& state(int32_t connection) const { return connections_.at(connection); }
    Connection* find(int32_t connection);
    std::size_t heldByAddress(const Connection& connection) const;
    void relayOwed(Connection& connection, std::vector<int32_t>& behind, std::size_t& copied, bool& cut,
                   int64_t now);
    void handleHeld(Connection& connection, std::vector<int32_t>& behind, std::size_t& copied, bool cut,
                    int64_t now);
    std::size_t relay(Connection& from, const NetMessage& message, std::vector<RelayTarget>& targets,
                      std::vector<int32_t>& behind, int64_t now);
    void enqueue(Connection& to, const std::vector<uint8_t>& frame, uint64_t sender);
    bool mayHandle(Connection& connection, const NetMessage& message, bool leaveWaits, int64_t now);
    void answer(Connection& connection, int64_t now);
    // Every connection that is told of leaves, as targets.
    std::vector<RelayTarget> guests() const;
    // Tells the guests of a leave learned apart from the leaver's own
    // messages: behind what its connection's messages still owe.
    void route(const RelayLeave& leave);
    template <class Gone>
    void forgetOwed(Gone gone);
    void forgetOwedTo(int32_t connection);
    void forgetOwedToPlayer(uint16_t id);
    bool fellBehind(Connection& connection, std::size_t copies);

    RelayPlayers& players_;
    RelayTimings timings_;
    RegistrationBudget registrations_;  // by address, over all its connections
    std::map<int32_t, Connection> connections_;
    std::set<uint16_t> ownLeft_;            // removed by the program; told when its leave is read
    std::deque<NetMessage> ownAnswers_;
    std::vector<Drop> drops_;  // found while serving
    NetOutbox outbox_;         // the answers of one message, reused
    int64_t nowMs_ = 0;        // as of the last call that told the time
    std::size_t turn_ = 0;
    bool passCut_ = false;      // a connection had more to relay than a pass takes
    bool sentThisPass_ = false;
    bool changed_ = false;      // a connection went or a leave waits to be told
};
