// net: what the host still has to send one client. Answers to the client's
// questions (and the host's notes) go in a lane of their own, ahead of every
// relayed message; relayed messages wait by sender, each sender's in order,
// and the senders take turns a message at a time, so a flood ahead of an
// honest message does not make it late. The senders with bytes waiting
// share the queue's bound evenly; a sender whose share is taken waits (its
// connection's messages wait on the host) instead of pushing others'
// messages out, so one flood costs neither memory nor the messages of the
// others. A sender with nothing waiting always has room for one whole
// message.
#pragma once

#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: fixed-width fields
#include <map>      // Required for: std::map
#include <vector>   // Required for: std::vector

#include "runtime/net/outgoing_queue.h"

// What the answer lane of one client may hold: a client that asks without
// reading is not asked on.
constexpr std::size_t kNetAnswerLaneLimit = 64 * 1024;

class RelayQueue {
public:
    // Who a sender is for its share: its address, or the host's own program.
    using Sender = uint64_t;

    void append(const std::vector<uint8_t>& frame, Sender sender);
    // Into the lane that goes ahead of every relayed message.
    void appendAnswer(const std::vector<uint8_t>& frame);
    // Whether `bytes` more from the sender stay within its share: the
    // bound split among the senders with bytes waiting.
    bool hasRoom(Sender sender, std::size_t bytes) const;
    bool hasAnswerRoom(std::size_t bytes) const { return answers_.pending() + bytes <= kNetAnswerLaneLimit; }
    std::size_t pendingFrom(Sender sender) const;
    std::size_t pending() const { return pending_; }
    bool empty() const { return pending_ == 0; }

    // Sends what the sink takes now, at most `limit` bytes. The count sent,
    // -1 when the connection failed.
    int32_t writeTo(const ByteSink& sink, std::size_t limit = SIZE_MAX);

private:
    // Chooses the next frames for the wire: every answer, then a frame of
    // each sender in turn, up to about a batch.
    void fillWire();

    OutgoingQueue wire_;  // whole frames chosen for the socket, in order
    OutgoingQueue answers_;
    std::map<Sender, OutgoingQueue> senders_;  // only senders with bytes waiting
    Sender nextTurn_ = 0;  // the first sender of the next turn is the one at or after it
    std::size_t pending_ = 0;
};
