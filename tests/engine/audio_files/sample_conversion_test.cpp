/*
 * Pins down the sample-format conversions byte by byte. Each numbered sample kind is read into
 * float, written from float with clipping and dither, swapped per width, and copied when both
 * kinds match. Every conversion goes through convertSamples with a qwxDitherSamples built from a
 * source and a destination kind. bytesOf and reversed build the expected byte images in host order
 * and in the opposite order. The dither keeps error feedback per channel across calls, so the
 * fixture and several loops call resetDitherErrorFeedback before any result that must come from a
 * clean state.
 */
#include "engine/audio_files/sample_conversion.h"

#include "tests/engine/audio_files/sample_scales.h"
#include "tests/support/allocation_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tmn::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Returns the object representation of value in host byte order; reversed() of it gives the image
// that the byte-swapped kinds expect.
template <typename T>
Bytes bytesOf(T value) {
    Bytes bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

Bytes reversed(Bytes bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// Reads one mono sample of the given kind into float. No case expects -99, so a conversion that
// fails or writes nothing also shows up as a mismatch in the caller.
float toFloat(int32_t kind, const Bytes& sample) {
    float out = -99.0f;
    EXPECT_TRUE(convertSamples(&out, sample.data(), 1, 1, qwxDitherSamples(kind, sample_kind::kFloat32)));
    return out;
}

// Writes x to every channel of one frame and keeps only the first channel's bytes, and the 0xEE
// fill exposes any byte left unwritten. Because the error feedback is shared, two calls with the
// same x can differ unless it is reset between them.
Bytes fromFloat(int32_t kind, float x, int channels = 1) {
    const std::vector<float> in(static_cast<size_t>(channels), x);
    Bytes out(static_cast<size_t>(sampleKindBytes(kind) * channels), 0xEE);
    EXPECT_TRUE(convertSamples(out.data(), in.data(), channels, 1, qwxDitherSamples(sample_kind::kFloat32, kind)));
    out.resize(static_cast<size_t>(sampleKindBytes(kind)));
    return out;
}

class SampleConversion : public ::testing::Test {
protected:
    void SetUp() override { resetDitherErrorFeedback(); }
};

TEST(SampleKindBytes, WidthOfEveryKind) {
    // Expected byte widths, indexed by kind 0 to 21; the kind -3, below the table, is expected to
    // report one byte.
    const std::array<int, 22> expected{1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 8, 8, 1};
    for (int kind = 0; kind <= 21; ++kind)
        EXPECT_EQ(sampleKindBytes(kind), expected[static_cast<size_t>(kind)]) << kind;
    EXPECT_EQ(sampleKindBytes(-3), 1);
}

struct ToFloatCase {
    int32_t kind;
    Bytes sample;
    float expected;
};

TEST_F(SampleConversion, EveryKindToFloat) {
    // Worked readings: kind 1 is (u - 127) / 128, so 0 gives -0.9921875, and kind 2 divides a
    // signed byte by 128, so 0x80 gives -1. With kScale16, 32767 reads as exactly 1. The 24-bit
    // kinds put their three bytes in the top of a 32-bit word before applying kScale32, so kind 9
    // {0x01, 0x00, 0x00} is 0x000100 << 8 = 256. Float kinds 15 and 16 are divided by 8388608.
    const ToFloatCase cases[] = {
        {1, {127}, 0.0f},
        {1, {255}, 1.0f},
        {1, {0}, -0.9921875f},
        {2, {0x80}, -1.0f},
        {2, {0x7F}, 0.9921875f},
        {3, bytesOf<int16_t>(32767), 1.0f},
        {3, bytesOf<int16_t>(-32768), -32768.0f * kScale16},
        {4, reversed(bytesOf<int16_t>(16384)), 16384.0f * kScale16},
        {5, {0x00, 0x00, 0x80}, -2147483648.0f * kScale32},
        {6, {0x7F, 0xFF, 0xF0}, static_cast<float>(0x7FFFF000) * kScale32},
        {7, {0xC0, 0xFF, 0x7F}, static_cast<float>(0x7FFFC000) * kScale32},
        {8, {0x00, 0x01, 0x02}, 66048.0f * kScale32},
        {9, {0x01, 0x00, 0x00}, 256.0f * kScale32},
        {9, {0xFF, 0xFF, 0xFF}, -256.0f * kScale32},
        {10, {0x7F, 0xFF, 0xFF}, static_cast<float>(0x7FFFFF00) * kScale32},
        {11, bytesOf<int32_t>(2147418112), 1.0f},
        {11, bytesOf<int32_t>(-2147483647 - 1), -2147483648.0f * kScale32},
        {12, reversed(bytesOf<int32_t>(-1073709056)), -0.5f},
        {13, bytesOf(0.375f), 0.375f},
        {14, reversed(bytesOf(-0.625f)), -0.625f},
        {15, bytesOf(8388608.0f), 1.0f},
        {16, reversed(bytesOf(-4194304.0f)), -0.5f},
        {17, bytesOf(32767.0f), 1.0f},
        {18, reversed(bytesOf(16383.5f)), 16383.5f * kScale16},
        {19, bytesOf(0.1), 0.1f},
        {20, reversed(bytesOf(-1.0 / 3.0)), static_cast<float>(-1.0 / 3.0)},
    };
    for (const ToFloatCase& c : cases) EXPECT_EQ(toFloat(c.kind, c.sample), c.expected) << "kind " << c.kind;
}

struct FromFloatCase {
    int32_t kind;
    float x;
    Bytes expected;
};

TEST_F(SampleConversion, FloatToEveryKindWithClipping) {
    // Worked writings: kind 1 is x * 128 + 127, clipped, so -0.5 gives 63 and 3.0 gives 255. Kind
    // 2 clips at +-127, so -1 gives 0x81, and kind 3 clips at +-32766. Kind 11 clips at
    // +-2125943951, so 0.99 and 1.0 give the same word. The 24-bit kinds keep the top three bytes
    // of that word: 0x7EB7548F gives {0x54, 0xB7, 0x7E} for kind 5 and the reverse for kind 10.
    const FromFloatCase cases[] = {
        {1, 0.0f, {127}},
        {1, 1.0f, {255}},
        {1, 3.0f, {255}},
        {1, -1.0f, {0}},
        {1, -0.5f, {63}},
        {2, 1.0f, {127}},
        {2, -1.0f, {0x81}},
        {2, 0.5f, {64}},
        {3, 1.0f, bytesOf<int16_t>(32766)},
        {3, -1.0f, bytesOf<int16_t>(-32766)},
        {3, 0.5f, bytesOf<int16_t>(16383)},
        {4, -0.5f, reversed(bytesOf<int16_t>(-16383))},
        {5, 1.0f, {0x54, 0xB7, 0x7E}},
        {6, -1.0f, {0x81, 0x48, 0xAB}},
        {7, 0.5f, {0x80, 0xFF, 0x3F}},
        {8, 0.5f, {0x3F, 0xFF, 0x80}},
        {9, -0.5f, {0x80, 0x00, 0xC0}},
        {10, 2.0f, {0x7E, 0xB7, 0x54}},
        {11, 1.0f, bytesOf<int32_t>(2125943951)},
        {11, 0.99f, bytesOf<int32_t>(2125943951)},
        {11, -7.0f, bytesOf<int32_t>(-2125943951)},
        {11, 0.5f, bytesOf<int32_t>(1073709056)},
        {12, 0.5f, reversed(bytesOf<int32_t>(1073709056))},
        {15, 1.0f, bytesOf(8388608.0f)},
        {16, -0.5f, reversed(bytesOf(-4194304.0f))},
        {17, 1.0f, bytesOf(32767.0f)},
        {18, 2.0f, reversed(bytesOf(65534.0f))},
        {19, 0.1f, bytesOf(static_cast<double>(0.1f))},
        {20, -0.25f, reversed(bytesOf(-0.25))},
    };
    for (const FromFloatCase& c : cases) {
        // Each case starts from zero error feedback; otherwise a fraction left over from an
        // earlier case could move this result by one step.
        resetDitherErrorFeedback();
        EXPECT_EQ(fromFloat(c.kind, c.x), c.expected) << "kind " << c.kind << " x " << c.x;
    }
}

// A swapped-float destination, kind 0 and kind 21 are each expected to make convertSamples return
// false. The direct fromFloat calls get a null destination, so only a refusal lets them pass.
TEST_F(SampleConversion, FloatDestinationsAreRefusedByTheIntegerPath) {
    const float x = 0.5f;
    float out = 0.0f;
    EXPECT_FALSE(convertSamples(&out, &x, 1, 1, qwxDitherSamples(sample_kind::kFloat32, sample_kind::kFloat32Swapped)));
    EXPECT_FALSE(convertSamples(&out, &x, 1, 1, qwxDitherSamples(sample_kind::kInt16, sample_kind::kFloat32Swapped)));
    EXPECT_FALSE(convertSamples(&out, &x, 1, 1, qwxDitherSamples(sample_kind::kFloat32, 21)));
    EXPECT_FALSE(convertSamples(&out, &x, 1, 1, qwxDitherSamples(0, sample_kind::kFloat32)));
    EXPECT_FALSE(qwxDitherSamples(sample_kind::kFloat32, sample_kind::kFloat32).fromFloat(1, &x, nullptr, 1));
    EXPECT_FALSE(qwxDitherSamples(sample_kind::kFloat32, sample_kind::kInt16).fromFloat(25, &x, nullptr, 1));
}

TEST_F(SampleConversion, SixteenBitFullScaleValues) {
    EXPECT_EQ(toFloat(3, bytesOf<int16_t>(32767)), 1.0f);
    EXPECT_NEAR(toFloat(3, bytesOf<int16_t>(-32768)), -1.00003, 1e-6);
    EXPECT_EQ(fromFloat(11, 1.0f), bytesOf<int32_t>(2125943951));
}

// A quarter of the 16-bit scale is 32767 * 0.25 = 8191.75. The error feedback carries the dropped
// fraction forward instead of always giving 8191, so each run of four outputs averages exactly
// 8191.75.
TEST_F(SampleConversion, DitherOfAConstantQuarter) {
    std::vector<float> in(8, 0.25f);
    std::vector<int16_t> out(in.size());
    ASSERT_TRUE(
        convertSamples(out.data(), in.data(), 1, 8, qwxDitherSamples(sample_kind::kFloat32, sample_kind::kInt16)));
    EXPECT_EQ(out, (std::vector<int16_t>{8191, 8192, 8192, 8192, 8191, 8192, 8192, 8192}));
    EXPECT_DOUBLE_EQ((out[0] + out[1] + out[2] + out[3]) / 4.0, 8191.75);
}

// Five separate one-frame calls give the same sequence as one eight-sample call, so the feedback
// outlives each call. Channel 1 is fed zero and stays at zero, so the fraction carried on channel
// 0 does not leak into it.
TEST_F(SampleConversion, DitherCarriesOverBetweenCallsPerChannel) {
    const std::array<float, 2> frame{0.25f, 0.0f};
    std::array<int16_t, 2> out{};
    const qwxDitherSamples toInt16(sample_kind::kFloat32, sample_kind::kInt16);
    std::vector<int16_t> left;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(convertSamples(out.data(), frame.data(), 2, 1, toInt16));
        left.push_back(out[0]);
        EXPECT_EQ(out[1], 0);
    }
    EXPECT_EQ(left, (std::vector<int16_t>{8191, 8192, 8192, 8192, 8191}));
}

// Kind 10 holds the same 24-bit values as kind 9 with each sample's bytes reversed, so both reads
// must agree. The first sample, {0x12, 0x34, 0x96}, is the word 0x96341200, which is negative
// after the signed cast.
TEST_F(SampleConversion, BigEndianTwentyFourBitConvertsLikeNative) {
    const Bytes native{0x12, 0x34, 0x96, 0x00, 0x80, 0x7F};
    const Bytes swapped{0x96, 0x34, 0x12, 0x7F, 0x80, 0x00};
    std::array<float, 2> a{}, b{};
    ASSERT_TRUE(convertSamples(a.data(), native.data(), 2, 1, qwxDitherSamples(9, 13)));
    ASSERT_TRUE(convertSamples(b.data(), swapped.data(), 2, 1, qwxDitherSamples(10, 13)));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0], static_cast<float>(static_cast<int32_t>(0x96341200u)) * kScale32);
}

