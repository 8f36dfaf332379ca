/*
 * Tests the deferred log queue. pbLogDeferred and pbLogDeferredValues enqueue rows without
 * allocating, which AllocationGuard checks; rows reach the LogCapture only when drainDeferredLog
 * runs. The queue is process-wide, holds kDeferredLogCapacity entries and counts what it drops.
 * Concurrent producers with a draining thread must lose nothing, and value rows keep a bounded
 * copy of their text.
 */
#include "engine/log/trace_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "engine/log/deferred_values.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

TEST(DeferredLog, RowsAppearInOrderAfterTheDrain) {
    LogCapture log;
    std::thread audio([] {
        AllocationGuard guard;
        // Logging from a thread under an AllocationGuard shows the enqueue path does not allocate.
        for (int i = 0; i < 5; ++i) pbLogDeferred(LogLevel::Warning, "late block %d", i);
        EXPECT_EQ(guard.violations(), 0u);
    });
    audio.join();
    // Nothing is written until the drain, even after the producer thread has finished.
    EXPECT_TRUE(log.rows().empty());
    drainDeferredLog();
    std::vector<std::string> expected = {"late block 0", "late block 1", "late block 2", "late block 3",
                                         "late block 4"};
    EXPECT_EQ(log.texts(), expected);
    EXPECT_EQ(log.rows().at(0).level, LogLevel::Warning);
}

TEST(DeferredLog, AFullQueueDropsAndCountsWithoutBlocking) {
    LogCapture log;
    // Empties rows left by earlier tests so the full capacity is free for this one.
    drainDeferredLog();
    // The dropped count is cumulative across the process, so the test checks only its growth.
    std::size_t droppedBefore = droppedDeferredLogEntries();
    std::size_t accepted = 0;
    {
        AllocationGuard guard;
        for (std::size_t i = 0; i < kDeferredLogCapacity + 10; ++i) {
            // pbLogDeferred reports whether the entry was accepted; the last 10 of
            // kDeferredLogCapacity + 10 are refused.
            accepted += pbLogDeferred(LogLevel::Verbose, "entry %d", static_cast<int>(i)) ? 1 : 0;
        }
        EXPECT_EQ(guard.violations(), 0u);
    }
    EXPECT_EQ(accepted, kDeferredLogCapacity);
    EXPECT_EQ(droppedDeferredLogEntries() - droppedBefore, 10u);
    drainDeferredLog();
    std::vector<std::string> texts = log.texts();
    ASSERT_EQ(texts.size(), kDeferredLogCapacity);
    EXPECT_EQ(texts.front(), "entry 0");
    // The oldest entries are kept and the newest dropped: the first row is entry 0 and the last is
    // entry kDeferredLogCapacity - 1.
    EXPECT_EQ(texts.back(), "entry " + std::to_string(kDeferredLogCapacity - 1));
}

TEST(DeferredLog, ManyProducersWhileDraining) {
    LogCapture log;
    std::atomic<bool> done{false};
    std::thread drainer([&] {
        while (!done) drainDeferredLog();
    });
    std::vector<std::thread> producers;
    for (int p = 0; p < 3; ++p) {
        producers.emplace_back([] {
            for (int i = 0; i < 200; ++i) pbLogDeferred(LogLevel::Verbose, "n %d", i);
        });
    }
    for (std::thread& t : producers) t.join();
    done = true;
    drainer.join();
    drainDeferredLog();
    // 3 producers × 200 entries = 600 rows; the final drain picks up whatever was queued after the
    // drainer thread stopped.
    EXPECT_EQ(log.rows().size(), 600u);
}

// Rows with several values keep their types and a copy of their text, which the caller may reuse at once.
TEST(DeferredLog, RowsWithSeveralValuesAndABoundedTextCopy) {
    LogCapture log;
    drainDeferredLog();
    const std::string longText(100, 'w');
    // The variable is expected to be unset, so missing is null and its %s prints as empty
    // brackets.
    const char* missing = std::getenv("TMN_DEFERRED_LOG_TEST_UNSET");
    {
        AllocationGuard guard;
        char asked[] = "sizeWindow";
        // The float is promoted and printed with %f: 44100.0f gives "44100.000000".
        EXPECT_TRUE(pbLogDeferredValues(LogLevel::Status, "From %f to %f returns %d", 44100.0f, 48000.0, -3));
        EXPECT_TRUE(pbLogDeferredValues(LogLevel::Status, "can do: %s", asked));
        // Changing the buffer after the call does not change the row, which still reads
        // "sizeWindow", so the text was copied when it was queued.
        asked[0] = 'X';
        // The 100-character text comes out cut to kDeferredTextBytes - 1 characters between its
        // neighbours.
        EXPECT_TRUE(pbLogDeferredValues(LogLevel::Verbose, "0x%x, %s, %d", 0x90, longText.c_str(), 7));
        EXPECT_TRUE(pbLogDeferredValues(LogLevel::Verbose, "null text [%s]", missing));
        EXPECT_EQ(guard.violations(), 0u);
    }
    drainDeferredLog();
    const std::vector<std::string> expected = {"From 44100.000000 to 48000.000000 returns -3", "can do: sizeWindow",
                                               "0x90, " + std::string(kDeferredTextBytes - 1, 'w') + ", 7",
                                               "null text []"};
    EXPECT_EQ(log.texts(), expected);
    EXPECT_EQ(log.rows().at(0).level, LogLevel::Status);
}

}  // namespace
}  // namespace tmn::test
