// net: the session's network thread. It sleeps until a socket is ready or
// the program wakes it, reads every connection into its own reassembly
// buffer, serves the host's side and hands answers and player messages to
// the program's thread. No write waits: each client has its own outgoing
// queue, in which every sending address has a share and answers go first.
// A message goes at once to every queue with room for it; where a sender's
// share is taken it waits, one copy for all it still owes, and the sender's
// later messages to those queues wait behind it. Once a bounded amount waits
// the sender is not read until there is room, so TCP slows it down; what was
// read is never dropped for want of room. Questions go past the messages
// that wait. A pass reads a bounded amount in all, so a flood
// delays the program's questions by no more than one short pass.
#include <algorithm>  // Required for: std::min, std::sort, std::binary_search
#include <cstdint>    // Required for: int64_t
#include <deque>      // Required for: std::deque
#include <map>        // Required for: std::map
#include <string>     // Required for: std::string
#include <unordered_map>  // Required for: std::unordered_map
#include <vector>     // Required for: std::vector

#include "runtime/files/error_log.h"
#include "runtime/net/accept_backoff.h"
#include "runtime/net/net_host.h"
#include "runtime/net/net_session.h"
#include "runtime/net/note_limiter.h"
#include "runtime/net/reader_stall.h"
#include "runtime/net/registration_budget.h"
#include "runtime/net/relay_queue.h"
#include "runtime/net/socket_table.h"
#include "runtime/platform/clock.h"

namespace {

// What the clients may send in one pass, shared by those with something to
// read, each given at least the floor and at most the ceiling, which the
// host's connection to its own program is given whole: what one reads waits
// while it has no room, so that is bounded too. A guest reads at most a
// round's worth from its host.
constexpr int kReadPerPass = 1024 * 1024;
constexpr int kReadPerClientFloor = 16 * 1024;
constexpr int kReadPerClientCeiling = 256 * 1024;
// The copies one client's messages may make in a pass (at least one
// message's): a broadcast to thousands of players is copied that many
// times, and the host's own questions wait for the pass.
constexpr std::size_t kRelayPerClientPass = 1024 * 1024;
constexpr int kReadPerRound = 256 * 1024;
// What may wait on a connection (read and not yet handled, or relayed to
// some and owed to others) before it is read no more: enough that a
// question behind relayed messages that wait is read and answered.
constexpr std::size_t kHeldLimit = 64 * 1024;
// Registrations an address may make at once, and how many more a second,
// over all its connections, past and present.
constexpr double kRegistrationBurst = kNetPlayersPerConnection;
constexpr double kRegistrationsPerSecond = 16;
// What a client's socket keeps unsent: the rest waits in its queue, where
// answers and other senders' turns can still go ahead.
constexpr int kClientUnsentLimit = 8 * 1024;
constexpr int kAcceptsPerRound = 32;
constexpr int kSilenceLookMs = 500;
// A client that keeps others' messages waiting must take at least this many
// bytes a second (256 kbit/s) for each of its players, as each has its copy
// of a broadcast; a slow link that keeps up with what the game sends is not
// cut because someone floods it.
constexpr std::size_t kSlowestTakeBytesPerSecond = 32 * 1024;
// The share of the host's own program in a client's queue, kept apart
// from every address.
constexpr RelayQueue::Sender kOwnSender = RelayQueue::Sender{1} << 32;
// What an answer to a request takes at most in the asker's queue.
constexpr std::size_t kAnswerRoom = kNetMessageHeaderSize + kPlayerNameSize;

int64_t millisNow() { return static_cast<int64_t>(platform::monotonicNanos() / 1000000); }

// A player message relayed to all but the players whose queues had no room
// for it: one copy, and the players it still owes.
struct OwedMessage {
    NetMessage message;
    std::vector<RelayTarget> owed;
    int64_t sinceMs = 0;  // since when it has waited
    std::size_t bytes() const {
        return kNetMessageHeaderSize + message.payload.size() + owed.size() * sizeof(RelayTarget);
    }
};

struct Connection {
    int32_t socket = -1;
    NetMessageReader reader;
    RelayQueue out;            // a client's; the host connection's is the session's
    // Read but not yet handled for want of room, oldest first; and its
    // relayed messages still owed to some, all older than those. The
    // connection is read again while both take fewer than kHeldLimit bytes.
    std::deque<NetMessage> held;
    std::deque<OwedMessage> owing;
    std::size_t heldBytes = 0;
    // Found in this pass: since when the oldest message of another that it
    // keeps waiting has waited (-1: none).
    int64_t keepsWaitingSinceMs = -1;
    // When a question that waits for its address's next registration is
    // looked at again (-1: none).
    int64_t questionRetryAtMs = -1;
    // While it keeps a sender waiting for room: since when, and what it has
    // taken since then.
    int64_t holdingBackSinceMs = -1;
    std::size_t takenWhileHoldingBack = 0;
    bool holdsBack = false;    // found so in this pass
    int64_t progressAtMs = 0;  // when `out` last sent a byte or was empty
    ReaderStallWatch readerStall;
    bool readable = true;      // what the last wait found
    // The host's connection to itself: this thread reads its other end, so
    // it is never a peer to give up on.
    bool own = false;
    uint32_t address = 0;      // the peer's IP, host order
    int64_t acceptedAtMs = 0;
    bool registered = false;   // a player of it has been registered