TEST_F(SampleConversion, BlocksOf128ContinueAcrossTheBuffer) {
    // 300 frames of two channels: blocks of 128, 128 and 44 frames must give every sample its own value.
    constexpr int kFrames = 300;
    std::vector<int16_t> in(kFrames * 2);
    // Sample i is i * 37 - 11000, running from -11000 to 11163, so every value differs and fits in
    // int16. A block that read or wrote at the wrong offset would fail the exact comparison below.
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<int16_t>(static_cast<int>(i) * 37 - 11000);
    std::vector<float> out(in.size(), -9.0f);
    ASSERT_TRUE(convertSamples(out.data(), in.data(), 2, kFrames, qwxDitherSamples(3, 13)));
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], static_cast<float>(in[i]) * kScale16) << i;
}

TEST_F(SampleConversion, EqualKindsCopy) {
    const std::vector<uint8_t> in{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint8_t> out(in.size());
    ASSERT_TRUE(convertSamples(out.data(), in.data(), 2, 2, qwxDitherSamples(9, 9)));
    EXPECT_EQ(out, in);
    EXPECT_TRUE(convertSamples(out.data(), out.data(), 2, 2, qwxDitherSamples(9, 9)));
    EXPECT_EQ(out, in);
}

// Channel counts 0, -1 and 25 are refused for both the float-to-16-bit and the float-to-float
// pair, and the output stays all 7. 24 channels pass, the largest count the error feedback is
// expected to hold, and a negative frame count is refused.
TEST_F(SampleConversion, ChannelCountsOutsideTheErrorFeedbackAreRefused) {
    std::vector<float> in(25 * 4, 0.5f);
    std::vector<int16_t> out(in.size(), 7);
    for (int channels : {0, -1, 25}) {
        EXPECT_FALSE(convertSamples(out.data(), in.data(), channels, 4, qwxDitherSamples(13, 3))) << channels;
        EXPECT_FALSE(convertSamples(out.data(), in.data(), channels, 4, qwxDitherSamples(13, 13))) << channels;
    }
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 7; }));
    EXPECT_TRUE(convertSamples(out.data(), in.data(), 24, 4, qwxDitherSamples(13, 3)));
    EXPECT_FALSE(convertSamples(out.data(), in.data(), 1, -1, qwxDitherSamples(13, 3)));
}

