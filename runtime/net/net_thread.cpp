// net: the session's network thread. It sleeps until a socket is ready or
// the program wakes it, reads every connection into its own reassembly
// buffer, and moves bytes: on the host between the sockets and the relay
// (relay.h, which holds the rules of who gets what when), on a guest from
// its host to the program's thread. No write waits. A pass reads a bounded
// amount in all, so a flood delays the program's questions by no more than
// one short pass. What the host's program sent before the session ends goes
// out, within a bound, to every guest that still reads.
#include <algorithm>  // Required for: std::min, std::clamp
#include <cstdint>    // Required for: int64_t
#include <deque>      // Required for: std::deque
#include <map>        // Required for: std::map
#include <string>     // Required for: std::string
#include <vector>     // Required for: std::vector

#include "runtime/files/error_log.h"
#include "runtime/net/accept_backoff.h"
#include "runtime/net/message_kinds.h"
#include "runtime/net/net_host.h"
#include "runtime/net/net_session.h"
#include "runtime/net/note_limiter.h"
#include "runtime/net/reader_stall.h"
#include "runtime/net/relay.h"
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
constexpr int kReadPerRound = 256 * 1024;
// What a client's socket keeps unsent: the rest waits in its queue, where
// answers and other senders' turns can still go ahead.
constexpr int kClientUnsentLimit = 8 * 1024;
constexpr int kAcceptsPerRound = 32;
constexpr int kSilenceLookMs = 500;
// What the host keeps on its way to a guest (handed to the system, sent or
// not): the least round trip's worth at the guest's rate and this much more,
// and at least the floor. The rest waits in its queue, where answers go
// first: on a slow link they do not wait behind what sits in a router.
constexpr int64_t kFlightQueueUs = 30000;
constexpr uint64_t kFlightFloor = 16 * 1024;
// How soon a guest with its share on the way is looked at again.
constexpr int kPaceLookMs = 5;
// How long the host's thread goes on, once the session ends, sending what its
// program sent before to the guests that read: well within the program
// end's wait for the thread.
constexpr int kLastWordsMs = 1000;

int64_t millisNow() { return static_cast<int64_t>(platform::monotonicNanos() / 1000000); }

// On a guest: the connection to the host.
struct HostLink {
    int32_t socket = -1;
    NetMessageReader reader;
    // Read but not taken for want of a player's room, oldest first; it is
    // read again while they take fewer than kRelayHeldLimit bytes.
    std::deque<NetMessage> held;
    std::size_t heldBytes = 0;
    bool readable = true;  // what the last wait found

    bool mayRead() const { return heldBytes < kRelayHeldLimit; }
    int readLimit(int limit) const {
        return heldBytes == 0 ? limit : std::min(limit, static_cast<int>(kRelayHeldLimit - heldBytes));
    }
    void hold(NetMessage message) {
        heldBytes += kNetMessageHeaderSize + message.payload.size();
        held.push_back(std::move(message));
    }
};

// On the host: a client connection's socket. What the relay keeps for it
// goes by `id`, never used for another connection (a socket number is).
struct Link {
    int32_t socket = -1;
    int32_t id = -1;
    NetMessageReader reader;
    ReaderStallWatch readerStall;
    bool readable = true;  // what the last wait found
    // The host's connection to itself: this thread reads its other end, so
    // it is never a peer to give up on.
    bool own = false;
    uint32_t address = 0;  // the peer's IP, host order
    int64_t acceptedAtMs = 0;
    uint64_t rate = 0;          // bytes a second the guest takes, as far as known
    int64_t rateRaisedAtMs = 0;
    int64_t pacedUntilMs = -1;  // written again then, its share being on the way
};

enum class Pumped { Open, Closed };
// How a connection's stream ended: the peer closed or reset it, a receive
// failed (a peer gone silent times out so), or the stream broke the framing.
enum class StreamEnd { None, Closed, Failed, Broken };

// Kinds of log notes, for their rate limit.
enum NoteKind : int { kNoteInboxFull, kNoteReadsAgain, kNoteGuestDropped, kNoteNoRoomToAccept };