    RelayQueue::Sender sender() const { return own ? kOwnSender : address; }
    bool mayRead() const { return heldBytes < kHeldLimit; }
    // What one read may take: `limit`, or while messages wait, the room left
    // for them.
    int readLimit(int limit) const {
        return heldBytes == 0 ? limit : std::min(limit, static_cast<int>(kHeldLimit - heldBytes));
    }
    void hold(NetMessage message) {
        heldBytes += kNetMessageHeaderSize + message.payload.size();
        held.push_back(std::move(message));
    }
};

enum class Pumped { Open, Closed };
// How a connection's stream ended: the peer closed or reset it, a receive
// failed (a peer gone silent times out so), or the stream broke the framing.
enum class StreamEnd { None, Closed, Failed, Broken };

// Kinds of log notes, for their rate limit.
enum NoteKind : int { kNoteInboxFull, kNoteReadsAgain, kNoteGuestDropped, kNoteNoRoomToAccept };

// Reads what is waiting into the connection's reader, at most `limit` bytes
// (negative: all). Closed for an end, an error or a stream that broke the
// framing, which goes into `end` when given.
Pumped pump(Connection& connection, std::vector<uint8_t>& buffer, std::vector<NetMessage>& complete, int limit,
            StreamEnd* end = nullptr) {
    StreamEnd ended = StreamEnd::None;
    for (int read = 0; ended == StreamEnd::None && (limit < 0 || read < limit);) {
        int32_t count = sockRecv(connection.socket, buffer.data(), static_cast<int32_t>(buffer.size()), 0);
        if (count == kSockRecvWouldBlock) return Pumped::Open;
        if (count <= 0) {
            ended = count == 0 ? StreamEnd::Closed : StreamEnd::Failed;
        } else if (!connection.reader.feed(buffer.data(), static_cast<std::size_t>(count), complete)) {
            ended = StreamEnd::Broken;
        }
        read += count;
    }
    if (end != nullptr) *end = ended;
    return ended == StreamEnd::None ? Pumped::Open : Pumped::Closed;
}

std::string addressText(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

template <class T>
bool isIn(const std::vector<T>& items, T item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

class NetworkThread {
public:
    explicit NetworkThread(NetSession& session) : session_(session), buffer_(64 * 1024) {}

    void run() {
        {
            RuntimeLock lock(session_.mutex);
            server_.socket = session_.connectionSocket;
            listenSocket_ = session_.listenSocket;
        }
        ownPort_ = sockLocalPort(server_.socket);
        bool listenerReady = false;
        for (;;) {
            if (!queueRegistrations()) break;
            int serverWaitMs = -1;
            if (!session_.flushConnection(serverWaitMs)) {
                readServer();  // what came last may say why
                sayWhyTheSessionEnded();
                break;
            }
            bool relayed = false;
            if (listenSocket_ >= 0) {
                dropLateRegistrations(millisNow());
                if (listenerReady) acceptClients();
                relayed = serveClients();
            }
            // What the host relays to its own players is on its connection
            // already: read it now rather than after another wait.
            if ((server_.readable || relayed || !server_.held.empty()) && !readServer()) {
                sayWhyTheSessionEnded();
                break;
            }
            if (listenSocket_ < 0 && silent(server_)) {
                sayWhyTheSessionEnded();
                break;
            }
            writeNotes();
            listenerReady = waitForWork(serverWaitMs);
        }
        finish();
    }

private:
    // Registrations of new local players. False when the session is to end.
    bool queueRegistrations() {
        std::vector<std::vector<uint8_t>> frames;
        {
            RuntimeLock lock(session_.mutex);
            if (session_.stopFlag != 0) return false;
            for (PlayerNode& player : session_.localPlayers) {
                if (player.record.id != kPlayerIdQueued) continue;
                auto payload = serializeRegistration(player.record);
                player.record.id = kPlayerIdAwaiting;
                NetMessageHeader header;
                header.type = kNetMessageRegister;
                frames.push_back(frameMessage(header, payload.data(), payload.size()));
            }
        }
        for (const auto& frame : frames) session_.queueOnConnection(frame);
        return true;
    }

    // The one line that says why the session ended when the program did not
    // end it: what the host said of it, else how its stream ended.
    void sayWhyTheSessionEnded() {
        const char* why = hostSaid_ != nullptr                ? hostSaid_
                          : serverEnd_ == StreamEnd::Closed ? "the host closed the connection"
                          : serverEnd_ == StreamEnd::Broken ? "the host sent what no session sends"
                                                            : "the host went silent";
        appendErrorLog(("Session: " + std::string(why) + "; the session ended").c_str());
    }

    // The host's word of why the session ends, kept for the log until the
    // connection closes: what it still sends before is taken.
    void noteHostSaid(uint8_t type) {
        if (type == kNetNoteSessionEnds) hostSaid_ = "the host program ended the session";
        if (type == kNetNoteGuestDropped) hostSaid_ = "the host dropped this guest";
    }

    // Messages from the host, read while none waits for a player's room.
    // False when the host closed the connection.
    bool readServer() {
        Pumped state = Pumped::Open;
        if (server_.mayRead()) {
            std::vector<NetMessage> messages;
            state = pump(server_, buffer_, messages, server_.readLimit(kReadPerRound), &serverEnd_);
            for (NetMessage& message : messages) server_.hold(std::move(message));
        }
        server_.heldBytes = takeFromHost(server_.held, serverRetryAtMs_);
        return state == Pumped::Open;
    }

    // What came from the host (on the host: from its own thread). A message
    // to a player that reads but whose inbox is full stays, and so does every
    // later one to that player; the rest, answers and messages to the other
    // players, are taken. When a message that waits goes anyway is
    // `retryAtMs` (-1: none waits). The bytes of those that stay.
    std::size_t takeFromHost(std::deque<NetMessage>& messages, int64_t& retryAtMs) {
        retryAtMs = -1;
        if (messages.empty()) return 0;
        std::vector<uint16_t> unclaimed;
        bool answered = false;
        std::deque<NetMessage> staying;
        std::size_t stayingBytes = 0;
        {
            RuntimeLock lock(session_.mutex);
            std::vector<uint16_t> waiting;
            const int64_t now = millisNow();
            for (NetMessage& message : messages) {
                const uint16_t to = message.header.type == kNetMessagePlayer ? message.header.to : 0;
                if (to != 0 && (isIn(waiting, to) || mustWait(to, now, retryAtMs))) {
                    if (!isIn(waiting, to)) waiting.push_back(to);
                    stayingBytes += kNetMessageHeaderSize + message.payload.size();
                    staying.push_back(std::move(message));
                    continue;
                }
                answered = takeOneFromHost(message, unclaimed) || answered;
            }
        }
        messages.swap(staying);
        if (answered) session_.answered.raise();
        // A registration answered after its wait gave up would stay in the
        // session as a player nobody plays: it leaves at once.
        for (uint16_t id : unclaimed) {
            NetMessageHeader header;
            header.type = kNetMessagePlayerLeft;
            header.from = id;
            session_.queueOnConnection(frameMessage(header, nullptr, 0));
        }
        return stayingBytes;
    }

    // Whether a message to that local player has to wait: its inbox is full
    // and it has looked for messages lately. Brings forward when to look again.
    bool mustWait(uint16_t playerId, int64_t now, int64_t& retryAtMs) KRV_REQUIRES(session_.mutex) {
        for (const PlayerNode& player : session_.localPlayers) {
            if (player.record.id != playerId) continue;
            const int64_t until = player.lookedAtMs + session_.timings.readingPlayerMs;
            if (player.inbox.hasRoom() || until <= now) return false;
            retryAtMs = retryAtMs < 0 ? until : std::min(retryAtMs, until);
            return true;
        }
        return false;
    }

    // Only the connection to the host carries answers, and an answer counts
    // only where this program waits for it. True when a waiting command has
    // its answer or id.
    bool takeOneFromHost(NetMessage& message, std::vector<uint16_t>& unclaimed) KRV_REQUIRES(session_.mutex) {
        const NetMessageHeader& header = message.header;
        const bool assigned = header.to >= 1 && header.to <= kPlayerIdLastAssigned;
        if (header.type == kNetMessagePlayer) {
            for (PlayerNode& player : session_.localPlayers) {
                if (!assigned || player.record.id != header.to) continue;
                deliver(player, std::move(message));
                break;
            }
            return false;
        }
        if (header.type == kNetMessagePlayerLeft) {
            noteLeave(header.from);
            return false;
        }
        if (header.from == kNetNoteSender) noteHostSaid(header.type);
        if (header.from != 0) return false;
        if (header.type == kNetMessageRegistered && assigned) {
            for (PlayerNode& player : session_.localPlayers) {
                if (player.record.id != kPlayerIdAwaiting) continue;
                player.record.id = header.to;
                session_.removedPlayers.erase(header.to);
                return true;
            }
            // Only a registration whose wait gave up is still owed an id;
            // any other is the host's invention and is not answered.
            if (session_.lateRegistrations == 0) return false;
            --session_.lateRegistrations;
            unclaimed.push_back(header.to);
        } else if (header.type >= kNetFirstAnswerType && header.type == session_.awaitedAnswer &&
                   session_.replies.empty()) {
            session_.replies.push_back(std::move(message));
            return true;
        }
        return false;
    }

    // The host told of a player who left: sends to it give 0 until the
    // program learns that someone holds the id again. A player of this
    // program leaves only when the program removes it.
    void noteLeave(uint16_t playerId) KRV_REQUIRES(session_.mutex) {
        if (playerId < 1 || playerId > kPlayerIdLastAssigned) return;
        for (const PlayerNode& player : session_.localPlayers) {
            if (player.record.id == playerId) return;
        }
        session_.removedPlayers.insert(playerId);
    }

    // Into the player's inbox; a full one drops the message, and the log
    // says when a run of drops begins and how long it was.
    void deliver(PlayerNode& player, NetMessage message) {
        const std::string who = "Session: player " + std::to_string(player.record.id);
        if (player.inbox.push(std::move(message)) == PlayerInbox::Pushed::Queued) {
            const uint32_t missed = player.inbox.endedRun();
            if (missed != 0) {
                note({player.record.id, kNoteReadsAgain},
                     who + " reads again; " + std::to_string(missed) + " messages to it were dropped");
            }
        } else if (player.inbox.droppedRun() == 1) {
            note({player.record.id, kNoteInboxFull}, who + " has " + std::to_string(player.inbox.size()) +
                                                         " unread messages; newer ones are dropped until it reads");
        }
    }

    // A note for the log, written once the lock is released; held back
    // while one like it was written a moment ago.
    void note(NoteLimiter::Key key, const std::string& text) {
        std::string line = noteLimiter_.admit(key, text, millisNow());
        if (!line.empty()) notes_.push_back(std::move(line));
    }

    void writeNotes() {
        for (std::string& line : noteLimiter_.due(millisNow())) notes_.push_back(std::move(line));
        for (const std::string& line : notes_) appendErrorLog(line.c_str());
        notes_.clear();
    }

    bool accepting() {
        RuntimeLock lock(session_.mutex);
        return session_.acceptFlag != 0;
    }

    // Takes what the listener holds, a few at a time: a burst of connections
    // must not fill its short queue, where a guest's would wait a second.
    void acceptClients() {
        if (!accepting() || !acceptBackoff_.mayAccept(millisNow())) return;
        int accepted = 0;
        while (accepted < kAcceptsPerRound && acceptClient()) ++accepted;
    }

    // False when none was pending, or none can be taken now.
    bool acceptClient() {
        SocketAddress peer;
        int32_t error = 0;
        int32_t socket = tcpAccept(listenSocket_, &peer, &error);
        if (socket < 0) return acceptFailed(error);
        endAcceptFailures();
        Connection connection;
        connection.socket = socket;
        connection.address = sockAddressIp(peer);
        connection.own = connection.address == 0x7F000001 && sockAddressPort(peer) == ownPort_;
        connection.acceptedAtMs = millisNow();
        if (!connection.own && !makeRoomFor(connection.address)) {
            sockClose(socket);
            return true;
        }
        prepareSessionConnection(socket, session_.timings);
        sockSetUnsentLimit(socket, kClientUnsentLimit);
        // The host's own program is served first in every pass.
        clients_.insert(connection.own ? clients_.begin() : clients_.end(), std::move(connection));
        return true;
    }

    // Whether to try the next pending connection after a failed accept: yes
    // for one that went before it was taken. With none left, the run ends;
    // out of descriptors or memory, the listener is left alone a while.
    bool acceptFailed(int32_t error) {
        if (error == kSockErrorConnectionAborted) return true;
        if (error == kSockErrorWouldBlock) {
            endAcceptFailures();
        } else {
            acceptBackoff_.failed(millisNow(), error);
        }
        return false;
    }

    void endAcceptFailures() {
        const int64_t lastedMs = acceptBackoff_.ended(millisNow());
        if (lastedMs < 0) return;
        const std::string seconds = std::to_string(lastedMs / 1000) + "." + std::to_string(lastedMs % 1000 / 100);
        note({0, kNoteNoRoomToAccept}, "Session: for " + seconds + " s the system had no room for a new connection (error " +
                                           std::to_string(acceptBackoff_.error()) + "); new connections waited");
    }

    // Whether a connection from `address` may join the table, after pushing
    // out what must make room for it. An address holds at most its share of
    // connections, and of those at most a few that have not registered (its
    // oldest of those makes room). Addresses with connections share three
    // quarters of the table; the rest is kept for addresses with none yet.
    // A full table makes room by pushing out the oldest connection that has
    // not registered, else the newest of the address that holds the most.
    bool makeRoomFor(uint32_t address) {
        std::size_t fromAddress = 0;
        std::size_t waitingFromAddress = 0;
        for (const Connection& connection : clients_) {
            if (connection.own || connection.address != address) continue;
            ++fromAddress;
            waitingFromAddress += connection.registered ? 0 : 1;
        }
        if (fromAddress >= kNetConnectionsPerAddress || waitingFromAddress >= kNetWaitingPerAddress ||
            (fromAddress > 0 && clients_.size() >= kNetSharedConnections)) {
            return dropOldestWaiting(&address);
        }
        if (clients_.size() < static_cast<std::size_t>(kNetClientLimit)) return true;
        return dropOldestWaiting(nullptr) || dropNewestOfLargest();
    }

    // Drops the newest connection of the address holding the most, when it
    // holds more than one. False when none does.
    bool dropNewestOfLargest() {
        std::map<uint32_t, std::size_t> held;
        for (const Connection& connection : clients_) held[connection.address] += connection.own ? 0 : 1;
        uint32_t largest = 0;
        std::size_t most = 1;
        for (const auto& [address, count] : held) {
            if (count > most) {
                largest = address;
                most = count;
            }
        }
        if (most < 2) return false;
        const Connection* newest = nullptr;
        for (const Connection& connection : clients_) {
            if (connection.own || connection.address != largest) continue;
            if (newest == nullptr || connection.acceptedAtMs >= newest->acceptedAtMs) newest = &connection;
        }
        note({largest, kNoteGuestDropped},
             "Session: the guest at " + addressText(largest) + " made room for a newcomer and was dropped");
        dropClient(newest->socket);
        return true;
    }

    // Drops the oldest connection without a registered player, of the
    // address when one is given. False when there is none.
    bool dropOldestWaiting(const uint32_t* address) {
        const Connection* oldest = nullptr;
        for (const Connection& connection : clients_) {
            if (connection.own || connection.registered) continue;
            if (address != nullptr && connection.address != *address) continue;
            if (oldest == nullptr || connection.acceptedAtMs < oldest->acceptedAtMs) oldest = &connection;
        }
        if (oldest == nullptr) return false;
        dropClient(oldest->socket);
        return true;
    }

    // Closes connections that registered no player in time.
    void dropLateRegistrations(int64_t now) {
        std::vector<int32_t> late;
        for (const Connection& connection : clients_) {
            if (!connection.own && !connection.registered &&
                now - connection.acceptedAtMs >= session_.timings.registrationLimitMs) {
                late.push_back(connection.socket);
            }
        }
        for (int32_t socket : late) dropClient(socket);
    }

    // The clients by socket, for a pass in which the table does not change:
    // a broadcast looks up a connection for each of thousands of players.
    void indexClients() {
        bySocket_.clear();
        for (Connection& connection : clients_) bySocket_[connection.socket] = &connection;
    }

    Connection* client(int32_t socket) const {
        auto found = bySocket_.find(socket);
        return found == bySocket_.end() ? nullptr : found->second;
    }

    // Reads every ready client that holds nothing back, and answers or
    // relays what came while there is room for it, each client's replies
    // written before the next client is read. True when anything was sent.
    bool serveClients() {
        std::vector<int32_t> closed;
        // Why a guest went is logged: the game's players only see it gone.
        auto drop = [&](const Connection& connection, const char* why) {
            if (isIn(closed, connection.socket)) return;
            closed.push_back(connection.socket);
            if (why != nullptr) {
                note({connection.address, kNoteGuestDropped},
                     "Session: the guest at " + addressText(connection.address) + " " + why);
            }
        };
        const int64_t now = millisNow();
        const int readLimit = readPerClient();
        for (Connection& connection : clients_) {
            connection.holdsBack = false;
            connection.keepsWaitingSinceMs = -1;
        }
        passCut_ = false;
        indexClients();
        tellLeaves(now);
        bool sentAny = writeQueues(closed, drop, now);
        for (Connection& connection : clients_) {
            if (isIn(closed, connection.socket)) continue;
            if (connection.mayRead() && connection.readable) {
                std::vector<NetMessage> messages;
                const int limit = connection.readLimit(connection.own ? kReadPerClientCeiling : readLimit);
                if (pump(connection, buffer_, messages, limit) == Pumped::Closed) {
                    drop(connection, nullptr);
                }
                for (NetMessage& message : messages) connection.hold(std::move(message));
            }
            if (connection.heldBytes == 0) continue;
            handleHeld(connection, closed, drop, now);
            sentAny = writeQueues(closed, drop, now) || sentAny;
        }
        const std::map<int32_t, std::size_t> copies = copiesByConnection();
        for (Connection& connection : clients_) {
            if (connection.own || isIn(closed, connection.socket)) continue;
            watchHoldingBack(connection, now);
            if (connection.out.empty()) continue;
            auto found = copies.find(connection.socket);
            if (const char* why = outOfBounds(connection, now, found == copies.end() ? 1 : found->second)) {
                drop(connection, why);
            }
        }
        for (const Connection& connection : clients_) {
            if (connection.own || isIn(closed, connection.socket)) continue;
            if (silent(connection)) drop(connection, "answered nothing for too long and was dropped");
        }
        for (int32_t socket : closed) dropClient(socket);
        // Room made or a client gone may let a waiting sender on at once.
        retryAtOnce_ = passCut_ || ((sentAny || !closed.empty()) && holdsAny());
        return sentAny;
    }

    bool holdsAny() const {
        for (const Connection& connection : clients_) {
            if (connection.heldBytes != 0) return true;
        }
        return false;
    }

    // Relays again what the connection's messages still owe, then handles
    // its waiting messages in order: a player message goes at once to the
    // queues with room that owe it nothing earlier, and waits for the others.
    // Questions go past what waits: they wait only for room for their answer,
    // or for a registration the client may make. Room is looked at before any
    // copy is made; past the pass's share of copies the rest waits.
    template <class Drop>
    void handleHeld(Connection& connection, const std::vector<int32_t>& closed, Drop& drop, int64_t now) {
        std::deque<NetMessage> ownAnswers;
        {
            RuntimeLock lock(session_.mutex);
            std::deque<NetMessage> staying;
            std::size_t stayingBytes = 0;
            std::size_t copied = 0;
            std::vector<int32_t> behind;  // queues an earlier message of it still waits for
            bool relayWaits = false;      // the pass's copies are made: player messages and leaves wait
            bool leaveWaits = false;
            bool questionWaits = false;   // a question waits: those behind it too
            bool dropped = false;
            connection.questionRetryAtMs = -1;
            std::deque<OwedMessage> owing;
            owing.swap(connection.owing);
            std::size_t owingBytes = 0;
            for (OwedMessage& waiting : owing) {
                if (!relayWaits && copied >= kRelayPerClientPass) relayWaits = questionWaits = passCut_ = true;
                if (!relayWaits) {
                    copied += relay(connection, waiting.message, waiting.owed, behind, closed, waiting.sinceMs, now);
                }
                if (waiting.owed.empty()) continue;
                owingBytes += waiting.bytes();
                connection.owing.push_back(std::move(waiting));
            }
            for (NetMessage& message : connection.held) {
                const bool inOrder = message.header.type == kNetMessagePlayer ||
                                     message.header.type == kNetMessagePlayerLeft;
                bool stays = (inOrder ? relayWaits : questionWaits) || dropped;
                if (!stays && copied >= kRelayPerClientPass) {
                    passCut_ = true;  // the rest goes in the next pass, at once
                    relayWaits = questionWaits = true;
                    stays = true;
                }
                // What is owed is bounded like what is read: past the bound
                // the rest waits unrelayed.
                if (!stays && inOrder && owingBytes >= kHeldLimit) relayWaits = stays = true;
                if (!stays && message.header.type == kNetMessagePlayer) {
                    std::vector<RelayTarget> targets = hostRelayTargets(session_, connection.socket, message);
                    copied += relay(connection, message, targets, behind, closed, now, now);
                    if (!targets.empty()) {
                        connection.owing.push_back({std::move(message), std::move(targets), now});
                        owingBytes += connection.owing.back().bytes();
                    }
                } else if (!stays) {
                    // A registration does not pass a leave: the client's
                    // players stay within their bound.
                    if (!inOrder && !mayHandle(connection, message, leaveWaits, now)) {
                        questionWaits = stays = true;
                    } else if (!hostHandleMessage(session_, connection.socket, message, outbox_)) {
                        drop(connection, "registered too many players and was dropped");
                        dropped = true;
                    } else {
                        // Every answer goes back to the asker, ahead of what is relayed to it.
                        for (const auto& answer : outbox_) {
                            if (connection.own && isAnswer(answer.second)) {
                                ownAnswers.push_back(messageOf(answer.second));
                            } else {
                                enqueueAnswer(connection, answer.second, now);
                            }
                        }
                    }
                    outbox_.clear();
                }
                if (!stays || dropped) continue;
                leaveWaits = leaveWaits || message.header.type == kNetMessagePlayerLeft;
                stayingBytes += kNetMessageHeaderSize + message.payload.size();
                staying.push_back(std::move(message));
            }
            if (dropped) {
                staying.clear();
                connection.owing.clear();
            }
            connection.held = std::move(staying);
            connection.heldBytes = dropped ? 0 : stayingBytes + owingBytes;
            connection.registered = connection.registered || hostPlayersOf(session_, connection.socket) > 0;
        }
        int64_t noWait = -1;  // answers never wait
        takeFromHost(ownAnswers, noWait);
    }

    // Whether a question may be handled now: its answer has room in the
    // asker's lane, and a registration comes within its address's budget and
    // not past a leave of the client that waits. Else when to look again is
    // brought forward.
    bool mayHandle(Connection& connection, const NetMessage& message, bool leaveWaits, int64_t now) {
        if (connection.own) return true;
        if (!connection.out.hasAnswerRoom(kAnswerRoom)) return false;
        if (message.header.type != kNetMessageRegister) return true;
        if (leaveWaits) return false;
        return registrations_.take(connection.address, now, connection.questionRetryAtMs);
    }

    // Tells every guest of the players who left, ahead of what is relayed to
    // it; the host's own program knows its table.
    void tellLeaves(int64_t now) {
        std::deque<uint16_t> leaves;
        {
            RuntimeLock lock(session_.mutex);
            leaves.swap(session_.leavesToTell);
        }
        for (uint16_t id : leaves) {
            NetMessageHeader header;
            header.type = kNetMessagePlayerLeft;
            header.from = id;
            const std::vector<uint8_t> frame = frameMessage(header, nullptr, 0);
            for (Connection& connection : clients_) {
                if (!connection.own) enqueueAnswer(connection, frame, now);
            }
        }
        // What waited for them is owed no more: a message for a player who
        // left never reaches the next holder of the id.
        if (leaves.empty()) return;
        std::vector<uint16_t> left(leaves.begin(), leaves.end());
        std::sort(left.begin(), left.end());
        forgetOwed([&](const RelayTarget& target) { return std::binary_search(left.begin(), left.end(), target.id); });
    }

    // Takes from every message that waits the players `gone` says it owes
    // no more.
    template <class Gone>
    void forgetOwed(Gone gone) {
        for (Connection& connection : clients_) {
            for (auto it = connection.owing.begin(); it != connection.owing.end();) {
                connection.heldBytes -= it->bytes();
                std::erase_if(it->owed, gone);
                if (it->owed.empty()) {
                    it = connection.owing.erase(it);
                    continue;
                }
                connection.heldBytes += it->bytes();
                ++it;
            }
        }
    }

    // The copies of a broadcast each client takes: one for each of its
    // players that is not a query player, at least one.
    std::map<int32_t, std::size_t> copiesByConnection() {
        std::map<int32_t, std::size_t> copies;
        RuntimeLock lock(session_.mutex);
        for (const HostPlayer& player : session_.hostPlayers) copies[player.connection] += player.record.query == 0 ? 1 : 0;
        for (auto& [socket, count] : copies) count = std::max<std::size_t>(count, 1);
        return copies;
    }

    // Relays a player message to the `targets` whose queues have room for
    // it from this sender and owe it no earlier message (`behind`); the rest
    // stay in `targets`, their queues join `behind` and are marked as keeping
    // it waiting, and since when (`since`) if it is another's. Targets gone
    // meanwhile are dropped. The bytes it copied.
    std::size_t relay(const Connection& from, const NetMessage& message, std::vector<RelayTarget>& targets,
                      std::vector<int32_t>& behind, const std::vector<int32_t>& closed, int64_t since, int64_t now) {
        const std::size_t frameSize = kNetMessageHeaderSize + message.payload.size();
        std::map<Connection*, std::size_t> bytes;
        for (const RelayTarget& target : targets) {
            Connection* to = client(target.connection);
            if (to != nullptr && !isIn(closed, to->socket)) bytes[to] += frameSize;
        }
        std::vector<int32_t> waits;
        for (auto& [to, count] : bytes) {
            if (!isIn(behind, to->socket) && to->out.hasRoom(from.sender(), count)) continue;
            to->holdsBack = true;
            if (to->socket != from.socket) {
                const int64_t oldest = to->keepsWaitingSinceMs;
                to->keepsWaitingSinceMs = oldest < 0 ? since : std::min(oldest, since);
            }
            waits.push_back(to->socket);
            if (!isIn(behind, to->socket)) behind.push_back(to->socket);
        }
        std::size_t copied = 0;
        std::vector<RelayTarget> owed;
        for (const RelayTarget& target : targets) {
            Connection* to = client(target.connection);
            if (to == nullptr || isIn(closed, to->socket)) continue;
            if (isIn(waits, to->socket)) {
                owed.push_back(target);
                continue;
            }
            NetMessageHeader header = message.header;
            header.to = target.id;
            enqueue(*to, frameMessage(header, message.payload.data(), message.payload.size()), from.sender(), now);
            copied += frameSize;
        }
        targets.swap(owed);
        return copied;
    }

    static void enqueue(Connection& to, const std::vector<uint8_t>& frame, RelayQueue::Sender sender, int64_t now) {
        if (to.out.empty()) to.progressAtMs = now;
        to.out.append(frame, sender);
    }

    static void enqueueAnswer(Connection& to, const std::vector<uint8_t>& frame, int64_t now) {
        if (to.out.empty()) to.progressAtMs = now;
        to.out.appendAnswer(frame);
    }

    // Starts or ends the time a client keeps a sender waiting.
    static void watchHoldingBack(Connection& connection, int64_t now) {
        if (!connection.holdsBack) {
            connection.holdingBackSinceMs = -1;
        } else if (connection.holdingBackSinceMs < 0) {
            connection.holdingBackSinceMs = now;
            connection.takenWhileHoldingBack = 0;
        }
    }

    // Each ready client's share of a pass.
    int readPerClient() const {
        int ready = 0;
        for (const Connection& connection : clients_) ready += connection.readable && !connection.own ? 1 : 0;
        return ready == 0 ? kReadPerClientCeiling
                          : std::clamp(kReadPerPass / ready, kReadPerClientFloor, kReadPerClientCeiling);
    }

    static bool isAnswer(const std::vector<uint8_t>& frame) {
        return frame[0] == kNetMessageRegistered || frame[0] >= kNetFirstAnswerType;
    }

    static NetMessage messageOf(const std::vector<uint8_t>& frame) {
        NetMessage message;
        message.header = parseHeader(frame.data());
        message.payload.assign(frame.begin() + kNetMessageHeaderSize, frame.end());
        return message;
    }

    // A peer that keeps others waiting while it takes too little, one that
    // acknowledges everything but reads nothing, or one silent for the stall
    // limit is dropped; the others go on. A peer beyond a broken link keeps
    // its place until that limit. Why the connection is to go, or null.
    const char* outOfBounds(Connection& connection, int64_t now, std::size_t copies) const {
        const int64_t stalled = now - connection.progressAtMs;
        if (fellBehind(connection, now, copies)) return "fell too far behind and was dropped";
        if (stalled >= session_.timings.stallLimitMs) return "took nothing for too long and was dropped";
        // A queue that moved within the last look is not stalled; only then is the socket asked.
        const bool readsNothing = stalled >= kSilenceLookMs &&
                                  sockPeerReadsNothing(connection.socket, session_.timings.readerStallMs) == 1;
        if (connection.readerStall.look(readsNothing, now, session_.timings.readerStallMs)) {
            return "stopped reading and was dropped";
        }
        return nullptr;
    }

    // Whether a client kept one message of another waiting for the limit,
    // whatever it took, or kept senders waiting for the limit while it took
    // less than the slowest rate for each copy of a broadcast it is sent;
    // if neither, the next look at its rate starts.
    bool fellBehind(Connection& connection, int64_t now, std::size_t copies) const {
        const int64_t limit = session_.timings.behindLimitMs;
        if (connection.keepsWaitingSinceMs >= 0 && now - connection.keepsWaitingSinceMs >= limit) return true;
        const int64_t holding = now - connection.holdingBackSinceMs;
        if (connection.holdingBackSinceMs < 0 || holding < limit) return false;
        const auto least = static_cast<std::size_t>(holding) * kSlowestTakeBytesPerSecond * copies / 1000;
        if (connection.takenWhileHoldingBack < least) return true;
        connection.holdingBackSinceMs = now;
        connection.takenWhileHoldingBack = 0;
        return false;
    }

    // A peer that answered none of the probes of an idle connection.
    bool silent(const Connection& connection) const {
        return sockIdleSilenceMs(connection.socket) >= session_.timings.silenceLimitMs;
    }

    // When a client with bytes waiting is next due a look at its limits.
    int64_t nextLook(const Connection& connection, int64_t now) const {
        const int64_t reader = connection.progressAtMs + session_.timings.readerStallMs;
        const int64_t silence = connection.progressAtMs + session_.timings.stallLimitMs;
        // Past the reader limit on a broken link: look again each second.
        return reader > now ? reader : std::min(silence, now + 1000);
    }

    // Sends what each client's socket takes now; a failed one is dropped.
    // True when anything was sent.
    template <class Drop>
    bool writeQueues(const std::vector<int32_t>& closed, Drop& drop, int64_t now) {
        bool sentAny = false;
        for (Connection& connection : clients_) {
            if (connection.out.empty() || isIn(closed, connection.socket)) continue;
            int32_t sent = connection.out.writeTo(connection.socket);
            if (sent < 0) drop(connection, "could not be written to and was dropped");
            if (sent <= 0) continue;
            connection.progressAtMs = now;
            connection.takenWhileHoldingBack += static_cast<std::size_t>(sent);
            connection.readerStall.progressed();
            sentAny = true;
        }
        return sentAny;
    }

    void dropClient(int32_t socket) {
        for (auto it = clients_.begin(); it != clients_.end(); ++it) {
            if (it->socket != socket) continue;
            tellGuest(*it, kNetNoteGuestDropped);
            clients_.erase(it);
            {
                RuntimeLock lock(session_.mutex);
                hostForgetConnection(session_, socket);
            }
            // A later connection may get its socket number.
            forgetOwed([socket](const RelayTarget& target) { return target.connection == socket; });
            sockClose(socket);
            return;
        }
    }

    // Sleeps until a socket is ready for what it has to do, the program wakes
    // the thread, or a stall limit runs out. True when the listener has a
    // connection waiting.
    bool waitForWork(int serverWaitMs) {
        std::vector<SockWait> waits;
        // Messages that wait for a player's room are taken before more are read.
        waits.push_back({server_.socket, server_.mayRead(), serverWaitMs >= 0, false, false});
        const int64_t now = millisNow();
        const bool listening = listenSocket_ >= 0 && accepting() && acceptBackoff_.mayAccept(now);
        if (listening) waits.push_back({listenSocket_, true, false, false, false});
        int timeoutMs = serverWaitMs;
        auto lookBy = [&](int64_t at) {
            const int left = static_cast<int>(std::max<int64_t>(0, at - now));
            timeoutMs = timeoutMs < 0 ? left : std::min(timeoutMs, left);
        };
        // Peers are looked at for silence twice a second.
        if (listenSocket_ < 0) lookBy(now + kSilenceLookMs);
        if (noteLimiter_.nextDueMs() >= 0) lookBy(noteLimiter_.nextDueMs());
        if (acceptBackoff_.retryAtMs() >= 0) lookBy(acceptBackoff_.retryAtMs());
        if (retryAtOnce_) timeoutMs = 0;
        if (!server_.held.empty() && serverRetryAtMs_ >= 0) lookBy(serverRetryAtMs_);
        for (const Connection& connection : clients_) {
            bool sending = !connection.out.empty();
            // One with many messages waiting for room is read once they are fewer.
            waits.push_back({connection.socket, connection.mayRead(), sending, false, false});
            if (connection.questionRetryAtMs >= 0) lookBy(connection.questionRetryAtMs);
            if (connection.own) continue;
            lookBy(now + kSilenceLookMs);
            if (!connection.registered) lookBy(connection.acceptedAtMs + session_.timings.registrationLimitMs);
            if (sending) lookBy(nextLook(connection, now));
            if (connection.holdingBackSinceMs >= 0) lookBy(connection.holdingBackSinceMs + session_.timings.behindLimitMs);
            if (connection.keepsWaitingSinceMs >= 0) lookBy(connection.keepsWaitingSinceMs + session_.timings.behindLimitMs);
        }
        sockWaitEvents(waits.data(), waits.size(), session_.wake, timeoutMs);
        server_.readable = waits[0].readable;
        std::size_t next = listening ? 2 : 1;
        for (Connection& connection : clients_) connection.readable = waits[next++].readable;
        return listening && waits[1].readable;
    }

    // Tells a guest why its session ends, ahead of what waits for it, as far
    // as its socket takes it now: its connection closes next.
    static void tellGuest(Connection& connection, uint8_t note) {
        if (connection.own) return;
        NetMessageHeader header;
        header.type = note;
        header.from = kNetNoteSender;
        connection.out.appendAnswer(frameMessage(header, nullptr, 0));
        connection.out.writeTo(connection.socket);
    }

    void finish() {
        endAcceptFailures();
        for (Connection& connection : clients_) tellGuest(connection, kNetNoteSessionEnds);
        for (const Connection& connection : clients_) sockClose(connection.socket);
        clients_.clear();
        writeNotes();
        session_.releaseNetwork();
        {
            RuntimeLock lock(session_.mutex);
            session_.stopFlag = 1;
            session_.acceptFlag = 1;
            session_.nextPlayerId = kPlayerIdFirst;
            session_.ownPlayerId = 0;
            session_.lateRegistrations = 0;
            session_.runningFlag = 0;
        }
        // A command waiting for an answer ends at once.
        session_.answered.raise();
    }

    NetSession& session_;
    Connection server_;
    int32_t listenSocket_ = -1;
    uint16_t ownPort_ = 0;  // the local port of the host's connection to itself
    std::vector<Connection> clients_;
    std::unordered_map<int32_t, Connection*> bySocket_;  // see indexClients
    bool retryAtOnce_ = false;  // a waiting sender may have room now
    bool passCut_ = false;      // a sender had more to relay than a pass takes
    int64_t serverRetryAtMs_ = -1;  // when a message from the host waiting for a player goes anyway
    StreamEnd serverEnd_ = StreamEnd::None;  // how the connection to the host ended
    const char* hostSaid_ = nullptr;         // why the host said the session ends, if it did
    std::vector<uint8_t> buffer_;
    NetOutbox outbox_;  // the answers of one message, reused
    NoteLimiter noteLimiter_;
    std::vector<std::string> notes_;  // to write once no lock is held
    RegistrationBudget registrations_{kRegistrationBurst, kRegistrationsPerSecond};
    AcceptBackoff acceptBackoff_;
};

}  // namespace

uint32_t netThreadMain(void* session) {
    NetworkThread(*static_cast<NetSession*>(session)).run();
    return 0;
}
