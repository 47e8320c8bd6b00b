// net: the host's relay rules.
#include "runtime/net/relay.h"

#include <algorithm>  // Required for: std::find, std::min, std::max, std::erase_if, std::rotate, std::stable_sort

#include "runtime/net/message_kinds.h"
#include "runtime/net/net_session.h"

namespace {

// The copies one connection's messages may make in a pass (at least one
// message's): a broadcast to thousands of players is copied that many
// times, and the host's own questions wait for the pass.
constexpr std::size_t kRelayPerClientPass = 1024 * 1024;
// Registrations an address may make at once, and how many more a second,
// over all its connections, past and present.
constexpr double kRegistrationBurst = kNetPlayersPerConnection;
constexpr double kRegistrationsPerSecond = 16;
// The share of the host's own program in a queue, kept apart from every
// address.
constexpr uint64_t kOwnSender = uint64_t{1} << 32;
// What an answer to a question takes at most in the asker's queue.
constexpr std::size_t kAnswerRoom = kNetMessageHeaderSize + kPlayerNameSize;

template <class T>
bool isIn(const std::vector<T>& items, T item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

NetMessage leaveNote(uint16_t id) {
    NetMessage note;
    note.header.type = kNetMessagePlayerLeft;
    note.header.from = id;
    return note;
}

NetMessage messageOf(const std::vector<uint8_t>& frame) {
    NetMessage message;
    message.header = parseHeader(frame.data());
    message.payload.assign(frame.begin() + kNetMessageHeaderSize, frame.end());
    return message;
}

std::size_t frameSize(const NetMessage& message) { return kNetMessageHeaderSize + message.payload.size(); }

}  // namespace

uint64_t Relay::Connection::sender() const { return own ? kOwnSender : address; }

Relay::Relay(RelayPlayers& players, RelayTimings timings)
    : players_(players), timings_(timings), registrations_(kRegistrationBurst, kRegistrationsPerSecond) {}

void Relay::add(int32_t connection, uint32_t address, bool own, int64_t now) {
    Connection added;
    added.id = connection;
    added.address = address;
    added.own = own;
    added.progressAtMs = now;
    connections_.emplace(connection, std::move(added));
}

Relay::Connection* Relay::find(int32_t connection) {
    auto found = connections_.find(connection);
    return found == connections_.end() ? nullptr : &found->second;
}

std::size_t Relay::heldByAddress(const Connection& connection) const {
    if (connection.own) return connection.heldBytes;
    std::size_t held = 0;
    for (const auto& [id, other] : connections_) held += !other.own && other.address == connection.address ? other.heldBytes : 0;
    return held;
}

int Relay::readLimit(int32_t connection, int limit) const {
    const Connection& reading = state(connection);
    if (reading.closing) return 0;
    const std::size_t held = heldByAddress(reading);
    if (held >= kRelayHeldLimit) return 0;
    return held == 0 ? limit : std::min(limit, static_cast<int>(kRelayHeldLimit - held));
}

void Relay::receive(int32_t connection, std::vector<NetMessage>& messages) {
    Connection& reading = state(connection);
    for (NetMessage& message : messages) {
        reading.heldBytes += frameSize(message);
        reading.held.push_back(std::move(message));
    }
}

void Relay::close(int32_t connection) {
    Connection& closed = state(connection);
    closed.closing = true;
    closed.queue = RelayQueue();
    forgetOwedTo(connection);
    changed_ = true;
}

void Relay::drop(int32_t connection) {
    auto found = connections_.find(connection);
    if (found == connections_.end()) return;
    const uint64_t sender = found->second.sender();
    connections_.erase(found);
    forgetOwedTo(connection);
    changed_ = true;
    // Nothing of it waits any more: the notes go behind what it sent.
    for (const RelayLeave& leave : players_.forget(connection)) {
        if (leave.connection != connection) {
            route(leave);
            continue;
        }
        forgetOwedToPlayer(leave.id);
        const NetMessage note = leaveNote(leave.id);
        const std::vector<uint8_t> frame = frameMessage(note.header, nullptr, 0);
        for (auto& [id, guest] : connections_) {
            if (!guest.own && !guest.closing) enqueue(guest, frame, sender);
        }
    }
}

std::vector<int32_t> Relay::beginPass(int64_t now) {
    sentThisPass_ = false;
    changed_ = false;
    passCut_ = false;
    nowMs_ = now;
    for (const RelayLeave& leave : players_.takeLeaves()) route(leave);
    std::vector<int32_t> order;
    std::vector<int32_t> guests;
    for (const auto& [id, connection] : connections_) (connection.own ? order : guests).push_back(id);
    // The one that relayed least lately goes first, ties in turns.
    if (!guests.empty()) {
        std::rotate(guests.begin(), guests.begin() + static_cast<std::ptrdiff_t>(turn_ % guests.size()), guests.end());
        std::stable_sort(guests.begin(), guests.end(), [this](int32_t a, int32_t b) {
            return state(a).relayedInPass < state(b).relayedInPass;
        });
    }
    ++turn_;
    order.insert(order.end(), guests.begin(), guests.end());
    return order;
}

void Relay::serve(int32_t connection, int64_t now) {
    nowMs_ = now;
    Connection* serving = find(connection);
    if (serving == nullptr) return;
    serving->questionRetryAtMs = -1;
    if (serving->heldBytes == 0) return;
    std::vector<int32_t> behind;  // queues an earlier message of it still waits for
    std::size_t copied = 0;
    bool cut = false;
    relayOwed(*serving, behind, copied, cut, now);
    handleHeld(*serving, behind, copied, cut, now);
    if (copied != 0) serving->relayedInPass = turn_;
    if (!serving->registered && connections_.count(connection) != 0) {
        serving->registered = players_.playersOf(connection) > 0;
    }
}

// What the connection's messages still owe goes again where there is room;
// past the pass's share of copies the rest waits.
void Relay::relayOwed(Connection& connection, std::vector<int32_t>& behind, std::size_t& copied, bool& cut,
                      int64_t now) {
    std::deque<Owed> owing;
    owing.swap(connection.owing);
    for (Owed& waiting : owing) {
        if (!cut && copied >= kRelayPerClientPass) cut = passCut_ = true;
        if (!cut) copied += relay(connection, waiting.message, waiting.owed, behind, now);
        if (!waiting.owed.empty()) connection.owing.push_back(std::move(waiting));
    }
}

// Handles the connection's waiting messages in order: a player message goes
// at once to the queues with room that owe it nothing earlier, and waits for
// the others. Questions go past what waits: they wait only for room for
// their answer, or for a registration the connection may make. A closed
// connection's questions have no one to answer.
void Relay::handleHeld(Connection& connection, std::vector<int32_t>& behind, std::size_t& copied, bool cut,
                       int64_t now) {
    std::size_t owedElsewhere = heldByAddress(connection) - connection.heldBytes;
    std::size_t owingBytes = 0;
    for (const Owed& waiting : connection.owing) owingBytes += waiting.bytes();
    std::deque<NetMessage> staying;
    std::size_t stayingBytes = 0;
    bool relayWaits = cut;
    bool questionWaits = cut;
    bool leaveWaits = false;
    bool dropped = false;
    auto relayInOrder = [&](NetMessage& message, std::vector<RelayTarget> targets) {
        copied += relay(connection, message, targets, behind, now);
        if (targets.empty()) return;
        connection.owing.push_back({std::move(message), std::move(targets), now});
        owingBytes += connection.owing.back().bytes();
    };
    for (NetMessage& message : connection.held) {
        const NetKind kind = netKindToHost(message.header.type);
        if (kind == NetKind::Refused || dropped) continue;
        const bool inOrder = kind == NetKind::Relayed || kind == NetKind::Leave;
        bool stays = inOrder ? relayWaits : questionWaits;
        if (!stays && copied >= kRelayPerClientPass) {
            passCut_ = true;  // the rest goes in the next pass, at once
            relayWaits = questionWaits = stays = true;
        }
        // What is owed is bounded like what is read: past the bound the rest
        // waits unrelayed.
        if (!stays && inOrder && owedElsewhere + owingBytes >= kRelayHeldLimit) relayWaits = stays = true;
        if (!stays && kind == NetKind::Relayed) {
            relayInOrder(message, players_.targets(connection.id, message));
            continue;
        }
        if (!stays && kind == NetKind::Question && connection.closing) continue;
        if (!stays && kind == NetKind::Question && !mayHandle(connection, message, leaveWaits, now)) {
            questionWaits = stays = true;
        }
        if (stays) {
            leaveWaits = leaveWaits || kind == NetKind::Leave;
            stayingBytes += frameSize(message);
            staying.push_back(std::move(message));
            continue;
        }
        std::vector<RelayLeave> left;
        if (!players_.handle(connection.id, message, outbox_, left)) {
            drops_.push_back({connection.id, "registered too many players and was dropped"});
            dropped = true;
        } else {
            answer(connection, now);
        }
        outbox_.clear();
        // The leave it sent is told here, after what it sent before; the
        // host's program removes its players before their leave is read.
        const uint16_t leaving = kind == NetKind::Leave ? message.header.from : 0;
        bool told = false;
        for (const RelayLeave& leave : left) {
            if (leave.connection == connection.id && leave.id == leaving) {
                told = true;
            } else {
                route(leave);
            }
        }
        if (connection.own && leaving != 0 && ownLeft_.erase(leaving) != 0) told = true;
        if (told) {
            forgetOwedToPlayer(leaving);
            NetMessage note = leaveNote(leaving);
            relayInOrder(note, guests());
        }
    }
    if (dropped) {
        staying.clear();
        connection.owing.clear();
        stayingBytes = 0;
    }
    connection.held = std::move(staying);
    // Counted again: a leave told meanwhile may have joined what it owes.
    owingBytes = 0;
    for (const Owed& waiting : connection.owing) owingBytes += waiting.bytes();
    connection.heldBytes = stayingBytes + owingBytes;
}

std::vector<RelayTarget> Relay::guests() const {
    std::vector<RelayTarget> targets;
    for (const auto& [id, connection] : connections_) {
        if (!connection.own && !connection.closing) targets.push_back({id, 0});
    }
    return targets;
}

void Relay::route(const RelayLeave& leave) {
    Connection* through = find(leave.connection);
    if (through != nullptr && through->own) {
        // Its leave is still on the way from the program: told once it is read.
        ownLeft_.insert(leave.id);
        return;
    }
    forgetOwedToPlayer(leave.id);
    NetMessage note = leaveNote(leave.id);
    if (through == nullptr) {
        const std::vector<uint8_t> frame = frameMessage(note.header, nullptr, 0);
        for (auto& [id, guest] : connections_) {
            if (!guest.own && !guest.closing) enqueue(guest, frame, kOwnSender);
        }
        return;
    }
    // Behind what the connection's messages still owe.
    through->owing.push_back({std::move(note), guests(), 0});
    through->heldBytes += through->owing.back().bytes();
    changed_ = true;
}

// Relays a message to the `targets` whose queues have room for it from this
// sender and owe it no earlier message (`behind`); the rest stay in
// `targets`, their queues join `behind` and are marked as keeping a sender
// waiting. Targets gone meanwhile are dropped. The bytes it copied.
std::size_t Relay::relay(Connection& from, const NetMessage& message, std::vector<RelayTarget>& targets,
                         std::vector<int32_t>& behind, int64_t now) {
    nowMs_ = now;
    const std::size_t size = frameSize(message);
    std::map<int32_t, std::size_t> bytes;
    for (const RelayTarget& target : targets) {
        const Connection* to = find(target.connection);
        if (to != nullptr && !to->closing) bytes[target.connection] += size;
    }
    std::vector<int32_t> waits;
    for (const auto& [id, count] : bytes) {
        Connection& to = state(id);
        if (!isIn(behind, id) && to.queue.hasRoom(from.sender(), count)) continue;
        to.holdsBack = true;
        waits.push_back(id);
        if (!isIn(behind, id)) behind.push_back(id);
    }
    std::size_t copied = 0;
    std::vector<RelayTarget> owed;
    for (const RelayTarget& target : targets) {
        if (bytes.count(target.connection) == 0) continue;
        if (isIn(waits, target.connection)) {
            owed.push_back(target);
            continue;
        }
        NetMessageHeader header = message.header;
        header.to = target.id;
        enqueue(state(target.connection), frameMessage(header, message.payload.data(), message.payload.size()),
                from.sender());
        copied += size;
    }
    targets.swap(owed);
    return copied;
}

void Relay::enqueue(Connection& to, const std::vector<uint8_t>& frame, uint64_t sender) {
    if (to.queue.empty()) {
        to.progressAtMs = nowMs_;
        to.lastWriteMs = -1;
    }
    to.queue.append(frame, sender);
}

// Whether a question may be handled now: its answer has room in the asker's
// lane, and a registration comes within the connection's rate and not past
// a leave of it that waits. Else when to look again is brought forward.
bool Relay::mayHandle(Connection& connection, const NetMessage& message, bool leaveWaits, int64_t now) {
    if (connection.own) return true;
    if (!connection.queue.hasAnswerRoom(kAnswerRoom)) return false;
    if (message.header.type != kNetMessageRegister) return true;
    if (leaveWaits) return false;
    return registrations_.take(connection.address, now, connection.questionRetryAtMs);
}

// Every answer goes back to the asker, ahead of what is relayed to it; the
// host's own program takes its answers from the relay.
void Relay::answer(Connection& connection, int64_t now) {
    for (const auto& sent : outbox_) {
        if (connection.own && netKindFromHost(sent.second[0]) == NetKind::Answer) {
            ownAnswers_.push_back(messageOf(sent.second));
        } else if (!connection.closing) {
            if (connection.queue.empty()) connection.progressAtMs = now;
            connection.lastWriteMs = connection.queue.empty() ? -1 : connection.lastWriteMs;
            connection.queue.appendAnswer(sent.second);
        }
    }
}

template <class Gone>
void Relay::forgetOwed(Gone gone) {
    for (auto& [id, connection] : connections_) {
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

void Relay::forgetOwedTo(int32_t connection) {
    forgetOwed([connection](const RelayTarget& target) { return target.connection == connection; });
}

// A message for a player who left never reaches the next holder of the id.
void Relay::forgetOwedToPlayer(uint16_t id) {
    forgetOwed([id](const RelayTarget& target) { return target.id == id; });
}

std::vector<Relay::Drop> Relay::endPass(int64_t now) {
    nowMs_ = now;
    std::vector<Drop> drops;
    drops.swap(drops_);
    const std::map<int32_t, std::size_t> copies = players_.copiesByConnection();
    for (auto& [id, connection] : connections_) {
        connection.heldBack = connection.holdsBack;
        connection.holdsBack = false;
        if (connection.own || connection.closing) continue;
        if (!connection.heldBack) {
            connection.behindMs = 0;
            connection.takenBehind = 0;
        }
        auto found = copies.find(id);
        if (connection.heldBack && fellBehind(connection, found == copies.end() ? 1 : found->second)) {
            drops.push_back({id, "fell too far behind and was dropped"});
        } else if (!connection.queue.empty() && now - connection.progressAtMs >= timings_.stallLimitMs) {
            drops.push_back({id, "took nothing for too long and was dropped"});
        }
    }
    return drops;
}

// Whether the connection, over the time it kept senders waiting with its
// socket behind, took less than the slowest rate for each copy of a
// broadcast it is sent; if not, the next look at its rate starts.
bool Relay::fellBehind(Connection& connection, std::size_t copies) {
    if (connection.behindMs < timings_.behindLimitMs) return false;
    const auto least = static_cast<std::size_t>(connection.behindMs) * kRelaySlowestTakeBytesPerSecond * copies / 1000;
    if (connection.takenBehind < least) return true;
    connection.behindMs = 0;
    connection.takenBehind = 0;
    return false;
}

std::vector<int32_t> Relay::finished() {
    std::vector<int32_t> done;
    for (const auto& [id, connection] : connections_) {
        if (connection.closing && connection.heldBytes == 0) done.push_back(id);
    }
    for (int32_t id : done) drop(id);
    return done;
}

void Relay::wrote(int32_t connection, std::size_t sent, bool backedUp, int64_t now) {
    nowMs_ = now;
    Connection& written = state(connection);
    if (sent > 0 || written.queue.empty()) written.progressAtMs = now;
    sentThisPass_ = sentThisPass_ || sent > 0;
    if ((written.heldBack || written.holdsBack) && backedUp && written.lastWriteMs >= 0) {
        written.behindMs += now - written.lastWriteMs;
        written.takenBehind += sent;
    }
    written.lastWriteMs = written.queue.empty() ? -1 : now;
}

int64_t Relay::dueAt(int32_t connection) const {
    const Connection& looked = state(connection);
    int64_t due = looked.questionRetryAtMs;
    auto sooner = [&](int64_t at) { due = due < 0 ? at : std::min(due, at); };
    if (looked.own || looked.closing) return due;
    if (!looked.queue.empty()) sooner(looked.progressAtMs + timings_.stallLimitMs);
    // One that keeps a sender waiting is written to again by then, so that
    // what it takes is weighed even while its socket takes nothing.
    if (looked.heldBack && looked.lastWriteMs >= 0) sooner(looked.lastWriteMs + timings_.behindLimitMs - looked.behindMs);
    return due;
}

bool Relay::retryAtOnce() const {
    if (passCut_) return true;
    if (!sentThisPass_ && !changed_) return false;
    for (const auto& [id, connection] : connections_) {
        if (connection.heldBytes != 0) return true;
    }
    return false;
}

std::deque<NetMessage> Relay::takeOwnAnswers() {
    std::deque<NetMessage> answers;
    answers.swap(ownAnswers_);
    return answers;
}
