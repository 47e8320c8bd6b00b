// A client's queue on the host: answers ahead of relayed messages, senders
// taking turns, each sender's messages in order and every frame whole.
#include "runtime/net/relay_queue.h"

#include <gtest/gtest.h>

#include "tests/net/session_fixture.h"

namespace {

// Two ends of a loopback connection in the socket table: the queue writes
// to `sending`, the test reads `reading` as a peer.
class RelayQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        releaseSocketLayer();
        ASSERT_EQ(sockInit(), 1);
        const int32_t port = freePort();
        const int32_t listening = tcpListen(static_cast<uint16_t>(port));
        ASSERT_GE(listening, 0);
        ASSERT_TRUE(reading.connect(port));
        for (int i = 0; i < 2000 && sending < 0; ++i) {
            sending = tcpAccept(listening, nullptr);
            if (sending < 0) platform::sleepMillis(1);
        }
        ASSERT_GE(sending, 0);
        sockClose(listening);
    }
    void TearDown() override { releaseSocketLayer(); }

    // Frames of player messages "<sender><n>".
    static std::vector<uint8_t> relayed(char sender, int n) {
        return playerFrame(7, 8, std::string(1, sender) + std::to_string(n));
    }
    std::string nextText() {
        const NetMessage message = reading.readFrame();
        return std::string(message.payload.begin(), message.payload.end());
    }

    RawPeer reading;
    int32_t sending = -1;
};

TEST_F(RelayQueueTest, AnswersGoFirstAndSendersTakeTurnsEachInOrder) {
    RelayQueue queue;
    constexpr int kEach = 3;
    for (int n = 0; n < kEach; ++n) queue.append(relayed('a', n), 1);  // a flood, queued first
    queue.append(relayed('b', 0), 2);
    queue.appendAnswer(frameMessage({kNetRequestCount, 0, 9, 0}, std::vector<uint8_t>{'c', 0}.data(), 2));
    EXPECT_EQ(queue.pendingFrom(1), kEach * relayed('a', 0).size());
    const std::size_t total = queue.pending();
    EXPECT_EQ(queue.writeTo(socketSink(sending)), static_cast<int32_t>(total));
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(nextText(), std::string("c") + '\0');
    EXPECT_EQ(nextText(), "a0");
    EXPECT_EQ(nextText(), "b0");
    EXPECT_EQ(nextText(), "a1");
    EXPECT_EQ(nextText(), "a2");
}

TEST_F(RelayQueueTest, AnAnswerQueuedWhileThePeerReadsNothingGoesAheadOfWhatWaits) {
    RelayQueue queue;
    // Far more than the connection takes while the peer reads nothing.
    const std::string text(kNetPayloadLimit, 'r');
    constexpr int kRelayed = 8192;
    for (int n = 0; n < kRelayed; ++n) queue.append(playerFrame(7, 8, text), 1);
    ASSERT_GT(queue.writeTo(socketSink(sending)), 0);
    ASSERT_FALSE(queue.empty());
    queue.appendAnswer(frameMessage({kNetRequestHello, 0, 9, 0}, nullptr, 0));
    // The peer reads now: the answer comes before the relayed messages that
    // were still in the queue, and every frame is whole.
    int before = 0;
    for (NetMessage message = reading.readFrame(); message.header.type == kNetMessagePlayer;
         message = reading.readFrame()) {
        ASSERT_EQ(message.payload.size(), text.size());
        ++before;
        queue.writeTo(socketSink(sending));
    }
    EXPECT_LT(before, kRelayed);
    int after = 0;
    for (; !queue.empty() || after < kRelayed - before; ++after) {
        queue.writeTo(socketSink(sending));
        const NetMessage message = reading.readFrame();
        ASSERT_EQ(message.header.type, kNetMessagePlayer) << after;
        ASSERT_EQ(message.payload.size(), text.size());
    }
    EXPECT_EQ(before + after, kRelayed);
}

}  // namespace
