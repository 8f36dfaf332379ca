/*
 * Tests qwxMovingMaximum, a sliding-window peak of input magnitudes. It is checked against a
 * brute-force reference that rescans its window, over several window lengths and over signals with
 * ties, ramps and NaN. Further cases pin down how long a peak is held, how magnitudes pass through
 * with no window, that resize clears the window, and that processing allocates nothing.
 */
#include "dsp/time_cores/moving_maximum.h"

#include "tests/support/allocation_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tmn::test {
namespace {

// The rescanning peak follower the queue replaces: rescans the whole window when its maximum is overwritten.
class RescanningMaximum {
public:
    // The window starts all zero, so until it fills the output is the largest magnitude seen so
    // far.
    explicit RescanningMaximum(int n) : window(static_cast<size_t>(n), 0.0f) {}

    // Each call stores |x| at the ring position, and a value at least as large as the maximum
    // takes over. Otherwise, only when the overwritten slot held the maximum is the whole window
    // rescanned. On a tie, the last matching slot in scan order wins.
    float processSample(float x) {
        const float v = std::fabs(x);
        window[position] = v;
        // A NaN magnitude fails every comparison, so it never becomes the maximum and the rescan
        // skips it.
        if (v >= maximum) {
            maximum = v;
            index = static_cast<int>(position);
        } else if (static_cast<int>(position) == index) {
            maximum = 0.0f;
            index = 0;
            for (size_t i = 0; i < window.size(); ++i) {
                if (window[i] >= maximum) {
                    maximum = window[i];
                    index = static_cast<int>(i);
                }
            }
        }
        position = position + 1 == window.size() ? 0 : position + 1;
        return maximum;
    }

private:
    std::vector<float> window;
    size_t position = 0;
    float maximum = 0.0f;
    // -1 matches no position. If no maximum is ever taken (all-NaN input), no rescan happens and
    // the result stays 0.
    int index = -1;
};

struct Signal {
    std::string name;
    std::function<float(int)> sample;
};

std::vector<Signal> signals() {
    // The noise is drawn once from a fixed seed so both followers see identical samples, and the
    // shared vector keeps copies of the lambda cheap. Its 4000 values cover the 4000-sample loop.
    auto noise = std::make_shared<std::vector<float>>();
    std::mt19937 engine(1234);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (int i = 0; i < 4000; ++i) noise->push_back(uniform(engine));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {"random", [noise](int i) { return (*noise)[static_cast<size_t>(i)]; }},
        {"rising ramp", [](int i) { return 0.001f * static_cast<float>(i); }},
        {"falling ramp", [](int i) { return 4.0f - 0.001f * static_cast<float>(i); }},
        {"decaying sine", [](int i) { return std::exp(-0.002f * i) * std::sin(0.05f * i); }},
        {"constant", [](int) { return -0.5f; }},
        {"repeated equal peaks", [](int i) { return i % 3 == 0 ? 0.75f : (i % 7 == 0 ? -0.75f : 0.1f); }},
        {"nan bursts", [nan](int i) { return i % 5 == 0 ? nan : (i % 11 == 0 ? 1.0f : 0.01f * (i % 13)); }},
        {"all nan", [nan](int) { return nan; }},
    };
}

TEST(MovingMaximum, SameOutputsAsTheRescanningFollower) {
    // Window 1 must return each magnitude as it arrives; window 441 forces many expiries and
    // rescans.
    for (int n : {1, 2, 4, 441}) {
        for (const Signal& signal : signals()) {
            qwxMovingMaximum queue;
            queue.resize(n);
            RescanningMaximum reference(n);
            for (int i = 0; i < 4000; ++i) {
                const float x = signal.sample(i);
                const float expected = reference.processSample(x);
                const float got = queue.processSample(x);
                ASSERT_EQ(got, expected) << signal.name << ", N " << n << ", sample " << i;
            }
        }
    }
}

TEST(MovingMaximum, FourSampleWindowHoldsAPeakForFourSamples) {
    qwxMovingMaximum maximum;
    maximum.resize(4);
    const float input[] = {1, 0, 0, 0, 0};
    // The window holds the current sample and the three before it, so the 1 at sample 0 is still
    // seen at sample 3 and gone at sample 4.
    const float expected[] = {1, 1, 1, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(maximum.processSample(input[i]), expected[i]) << i;
}

TEST(MovingMaximum, WithoutAWindowItReturnsTheMagnitude) {
    // Lengths -1 and 0 both leave an empty window, as does a default-constructed follower; each
    // then returns |x| as it is.
    for (int n : {-1, 0}) {
        qwxMovingMaximum maximum;
        maximum.resize(n);
        EXPECT_EQ(maximum.length(), 0);
        EXPECT_EQ(maximum.processSample(-0.25f), 0.25f);
        EXPECT_EQ(maximum.processSample(0.5f), 0.5f);
    }
    qwxMovingMaximum fresh;
    EXPECT_EQ(fresh.processSample(-2.0f), 2.0f);
}

TEST(MovingMaximum, ResizeClearsTheWindow) {
    qwxMovingMaximum maximum;
    maximum.resize(8);
    maximum.processSample(3.0f);
    maximum.resize(8);
    EXPECT_EQ(maximum.maximum(), 0.0f);
    EXPECT_EQ(maximum.processSample(0.125f), 0.125f);
}

TEST(MovingMaximum, ProcessingDoesNotAllocate) {
    qwxMovingMaximum maximum;
    maximum.resize(4410);
    float last = 0.0f;
    // The ramp's magnitude falls from 1 until i = 10000, so the held peak leaves the window almost
    // every sample. It then rises again as the sign flips, ending near 0.9999.
    ASSERT_NO_ALLOCATION(for (int i = 0; i < 20000; ++i) last = maximum.processSample(1.0f - 1e-4f * i));
    EXPECT_GT(last, 0.0f);
}

}  // namespace
}  // namespace tmn::test
