#include "platform/bounded_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

struct Tagged {
    int producer = 0;  // which thread pushed it
    int serial = 0;    // its place in that thread's sequence
};

// Usable before any constructor has run: the deferred log relies on it.
constinit BoundedQueue<int, 4> staticQueue;

TEST(BoundedQueue, AZeroInitialisedQueueIsEmptyAndWorks) {
    int out = 0;
    EXPECT_TRUE(staticQueue.empty());
    EXPECT_FALSE(staticQueue.pop(out));
    EXPECT_TRUE(staticQueue.push(7));
    ASSERT_TRUE(staticQueue.pop(out));
    EXPECT_EQ(out, 7);
}

TEST(BoundedQueue, KeepsOrderAcrossManyWrapsAndCountsEveryDrop) {
    BoundedQueue<int, 8> queue;
    int next = 0;
    int expected = 0;
    ASSERT_NO_ALLOCATION({
        for (int round = 0; round < 50; ++round) {
            const int pushes = round % 11;  // from empty to over-full
            int accepted = 0;
            for (int i = 0; i < pushes; ++i) accepted += queue.push(next + accepted) ? 1 : 0;
            EXPECT_EQ(accepted, std::min(pushes, 8));
            next += accepted;
            EXPECT_EQ(queue.empty(), accepted == 0);
            int out = -1;
            while (queue.pop(out)) EXPECT_EQ(out, expected++);
            EXPECT_TRUE(queue.empty());
        }
    });
    EXPECT_EQ(expected, next);
    std::size_t expectedDrops = 0;
    for (int round = 0; round < 50; ++round) expectedDrops += round % 11 > 8 ? round % 11 - 8 : 0;
    EXPECT_EQ(queue.droppedCount(), expectedDrops);
}

// Several producers and consumers on a small ring: every accepted item arrives exactly once, and each consumer sees
// each producer's items in the order they were pushed. Run under ThreadSanitizer as well.
TEST(BoundedQueue, ManyProducersAndConsumersLoseNothingAndKeepEachProducersOrder) {
    constexpr int kProducers = 3;
    constexpr int kConsumers = 2;
    constexpr int kItemsEach = 20000;
    BoundedQueue<Tagged, 16> queue;
    std::atomic<int> received{0};
    std::vector<std::array<int, kProducers>> lastSeen(kConsumers);
    std::vector<long long> serialSums(kConsumers, 0);
    std::vector<int> orderFaults(kConsumers, 0);

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p) {
        threads.emplace_back([&queue, p] {
            for (int i = 0; i < kItemsEach;)
                if (queue.push({p, i})) ++i;
        });
    }
    for (int c = 0; c < kConsumers; ++c) {
        lastSeen[c].fill(-1);
        threads.emplace_back([&, c] {
            Tagged item;
            while (received.load() < kProducers * kItemsEach) {
                if (!queue.pop(item)) continue;
                received.fetch_add(1);
                if (item.serial <= lastSeen[c][item.producer]) ++orderFaults[c];
                lastSeen[c][item.producer] = item.serial;
                serialSums[c] += item.serial;
            }
        });
    }
    for (std::thread& t : threads) t.join();

    EXPECT_EQ(received.load(), kProducers * kItemsEach);
    EXPECT_EQ(orderFaults, std::vector<int>(kConsumers, 0));
    EXPECT_EQ(serialSums[0] + serialSums[1], kProducers * (static_cast<long long>(kItemsEach) * (kItemsEach - 1) / 2));
    EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace tmn::test
