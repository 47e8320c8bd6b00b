// net: a client's unsent bytes, counted by sender.
#include "runtime/net/relay_queue.h"

void RelayQueue::append(const std::vector<uint8_t>& frame, Sender sender) {
    if (frame.empty()) return;
    bytes_.append(frame);
    bySender_[sender] += frame.size();
    if (!runs_.empty() && runs_.back().sender == sender) {
        runs_.back().bytes += frame.size();
    } else {
        runs_.push_back({sender, frame.size()});
    }
}

bool RelayQueue::hasRoom(Sender sender, std::size_t bytes) const {
    const std::size_t held = pendingFrom(sender);
    return held == 0 || held + bytes <= kNetBacklogLimit / bySender_.size();
}

std::size_t RelayQueue::pendingFrom(Sender sender) const {
    auto found = bySender_.find(sender);
    return found == bySender_.end() ? 0 : found->second;
}

int32_t RelayQueue::writeTo(int32_t socket) {
    const int32_t sent = bytes_.writeTo(socket);
    for (std::size_t left = sent > 0 ? static_cast<std::size_t>(sent) : 0; left > 0;) {
        Run& run = runs_.front();
        const std::size_t taken = left < run.bytes ? left : run.bytes;
        run.bytes -= taken;
        left -= taken;
        auto count = bySender_.find(run.sender);
        count->second -= taken;
        if (count->second == 0) bySender_.erase(count);
        if (run.bytes == 0) runs_.pop_front();
    }
    return sent;
}
