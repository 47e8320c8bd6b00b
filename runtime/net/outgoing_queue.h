// net: the bytes one session connection still has to send. Whole frames go
// in; the socket takes what it can without waiting, and the rest stays in
// order for the next try, so a frame is never cut by another one.
#pragma once

#include <cstddef>  // Required for: std::size_t
#include <cstdint>     // Required for: fixed-width fields
#include <functional>  // Required for: std::function
#include <vector>      // Required for: std::vector

// The most a connection may have waiting to be sent: past it the program's
// own sends wait for room, and senders relayed through the host wait for
// their share of it.
constexpr std::size_t kNetBacklogLimit = 1024 * 1024;

// Where a queue's bytes go: takes what it can of `count` bytes without
// waiting; the count taken, -1 when the connection failed.
using ByteSink = std::function<int32_t(const uint8_t* bytes, int32_t count)>;

// A sink writing to a socket of the socket table.
ByteSink socketSink(int32_t socket);

class OutgoingQueue {
public:
    void append(const std::vector<uint8_t>& frame);
    std::size_t pending() const { return bytes_.size() - sent_; }
    bool empty() const { return pending() == 0; }
    void clear();

    // Sends what the socket (or sink) takes now, of the sink at most
    // `limit` bytes. The count sent, -1 when the connection failed.
    int32_t writeTo(int32_t socket);
    int32_t writeTo(const ByteSink& sink, std::size_t limit);
    // Moves the whole frame at the front (none sent yet) to the back of
    // `to`; its size, 0 when the queue is empty.
    std::size_t moveFrontFrameTo(OutgoingQueue& to);
    // Moves everything to the back of `to`.
    void moveAllTo(OutgoingQueue& to);

private:
    void dropSentFront();

    std::vector<uint8_t> bytes_;
    std::size_t sent_ = 0;  // bytes at the front that are already out
};