// NaN writes the zero of each kind, which for the unsigned kind 1 is 127. The infinities write the
// same clip limits as large finite values do, such as 32766 for kind 3.
TEST_F(SampleConversion, NonFiniteInputsGiveZeroOrTheLimitsAndLeaveTheChannelClean) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int32_t kind;
        float x;
        Bytes expected;
    };
    const Case cases[] = {
        {1, kNaN, {127}},
        {1, kInf, {255}},
        {1, -kInf, {0}},
        {2, kNaN, {0}},
        {2, kInf, {127}},
        {2, -kInf, {0x81}},
        {3, kNaN, bytesOf<int16_t>(0)},
        {3, kInf, bytesOf<int16_t>(32766)},
        {3, -kInf, bytesOf<int16_t>(-32766)},
        {9, kNaN, {0, 0, 0}},
        {9, kInf, {0x54, 0xB7, 0x7E}},
        {11, kNaN, bytesOf<int32_t>(0)},
        {11, -kInf, bytesOf<int32_t>(-2125943951)},
    };
    for (const Case& c : cases) {
        resetDitherErrorFeedback();
        EXPECT_EQ(fromFloat(c.kind, c.x), c.expected) << "kind " << c.kind << " x " << c.x;
        // The next conversion on the channel behaves as from a clean state.
        EXPECT_EQ(fromFloat(3, 0.5f), bytesOf<int16_t>(16383)) << "after kind " << c.kind << " x " << c.x;
        EXPECT_EQ(fromFloat(3, 0.0f), bytesOf<int16_t>(0)) << "after kind " << c.kind << " x " << c.x;
    }
}

