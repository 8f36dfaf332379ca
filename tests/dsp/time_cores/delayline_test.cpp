/*
 * Checks a delay line with a circular buffer, separate read and write positions, and a reserve
 * that lets later resizes avoid allocation. resize takes the magnitude of its argument and
 * allocates at least four floats. setDelay clamps to between one and the size and keeps the
 * content. A line of size zero passes its input straight through. resize with a reallocation flag
 * reports whether the new size fitted in place, was clamped to the capacity, or reallocated. After
 * a resize the line is cleared and its delay equals the new size.
 */
#include "dsp/time_cores/delayline.h"

#include "tests/support/allocation_guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace tmn::test {
namespace {

// Index of the first nonzero output after an impulse at sample 0.
int measuredDelay(qwxDelayline& line, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (line.process(i == 0 ? 1.0f : 0.0f) != 0.0f) return i;
    }
    // −1 means no nonzero output came within the limit.
    return -1;
}

TEST(Delayline, ResizeTakesTheMagnitudeAndKeepsFourFloatsAtLeast) {
    struct Case {
        int requested;
        int size;
        size_t allocated;
    };
    // −100 gives size 100; sizes below four still get a four-float buffer.
    const Case cases[] = {{-100, 100, 100}, {2, 2, 4}, {0, 0, 4}, {1, 1, 4}, {4410, 4410, 4410}};
    for (const Case& c : cases) {
        qwxDelayline line(c.requested);
        EXPECT_EQ(line.size(), c.size) << c.requested;
        EXPECT_EQ(line.contents().size(), c.allocated) << c.requested;
        EXPECT_EQ(line.readPosition(), 0);
        EXPECT_EQ(line.writePosition(), 0);
    }
}

TEST(Delayline, SetDelayClampsToOneToSize) {
    struct Case {
        int size;
        int delay;
        int samples;
    };
    const Case cases[] = {
        {100, 0, 1},  {100, 1, 1}, {100, 37, 37}, {100, 100, 100}, {100, 105, 100},
        {100, -7, 1}, {2, 0, 1},   {2, 2, 2},     {2, 9, 2},       {1, 0, 1},
    };
    for (const Case& c : cases) {
        qwxDelayline line(c.size);
        // Thirteen samples first move the positions off zero, so the clamp is tested in the middle
        // of the buffer.
        for (int i = 0; i < 13; ++i) line.process(0.0f);
        line.setDelay(c.delay);
        EXPECT_EQ(measuredDelay(line, 3 * c.size + 3), c.samples) << c.size << " / " << c.delay;
    }
}

TEST(Delayline, EmptyLinePassesItsInputAndIgnoresSetDelay) {
    qwxDelayline line;
    // On an empty line setDelay leaves the read position at zero, and process returns its input.
    line.setDelay(5);
    EXPECT_EQ(line.readPosition(), 0);
    EXPECT_EQ(line.process(0.5f), 0.5f);
    line.resize(0);
    line.setDelay(0);
    EXPECT_EQ(line.process(-0.25f), -0.25f);
}

TEST(Delayline, SetDelayKeepsTheContent) {
    qwxDelayline line(8);
    line.setDelay(4);
    for (int i = 1; i <= 8; ++i) line.process(static_cast<float>(i));
    // Moving the delay from 4 to 2 rereads stored samples: the next output is 7, written two
    // samples before it.
    line.setDelay(2);
    EXPECT_EQ(line.process(0.0f), 7.0f);
}

TEST(Delayline, ReadRecentGoesBackwardsFromTheReadPosition) {
    qwxDelayline line(4);
    line.setDelay(4);
    for (int i = 1; i <= 6; ++i) line.process(static_cast<float>(i));
    // Content by position: 5 6 3 4; read and write both at 2.
    float out[8] = {};
    int count = 8;
    // Eight are requested but only four are held, so count is cut to 4. Values run back from
    // position 2: 3, then 6 and 5, then 4 after wrapping.
    EXPECT_TRUE(line.readRecent(out, count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{3, 6, 5, 4}));
    int none = 3;
    qwxDelayline empty;
    EXPECT_TRUE(empty.readRecent(out, none));
    EXPECT_EQ(none, 0);
}

TEST(Delayline, ProcessingDoesNotAllocate) {
    qwxDelayline line(1000);
    line.setDelay(333);
    float sum = 0.0f;
    ASSERT_NO_ALLOCATION(for (int i = 0; i < 5000; ++i) sum += line.process(1.0f));
    // The first 333 outputs are zero, so 5000 ones sum to 5000 − 333.
    EXPECT_EQ(sum, 5000.0f - 333.0f);
}

// The reserved capacity: a resize within it allocates nothing; beyond it the line reallocates only when allowed.
TEST(Delayline, ResizesWithinTheReserveAllocateNothing) {
    qwxDelayline line(100);
    line.reserve(1000);
    EXPECT_GE(line.capacity(), 1000);
    EXPECT_EQ(line.size(), 100) << "reserve keeps the size";
    for (int size : {1000, 3, 0, -640, 999}) {
        qwxDelayline::Resized outcome{};
        ASSERT_NO_ALLOCATION(outcome = line.resize(size, false));
        // Every size within the 1000-float reserve resizes in place, including zero and the
        // magnitude of −640.
        EXPECT_EQ(outcome, qwxDelayline::Resized::InPlace) << size;
        EXPECT_EQ(line.size(), size < 0 ? -size : size);
        EXPECT_EQ(measuredDelay(line, 2000), line.size()) << "cleared, at its new size (0 passes through)";
    }
}

TEST(Delayline, GrowingBeyondTheReserve) {
    const struct {
        bool mayReallocate;
        qwxDelayline::Resized outcome;
        int size;
    } rows[] = {{false, qwxDelayline::Resized::Clamped, 512}, {true, qwxDelayline::Resized::Reallocated, 5000}};
    for (const auto& row : rows) {
        qwxDelayline line;
        line.reserve(512);
        line.resize(10);
        qwxDelayline::Resized outcome{};
        if (!row.mayReallocate) {
            // Without permission, growth past the 512 reserve is clamped to 512 and allocates
            // nothing; with permission the line reallocates to 5000.
            ASSERT_NO_ALLOCATION(outcome = line.resize(5000, false));
        } else {
            outcome = line.resize(5000, true);
        }
        EXPECT_EQ(outcome, row.outcome);
        EXPECT_EQ(line.size(), row.size);
        EXPECT_GE(line.capacity(), row.size);
        EXPECT_EQ(measuredDelay(line, 6000), row.size);
    }
    qwxDelayline never;
    qwxDelayline::Resized outcome{};
    // A line with no reserve cannot grow without permission, so it stays at size zero and passes
    // its input through.
    ASSERT_NO_ALLOCATION(outcome = never.resize(64, false));
    EXPECT_EQ(outcome, qwxDelayline::Resized::Clamped);
    EXPECT_EQ(never.size(), 0) << "no capacity: a pass-through line";
    EXPECT_EQ(never.process(0.25f), 0.25f);
}

}  // namespace
}  // namespace tmn::test
