// net: what the host still has to send one client, with the bytes each
// sender put there. The senders with bytes waiting share the queue's bound
// evenly; a sender whose share is taken waits (its connection is not read)
// instead of pushing others' messages out, so one flood costs neither
// memory nor the messages of the others. A sender with nothing waiting
// always has room for one whole message.
#pragma once

#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: fixed-width fields
#include <deque>    // Required for: std::deque
#include <map>      // Required for: std::map
#include <vector>   // Required for: std::vector

#include "runtime/net/outgoing_queue.h"

class RelayQueue {
public:
    // Who a sender is for its share: its address, or the host's own program.
    using Sender = uint64_t;

    void append(const std::vector<uint8_t>& frame, Sender sender);
    // Whether `bytes` more from the sender stay within its share: the
    // bound split among the senders with bytes waiting.
    bool hasRoom(Sender sender, std::size_t bytes) const;
    std::size_t pendingFrom(Sender sender) const;
    std::size_t pending() const { return bytes_.pending(); }
    bool empty() const { return bytes_.empty(); }

    // Sends what the socket takes now. The count sent, -1 when the
    // connection failed.
    int32_t writeTo(int32_t socket);

private:
    struct Run {
        Sender sender;
        std::size_t bytes;  // of it still unsent
    };
    OutgoingQueue bytes_;
    std::deque<Run> runs_;  // the queue's bytes by sender, in order
    std::map<Sender, std::size_t> bySender_;
};