TEST_F(SampleConversion, TwentyFourBitRoundTripWithinOneStepInsideTheClip) {
    // The reading constant is the float nearest 1/2147418112 and writing truncates, so about half of the values come
    // back one step lower; none is further off.
    const qwxDitherSamples read(9, 13), write(13, 9);
    // 8304468 << 8 is 2125943808, just inside the 2125943951 clip, so no tested value is clipped;
    // the step of 331 keeps the loop short while still crossing zero.
    for (int32_t v = -8304468; v <= 8304468; v += 331) {
        const Bytes in{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
        float x = 0.0f;
        Bytes out(3);
        ASSERT_TRUE(convertSamples(&x, in.data(), 1, 1, read));
        ASSERT_TRUE(convertSamples(out.data(), &x, 1, 1, write));
        // Puts the three little-endian bytes into the top of a 32-bit word, then shifts right by 8
        // so the arithmetic shift sign-extends back to the 24-bit value.
        const auto word = (uint32_t{out[2]} << 24) | (uint32_t{out[1]} << 16) | (uint32_t{out[0]} << 8);
        const int32_t back = static_cast<int32_t>(word) >> 8;
        ASSERT_TRUE(back == v || back == v - 1) << v << " came back as " << back;
    }
}

// Float keeps 24 significant bits, so a round trip may move a 32-bit value by up to |in| * 2^-23,
// and the test allows 16 more. For in = 2000000000 that allows about 238 + 16 = 254.
TEST_F(SampleConversion, ThirtyTwoBitRoundTripWithinTheClipKeepsFloatResolution) {
    const qwxDitherSamples read(11, 13), write(13, 11);
    for (int64_t v = -2125943951; v <= 2125943951; v += 1000003) {
        const auto in = static_cast<int32_t>(v);
        float x = 0.0f;
        int32_t back = 0;
        ASSERT_TRUE(convertSamples(&x, &in, 1, 1, read));
        ASSERT_TRUE(convertSamples(&back, &x, 1, 1, write));
        ASSERT_LE(std::abs(static_cast<double>(back) - static_cast<double>(in)),
                  std::abs(static_cast<double>(in)) * 0x1p-23 + 16.0)
            << in;
    }
}

TEST_F(SampleConversion, SixteenBitRoundTripWithinOneUnderTheDither) {
    std::vector<int16_t> in;
    for (int v = -32766; v <= 32766; v += 7) in.push_back(static_cast<int16_t>(v));
    std::vector<float> floats(in.size());
    std::vector<int16_t> back(in.size());
    ASSERT_TRUE(convertSamples(floats.data(), in.data(), 1, static_cast<int64_t>(in.size()), qwxDitherSamples(3, 13)));
    ASSERT_TRUE(
        convertSamples(back.data(), floats.data(), 1, static_cast<int64_t>(in.size()), qwxDitherSamples(13, 3)));
    for (size_t i = 0; i < in.size(); ++i) ASSERT_LE(std::abs(back[i] - in[i]), 1) << in[i];
}

TEST(SwapSampleBytes, ReversesEachSampleByWidth) {
    struct Case {
        int32_t kind;
        Bytes in;
        Bytes out;
    };
    const Case cases[] = {
        {1, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {3, {1, 2, 3, 4}, {2, 1, 4, 3}},
        {9, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
        {11, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 3, 2, 1, 8, 7, 6, 5}},
        {19,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {8, 7, 6, 5, 4, 3, 2, 1, 16, 15, 14, 13, 12, 11, 10, 9}},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.in;
        // The count passed is the number of samples, the buffer size divided by the kind's width.
        // A one-byte kind stays as it is, and an 8-byte kind reverses each group of eight.
        swapSampleBytes(bytes.data(), 1, c.kind, static_cast<int32_t>(c.in.size()) / sampleKindBytes(c.kind));
        EXPECT_EQ(bytes, c.out) << "kind " << c.kind;
    }
}

// Converts 24 channels by 300 frames, the most channels accepted and three 128-frame blocks, from
// float to kind 10, and requires the whole call to stay off the heap.
TEST_F(SampleConversion, ConversionAllocatesNothing) {
    std::vector<float> in(24 * 300, 0.3f);
    std::vector<uint8_t> out(24 * 300 * 3);
    bool ok = false;
    ASSERT_NO_ALLOCATION(ok = convertSamples(out.data(), in.data(), 24, 300, qwxDitherSamples(13, 10)));
    EXPECT_TRUE(ok);
}

}  // namespace
}  // namespace tmn::test
