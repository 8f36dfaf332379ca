/*
 * Tests MidiFifo as a bounded queue. Pushes past kCapacity are refused and counted without
 * allocating, pops return messages in arrival order, and the queue is usable again once drained. A
 * producer thread and a consumer thread running together keep that order.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/midi/midi_fifo.h"
#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

TEST(MidiFifoTest, KeepsArrivalOrderAndCountsOverflow) {
    MidiFifo fifo;
    MidiMessage out;
    EXPECT_TRUE(fifo.empty());
    EXPECT_FALSE(fifo.pop(out));
    ASSERT_NO_ALLOCATION({
        for (int i = 0; i < static_cast<int>(MidiFifo::kCapacity) + 3; ++i) fifo.push({176, i % 128, i / 128});
    });
    // The three pushes past capacity are the ones dropped; the first kCapacity come out below in
    // order.
    EXPECT_EQ(fifo.droppedCount(), 3u);
    for (int i = 0; i < static_cast<int>(MidiFifo::kCapacity); ++i) {
        ASSERT_TRUE(fifo.pop(out));
        EXPECT_EQ(out.data1 + 128 * out.data2, i);
    }
    EXPECT_FALSE(fifo.pop(out));
    EXPECT_TRUE(fifo.empty());
    // After a full drain, push accepts again.
    EXPECT_TRUE(fifo.push({192, 5, 0}));
    EXPECT_FALSE(fifo.empty());
    ASSERT_TRUE(fifo.pop(out));
    EXPECT_EQ(out.status, 192);
    EXPECT_TRUE(fifo.empty());
}

TEST(MidiFifoTest, ProducerAndConsumerThreadsKeepOrder) {
    MidiFifo fifo;
    constexpr int kMessages = 20000;
    std::thread producer([&] {
        // The producer retries a refused push, so all 20000 messages must arrive, and in order.
        for (int i = 0; i < kMessages;)
            if (fifo.push({144, i % 128, i / 128})) ++i;
    });
    int expected = 0;
    while (expected < kMessages) {
        MidiMessage out;
        // The consumer spins on an empty queue rather than waiting.
        if (!fifo.pop(out)) continue;
        ASSERT_EQ(out.data1 + 128 * out.data2, expected);
        ++expected;
    }
    producer.join();
}

}  // namespace
}  // namespace tmn::test
