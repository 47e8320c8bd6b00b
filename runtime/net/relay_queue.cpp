// net: a client's unsent bytes, an answer lane and a turn for each sender.
#include "runtime/net/relay_queue.h"

namespace {

// What goes on the wire at once: small, so that an answer or another
// sender's message that comes next is not behind much.
constexpr std::size_t kWireBatch = 4 * 1024;

}  // namespace

void RelayQueue::append(const std::vector<uint8_t>& frame, Sender sender) {
    if (frame.empty()) return;
    senders_[sender].append(frame);
    pending_ += frame.size();
}

void RelayQueue::appendAnswer(const std::vector<uint8_t>& frame) {
    answers_.append(frame);
    pending_ += frame.size();
}

bool RelayQueue::hasRoom(Sender sender, std::size_t bytes) const {
    const std::size_t held = pendingFrom(sender);
    return held == 0 || held + bytes <= kNetBacklogLimit / senders_.size();
}

std::size_t RelayQueue::pendingFrom(Sender sender) const {
    auto found = senders_.find(sender);
    return found == senders_.end() ? 0 : found->second.pending();
}

void RelayQueue::fillWire() {
    answers_.moveAllTo(wire_);
    while (wire_.pending() < kWireBatch && !senders_.empty()) {
        auto turn = senders_.lower_bound(nextTurn_);
        if (turn == senders_.end()) turn = senders_.begin();
        turn->second.moveFrontFrameTo(wire_);
        nextTurn_ = turn->first + 1;
        if (turn->second.empty()) senders_.erase(turn);
    }
}

int32_t RelayQueue::writeTo(const ByteSink& sink, std::size_t limit) {
    int32_t total = 0;
    // Each round sends a whole batch or ends: the queue is bounded.
    while (!empty() && static_cast<std::size_t>(total) < limit) {
        if (wire_.empty()) fillWire();
        const int32_t sent = wire_.writeTo(sink, limit - static_cast<std::size_t>(total));
        if (sent < 0) return -1;
        total += sent;
        pending_ -= static_cast<std::size_t>(sent);
        if (!wire_.empty()) break;
    }
    return total;
}
