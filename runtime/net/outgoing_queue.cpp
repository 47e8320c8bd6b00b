// net: a connection's unsent bytes, written without waiting.
#include "runtime/net/outgoing_queue.h"

#include <algorithm>  // Required for: std::min

#include "runtime/net/net_message.h"
#include "runtime/net/socket_table.h"

void OutgoingQueue::append(const std::vector<uint8_t>& frame) { bytes_.insert(bytes_.end(), frame.begin(), frame.end()); }

void OutgoingQueue::clear() {
    bytes_.clear();
    sent_ = 0;
}

ByteSink socketSink(int32_t socket) {
    return [socket](const uint8_t* bytes, int32_t count) { return sockSendAvailable(socket, bytes, count); };
}

// Offers everything pending, with no cap.
int32_t OutgoingQueue::writeTo(int32_t socket) { return writeTo(socketSink(socket), pending()); }

int32_t OutgoingQueue::writeTo(const ByteSink& sink, std::size_t limit) {
    const std::size_t offered = std::min(limit, pending());
    if (offered == 0) return 0;
    // The sink reads from the first unsent byte. On -1, sent_ stays unchanged.
    int32_t sent = sink(bytes_.data() + sent_, static_cast<int32_t>(offered));
    if (sent < 0) return -1;
    sent_ += static_cast<std::size_t>(sent);
    dropSentFront();
    return sent;
}

std::size_t OutgoingQueue::moveFrontFrameTo(OutgoingQueue& to) {
    // A header that is not fully queued cannot be read, so nothing moves.
    if (pending() < kNetMessageHeaderSize) return 0;
    const uint8_t* front = bytes_.data() + sent_;
    // Header bytes 1 and 2 give the payload length, low byte first: 0x10 and 0x01 give 272. The
    // min keeps a partial frame from reading past the queue.
    const std::size_t size =
        std::min(pending(), kNetMessageHeaderSize + static_cast<std::size_t>(front[1] | front[2] << 8));
    to.bytes_.insert(to.bytes_.end(), front, front + size);
    sent_ += size;
    dropSentFront();
    return size;
}

void OutgoingQueue::moveAllTo(OutgoingQueue& to) {
    to.bytes_.insert(to.bytes_.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(sent_), bytes_.end());
    // clear also resets sent_, leaving this queue empty.
    clear();
}

void OutgoingQueue::dropSentFront() {
    // The sent front is dropped once it is the larger part, so copying stays
    // proportional to what was sent.
    if (sent_ == bytes_.size()) {
        clear();
    } else if (sent_ > bytes_.size() / 2) {
        // With 10 bytes and 6 sent, those 6 are erased and sent_ returns to 0. With 4 sent, the
        // bytes stay and sent_ keeps the offset.
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(sent_));
        sent_ = 0;
    }
}