// Reads what is waiting into the reader, at most `limit` bytes (negative:
// all). Closed for an end, an error or a stream that broke the framing,
// which goes into `end` when given.
Pumped pump(int32_t socket, NetMessageReader& reader, std::vector<uint8_t>& buffer, std::vector<NetMessage>& complete,
            int limit, StreamEnd* end = nullptr) {
    StreamEnd ended = StreamEnd::None;
    for (int read = 0; ended == StreamEnd::None && (limit < 0 || read < limit);) {
        int32_t count = sockRecv(socket, buffer.data(), static_cast<int32_t>(buffer.size()), 0);
        if (count == kSockRecvWouldBlock) return Pumped::Open;
        if (count <= 0) {
            ended = count == 0 ? StreamEnd::Closed : StreamEnd::Failed;
        } else if (!reader.feed(buffer.data(), static_cast<std::size_t>(count), complete)) {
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

std::vector<RelayLeave> takeLeavesOf(NetSession& session) KRV_REQUIRES(session.mutex) {
    std::vector<RelayLeave> leaves;
    for (const auto& [id, connection] : session.leavesToTell) leaves.push_back({id, connection});
    session.leavesToTell.clear();
    return leaves;
}

// The session's players, for the relay.
class SessionPlayers : public RelayPlayers {
public:
    explicit SessionPlayers(NetSession& session) : session_(session) {}

    bool handle(int32_t connection, const NetMessage& message, NetOutbox& outbox,
                std::vector<RelayLeave>& left) override {
        RuntimeLock lock(session_.mutex);
        const bool kept = hostHandleMessage(session_, connection, message, outbox);
        left = takeLeavesOf(session_);
        return kept;
    }
    std::vector<RelayTarget> targets(int32_t connection, const NetMessage& message) override {
        RuntimeLock lock(session_.mutex);
        return hostRelayTargets(session_, connection, message);
    }
    std::size_t playersOf(int32_t connection) override {
        RuntimeLock lock(session_.mutex);
        return hostPlayersOf(session_, connection);
    }
    std::map<int32_t, std::size_t> copiesByConnection() override {
        std::map<int32_t, std::size_t> copies;
        RuntimeLock lock(session_.mutex);
        for (const HostPlayer& player : session_.hostPlayers) copies[player.connection] += player.record.query == 0 ? 1 : 0;
        for (auto& [connection, count] : copies) count = std::max<std::size_t>(count, 1);
        return copies;
    }
    std::vector<RelayLeave> forget(int32_t connection) override {
        RuntimeLock lock(session_.mutex);
        hostForgetConnection(session_, connection);
        return takeLeavesOf(session_);
    }
    std::vector<RelayLeave> takeLeaves() override {
        RuntimeLock lock(session_.mutex);
        return takeLeavesOf(session_);
    }

private:
    NetSession& session_;
};

RelayTimings relayTimings(const NetTimings& timings) {
    RelayTimings relay;
    relay.behindLimitMs = timings.behindLimitMs;
    relay.stallLimitMs = timings.stallLimitMs;
    return relay;
}

class NetworkThread {
public:
    explicit NetworkThread(NetSession& session)
        : session_(session), players_(session), relay_(players_, relayTimings(session.timings)), buffer_(64 * 1024) {}

    void run() {
        {
            RuntimeLock lock(session_.mutex);
            server_.socket = session_.connectionSocket;
            listenSocket_ = session_.listenSocket;
        }
        ownPort_ = sockLocalPort(server_.socket);
        bool listenerReady = false;
        for (;;) {
            if (!queueRegistrations()) {
                if (listenSocket_ >= 0) sendLastWords();
                break;
            }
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
                relayed = serveClients(true);
            }
            // What the host relays to its own players is on its connection
            // already: read it now rather than after another wait.
            if ((server_.readable || relayed || !server_.held.empty()) && !readServer()) {
                sayWhyTheSessionEnded();
                break;
            }
            if (listenSocket_ < 0 && silent(server_.socket)) {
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
            state = pump(server_.socket, server_.reader, buffer_, messages, server_.readLimit(kReadPerRound), &serverEnd_);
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
                const uint16_t to = netKindFromHost(message.header.type) == NetKind::Relayed ? message.header.to : 0;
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
        if (netKindFromHost(header.type) == NetKind::HostNote && header.from == kNetNoteSender) noteHostSaid(header.type);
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
        } else if (netKindFromHost(header.type) == NetKind::Answer && header.type == session_.awaitedAnswer &&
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
        Link connection;
        connection.socket = socket;
        connection.id = nextConnectionId_++;
        connection.address = sockAddressIp(peer);
        connection.own = connection.address == 0x7F000001 && sockAddressPort(peer) == ownPort_;
        connection.acceptedAtMs = millisNow();
        if (!connection.own && !makeRoomFor(connection.address)) {
            sockClose(socket);
            return true;
        }
        prepareSessionConnection(socket, session_.timings);
        sockSetUnsentLimit(socket, kClientUnsentLimit);
        relay_.add(connection.id, connection.address, connection.own, connection.acceptedAtMs);
        clients_.push_back(std::move(connection));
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
        for (const Link& connection : clients_) {
            if (connection.own || connection.address != address) continue;
            ++fromAddress;
            waitingFromAddress += relay_.registered(connection.id) ? 0 : 1;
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
        for (const Link& connection : clients_) held[connection.address] += connection.own ? 0 : 1;
        uint32_t largest = 0;
        std::size_t most = 1;
        for (const auto& [address, count] : held) {
            if (count > most) {
                largest = address;
                most = count;
            }
        }
        if (most < 2) return false;
        const Link* newest = nullptr;
        for (const Link& connection : clients_) {
            if (connection.own || connection.address != largest) continue;
            if (newest == nullptr || connection.acceptedAtMs >= newest->acceptedAtMs) newest = &connection;
        }
        note({largest, kNoteGuestDropped},
             "Session: the guest at " + addressText(largest) + " made room for a newcomer and was dropped");
        dropClient(newest->id);
        return true;
    }

    // Drops the oldest connection without a registered player, of the
    // address when one is given. False when there is none.
    bool dropOldestWaiting(const uint32_t* address) {
        const Link* oldest = nullptr;
        for (const Link& connection : clients_) {
            if (connection.own || relay_.registered(connection.id)) continue;
            if (address != nullptr && connection.address != *address) continue;
            if (oldest == nullptr || connection.acceptedAtMs < oldest->acceptedAtMs) oldest = &connection;
        }
        if (oldest == nullptr) return false;
        dropClient(oldest->id);
        return true;
    }

    // Closes connections that registered no player in time.
    void dropLateRegistrations(int64_t now) {
        std::vector<int32_t> late;
        for (const Link& connection : clients_) {
            if (!connection.own && !relay_.registered(connection.id) &&
                now - connection.acceptedAtMs >= session_.timings.registrationLimitMs) {
                late.push_back(connection.id);
            }
        }
        for (int32_t id : late) dropClient(id);
    }

    Link* client(int32_t id) {
        for (Link& connection : clients_) {
            if (connection.id == id) return &connection;
        }
        return nullptr;
    }

    // One pass in the relay's order: each client is read (guests only when
    // `readGuests`) and served, and its answers written before the next is
    // read; then every queue is written, and the clients out of bounds are
    // dropped. True when anything was sent.
    bool serveClients(bool readGuests) {
        std::vector<Relay::Drop> drops;
        const int64_t now = millisNow();
        const int readLimit = readPerClient();
        bool sentAny = writeQueues(drops);
        readOwn_ = false;
        for (int32_t id : relay_.beginPass(now)) {
            Link* connection = client(id);
            if (connection != nullptr && connection->readable && (readGuests || connection->own)) {
                const int limit = relay_.readLimit(id, connection->own ? kReadPerClientCeiling : readLimit);
                std::vector<NetMessage> messages;
                const Pumped state =
                    limit > 0 ? pump(connection->socket, connection->reader, buffer_, messages, limit) : Pumped::Open;
                readOwn_ = readOwn_ || (connection->own && !messages.empty());
                relay_.receive(id, messages);
                if (state == Pumped::Closed) closeClient(id);
            }
            relay_.serve(id, now);
            connection = client(id);
            if (connection != nullptr && connection->own) {
                std::deque<NetMessage> answers = relay_.takeOwnAnswers();
                int64_t noWait = -1;  // answers never wait
                takeFromHost(answers, noWait);
            }
            if (connection != nullptr) sentAny = write(*connection, drops) || sentAny;
        }
        sentAny = writeQueues(drops) || sentAny;
        for (const Relay::Drop& drop : relay_.endPass(now)) drops.push_back(drop);
        for (Link& connection : clients_) {
            if (connection.own || isDropping(drops, connection.id)) continue;
            if (stoppedReading(connection, now)) {
                drops.push_back({connection.id, "stopped reading and was dropped"});
            } else if (silent(connection.socket)) {
                drops.push_back({connection.id, "answered nothing for too long and was dropped"});
            }
        }
        // Why a guest went is logged: the game's players only see it gone.
        for (const Relay::Drop& drop : drops) {
            const Link* connection = client(drop.connection);
            if (connection == nullptr) continue;
            note({connection->address, kNoteGuestDropped},
                 "Session: the guest at " + addressText(connection->address) + " " + drop.why);
            dropClient(drop.connection);
        }
        relay_.finished();
        return sentAny;
    }

    static bool isDropping(const std::vector<Relay::Drop>& drops, int32_t id) {
        for (const Relay::Drop& drop : drops) {
            if (drop.connection == id) return true;
        }
        return false;
    }

    // Sends what each client's socket takes now. True when anything was sent.
    bool writeQueues(std::vector<Relay::Drop>& drops) {
        bool sentAny = false;
        for (Link& connection : clients_) sentAny = write(connection, drops) || sentAny;
        return sentAny;
    }

    // Sends what the client's socket takes now and tells the relay whether
    // the socket still had bytes of before; a failed one is to be dropped.
    bool write(Link& connection, std::vector<Relay::Drop>& drops) {
        RelayQueue& queue = relay_.queue(connection.id);
        if (queue.empty() || isDropping(drops, connection.id)) return false;
        bool backedUp = false;
        const std::size_t budget = sendBudget(connection, backedUp);
        const int64_t now = millisNow();
        connection.pacedUntilMs = budget == 0 ? now + kPaceLookMs : -1;
        const int32_t sent = budget == 0 ? 0 : queue.writeTo(socketSink(connection.socket), budget);
        if (sent < 0) {
            drops.push_back({connection.id, "could not be written to and was dropped"});
            return false;
        }
        relay_.wrote(connection.id, static_cast<std::size_t>(sent), backedUp, now);
        if (sent == 0) return false;
        connection.readerStall.progressed();
        return true;
    }

    // What may be written to a guest now: what keeps its share on the way
    // (no limit for the host's own program). `backedUp` while bytes of
    // before are still on the way: the link never ran dry since, so what it
    // took is what its link or reader allows, not what the host gave it.
    std::size_t sendBudget(Link& connection, bool& backedUp) {
        platform::SocketFlight flight;
        if (connection.own || !sockFlight(connection.socket, flight)) return SIZE_MAX;
        backedUp = flight.unsentBytes + flight.inFlightBytes > 0;
        const uint64_t windowUs = static_cast<uint64_t>(flight.leastRoundTripUs) + kFlightQueueUs;
        learnRate(connection, flight, windowUs);
        const uint64_t share = std::max(kFlightFloor, connection.rate * windowUs / 1000000);
        const auto onTheWay = static_cast<uint64_t>(flight.unsentBytes + flight.inFlightBytes);
        return onTheWay >= share ? 0 : static_cast<std::size_t>(share - onTheWay);
    }

    // The rate a guest takes. One measured while the host held bytes back is
    // only a floor: it raises the rate at most twofold a window, so the share
    // grows as a link shows it takes more, and a burst that passed a router
    // before its queue filled does not count for the link.
    static void learnRate(Link& connection, const platform::SocketFlight& flight, uint64_t windowUs) {
        const uint64_t lower = flight.rateAppLimited ? connection.rate : std::min(connection.rate, flight.deliveryRate);
        const int64_t now = millisNow();
        connection.rate = lower;
        if (now - connection.rateRaisedAtMs < static_cast<int64_t>(windowUs / 1000)) return;
        const uint64_t known = std::max(connection.rate, kFlightFloor * 1000000 / windowUs);
        connection.rate = std::max(connection.rate, std::min(flight.deliveryRate, 2 * known));
        connection.rateRaisedAtMs = now;
    }

    // A client that acknowledges everything but reads nothing for the limit.
    bool stoppedReading(Link& connection, int64_t now) {
        if (relay_.queue(connection.id).empty()) return false;
        // A queue that moved within the last look is not stalled; only then is the socket asked.
        const bool readsNothing = now - relay_.progressAt(connection.id) >= kSilenceLookMs &&
                                  sockPeerReadsNothing(connection.socket, session_.timings.readerStallMs) == 1;
        return connection.readerStall.look(readsNothing, now, session_.timings.readerStallMs);
    }

    // A peer that answered none of the probes of an idle connection.
    bool silent(int32_t socket) const { return sockIdleSilenceMs(socket) >= session_.timings.silenceLimitMs; }

    // When a client with bytes waiting is next due a look at its limits.
    int64_t nextLook(const Link& connection, int64_t now) const {
        const int64_t progress = relay_.progressAt(connection.id);
        const int64_t reader = progress + session_.timings.readerStallMs;
        const int64_t silence = progress + session_.timings.stallLimitMs;
        // Past the reader limit on a broken link: look again each second.
        return reader > now ? reader : std::min(silence, now + 1000);
    }

    // Each ready client's share of a pass.
    int readPerClient() const {
        int ready = 0;
        for (const Link& connection : clients_) ready += connection.readable && !connection.own ? 1 : 0;
        return ready == 0 ? kReadPerClientCeiling
                          : std::clamp(kReadPerPass / ready, kReadPerClientFloor, kReadPerClientCeiling);
    }

    // The peer closed: what it sent is still relayed, by the relay.
    void closeClient(int32_t id) {
        for (auto it = clients_.begin(); it != clients_.end(); ++it) {
            if (it->id != id) continue;
            sockClose(it->socket);
            clients_.erase(it);
            relay_.close(id);
            return;
        }
    }

    void dropClient(int32_t id) {
        for (auto it = clients_.begin(); it != clients_.end(); ++it) {
            if (it->id != id) continue;
            tellGuest(*it, kNetNoteGuestDropped);
            sockClose(it->socket);
            clients_.erase(it);
            break;
        }
        relay_.drop(id);
    }

    // The session ends on the host: what its program sent before goes to
    // the guests that read, for at most kLastWordsMs; guests are read no more.
    void sendLastWords() {
        const int64_t deadline = millisNow() + kLastWordsMs;
        for (;;) {
            int serverWaitMs = -1;
            if (!session_.flushConnection(serverWaitMs)) return;
            serveClients(false);
            bool waiting = serverWaitMs >= 0 || readOwn_;
            for (const Link& connection : clients_) {
                waiting = waiting || relay_.held(connection.id) != 0 || !relay_.queue(connection.id).empty();
            }
            const int64_t left = deadline - millisNow();
            if (!waiting || left <= 0) return;
            waitForWork(serverWaitMs, false, left);
        }
    }

    // Sleeps until a socket is ready for what it has to do, the program wakes
    // the thread, a look is due or `atMostMs` (negative: no limit) passes.
    // Guests are waited for to read only when `readGuests`. True when the
    // listener has a connection waiting.
    bool waitForWork(int serverWaitMs, bool readGuests = true, int64_t atMostMs = -1) {
        std::vector<SockWait> waits;
        // Messages that wait for a player's room are taken before more are read.
        waits.push_back({server_.socket, server_.mayRead() && readGuests, serverWaitMs >= 0, false, false});
        const int64_t now = millisNow();
        const bool listening = listenSocket_ >= 0 && readGuests && accepting() && acceptBackoff_.mayAccept(now);
        if (listening) waits.push_back({listenSocket_, true, false, false, false});
        int timeoutMs = serverWaitMs;
        auto lookBy = [&](int64_t at) {
            const int left = static_cast<int>(std::max<int64_t>(0, at - now));
            timeoutMs = timeoutMs < 0 ? left : std::min(timeoutMs, left);
        };
        if (atMostMs >= 0) lookBy(now + atMostMs);
        // Peers are looked at for silence twice a second.
        if (listenSocket_ < 0) lookBy(now + kSilenceLookMs);
        if (noteLimiter_.nextDueMs() >= 0) lookBy(noteLimiter_.nextDueMs());
        if (readGuests && acceptBackoff_.retryAtMs() >= 0) lookBy(acceptBackoff_.retryAtMs());
        if (relay_.retryAtOnce()) timeoutMs = 0;
        if (!server_.held.empty() && serverRetryAtMs_ >= 0) lookBy(serverRetryAtMs_);
        for (const Link& connection : clients_) {
            const bool sending = !relay_.queue(connection.id).empty();
            // One with many messages waiting for room is read once they are fewer.
            const bool read = (readGuests || connection.own) && relay_.readLimit(connection.id, 1) > 0;
            // One whose share is on the way is written when it has taken some.
            const bool paced = sending && connection.pacedUntilMs >= 0;
            waits.push_back({connection.socket, read, sending && !paced, false, false});
            if (paced) lookBy(connection.pacedUntilMs);
            if (relay_.dueAt(connection.id) >= 0) lookBy(relay_.dueAt(connection.id));
            if (connection.own) continue;
            lookBy(now + kSilenceLookMs);
            if (!relay_.registered(connection.id)) lookBy(connection.acceptedAtMs + session_.timings.registrationLimitMs);
            if (sending) lookBy(nextLook(connection, now));
        }
        sockWaitEvents(waits.data(), waits.size(), session_.wake, timeoutMs);
        server_.readable = waits[0].readable;
        std::size_t next = listening ? 2 : 1;
        for (Link& connection : clients_) connection.readable = waits[next++].readable;
        return listening && waits[1].readable;
    }

    // Tells a guest why its session ends, ahead of what still waits for it,
    // as far as its socket takes it now: its connection closes next.
    void tellGuest(const Link& connection, uint8_t note) {
        if (connection.own) return;
        NetMessageHeader header;
        header.type = note;
        header.from = kNetNoteSender;
        RelayQueue& queue = relay_.queue(connection.id);
        queue.appendAnswer(frameMessage(header, nullptr, 0));
        queue.writeTo(socketSink(connection.socket));
    }

    // After the last words: every guest is told the session ends.
    void finish() {
        endAcceptFailures();
        for (const Link& connection : clients_) tellGuest(connection, kNetNoteSessionEnds);
        for (const Link& connection : clients_) sockClose(connection.socket);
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
    SessionPlayers players_;
    Relay relay_;
    HostLink server_;
    int32_t listenSocket_ = -1;
    uint16_t ownPort_ = 0;  // the local port of the host's connection to itself
    std::vector<Link> clients_;
    int32_t nextConnectionId_ = 1;
    bool readOwn_ = false;  // the last pass read messages of the host's own program
    int64_t serverRetryAtMs_ = -1;  // when a message from the host waiting for a player goes anyway
    StreamEnd serverEnd_ = StreamEnd::None;  // how the connection to the host ended
    const char* hostSaid_ = nullptr;         // why the host said the session ends, if it did
    std::vector<uint8_t> buffer_;
    NoteLimiter noteLimiter_;
    std::vector<std::string> notes_;  // to write once no lock is held
    AcceptBackoff acceptBackoff_;
};

}  // namespace

uint32_t netThreadMain(void* session) {
    NetworkThread(*static_cast<NetSession*>(session)).run();
    return 0;
}
