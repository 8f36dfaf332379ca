#include <gtest/gtest.h>

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "dsp/cabinet/miked_speaker.h"
#include "tests/support/lane_values.h"

namespace tmn::test {
namespace {

// A loudspeaker response with biquad and first-order bands, two of them switched off.
SpeakerBands mixedSpeakerBands() {
    SpeakerBands response;
    const GenfilterSettings records[kSpeakerBands] = {
        {90.0f, 0.0f, 0.7f, 0.0f, qwxGenfilter::kHighPass, {}},
        {120.0f, 5.0f, 1.2f, 0.0f, qwxGenfilter::kEqualizer, {}},
        {700.0f, -3.0f, 2.0f, 0.0f, qwxGenfilter::kEqualizer, {}},
        {2500.0f, 6.0f, 1.5f, 0.0f, qwxGenfilter::kEqualizer, {}},
        {4000.0f, 0.0f, 0.7f, 0.0f, qwxGenfilter::kLowPass, {}},
        {300.0f, 3.0f, 1.0f, 0.0f, qwxGenfilter::kLowShelf, {}},
        {6000.0f, -6.0f, 1.0f, 0.0f, qwxGenfilter::kHighShelf, {}},
        {50.0f, 0.0f, 0.7f, 0.0f, qwxGenfilter::kHighPass, {}},
    };
    for (int k = 0; k < kSpeakerBands; ++k) {
        response.records[k] = records[k];
        response.enabled[k] = k != 2 && k != 6;
        response.secondOrder[k] = k % 3 != 1;
    }
    return response;
}

struct MikedSpeakerLanesCase {
    const char* name;
    float rate;
    bool withBands;
    std::int32_t speakerCount;
    std::int32_t micInUse;
    std::int32_t micModel;
    float stressA;
    float stressB;
};

// Loud noise, then a decay into subnormals and silence, then the edges of float.
std::vector<float> mikedSpeakerInput(unsigned seed, float scale) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> x(6000, 0.0f);
    for (std::size_t i = 0; i < 3000; ++i) {
        x[i] = scale * value(generator);
    }
    for (std::size_t i = 3000; i < 3200; ++i) {
        x[i] = 1e-39f * value(generator);
    }
    const float edges[] = {3e38f, -3e38f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (std::size_t k = 0; k < std::size(edges); ++k) {
        x[5800 + 40 * k + seed] = edges[k];
    }
    return x;
}

// Every arrangement of loudspeakers, with and without the microphone, with one to three microphone filters, and with
// the cone distortion bypassed or driven hard.
constexpr MikedSpeakerLanesCase kMikedSpeakerLanesCases[] = {
    {"one speaker, two mic filters", 48000.0f, true, 1, 1, 1, 1.2f, 2.4f},
    {"two speakers, three mic filters", 44100.0f, true, 2, 1, 3, 4.0f, 8.0f},
    {"four speakers, one mic filter", 96000.0f, true, 4, 1, 13, 10.0f, 10.0f},
    {"no microphone", 48000.0f, true, 2, 0, 1, 1.2f, 2.4f},
    {"no bands, distortion bypassed", 48000.0f, false, 4, 1, 17, 0.0f, 0.01f},
};

void prepareMikedSpeakerCase(MikedSpeaker& speaker, const MikedSpeakerLanesCase& c, const SpeakerBands& response) {
    const CabinetSettings cabinet{0.55f, 0.6f, 0.3f, c.speakerCount, {}};
    const MikingSettings mic{0.15f, 0.05f, 0.3f, c.micInUse, c.micModel, {}};
    const SpeakerDistSettings dist{c.stressA, c.stressB, {}};
    speaker.prepare(c.rate, c.withBands ? &response : nullptr, cabinet, mic, dist);
}

// Two speakers prepared alike for one case, and the stereo input both are fed.
struct MikedSpeakerPair {
    MikedSpeakerPair(const MikedSpeakerLanesCase& c, const SpeakerBands& response) {
        prepareMikedSpeakerCase(reference, c, response);
        prepareMikedSpeakerCase(underTest, c, response);
    }

    MikedSpeaker reference;                                       // steps the path known to be right
    MikedSpeaker underTest;                                       // steps the path compared with it
    const std::vector<float> left = mikedSpeakerInput(1, 1.0f);   // left channel
    const std::vector<float> right = mikedSpeakerInput(2, 0.3f);  // right channel
};

// Both channels in the lanes of one register equal the channel steps of an identically prepared speaker to the bit,
// block by block with the owner's flush between blocks.
TEST(MikedSpeakerLanes, BothLanesEqualTheChannelSteps) {
    const SpeakerBands response = mixedSpeakerBands();
    for (const MikedSpeakerLanesCase& c : kMikedSpeakerLanesCases) {
        SCOPED_TRACE(c.name);
        MikedSpeakerPair pair(c, response);
        MikedSpeaker& channelSteps = pair.reference;
        MikedSpeaker& laneSteps = pair.underTest;
        const std::vector<float>& left = pair.left;
        const std::vector<float>& right = pair.right;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const float expectedLeft = channelSteps.processSample(left[i], 0);
            const float expectedRight = channelSteps.processSample(right[i], 1);
            const __m128 y = laneSteps.processStereoLanes(_mm_setr_ps(left[i], right[i], 0.0f, 0.0f));
            ASSERT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(y), expectedLeft) << i;
            ASSERT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(_mm_shuffle_ps(y, y, 0x55)), expectedRight) << i;
            if (i % 64 == 63) {
                channelSteps.flushState();
                laneSteps.flushState();
            }
        }
    }
}

// The stages run over whole blocks give every frame the lane step's result to the bit, whatever the block length
// (one frame, odd lengths, long blocks), with the owner's flush after each block.
TEST(MikedSpeakerLanes, BlockStepsEqualTheFrameSteps) {
    const SpeakerBands response = mixedSpeakerBands();
    const int blockLengths[] = {1, 7, 64, 3, 256, 1000, 13};
    for (const MikedSpeakerLanesCase& c : kMikedSpeakerLanesCases) {
        SCOPED_TRACE(c.name);
        MikedSpeakerPair pair(c, response);
        MikedSpeaker& frameSteps = pair.reference;
        MikedSpeaker& blockSteps = pair.underTest;
        const std::vector<float>& left = pair.left;
        const std::vector<float>& right = pair.right;
        __m128 frames[1000];
        std::size_t start = 0;
        for (int k = 0; start < left.size(); ++k) {
            const std::size_t length =
                std::min<std::size_t>(blockLengths[k % std::size(blockLengths)], left.size() - start);
            for (std::size_t i = 0; i < length; ++i) {
                frames[i] = _mm_setr_ps(left[start + i], right[start + i], 0.0f, 0.0f);
            }
            blockSteps.processStereoBlock(frames, static_cast<int>(length));
            for (std::size_t i = 0; i < length; ++i) {
                const __m128 expected =
                    frameSteps.processStereoLanes(_mm_setr_ps(left[start + i], right[start + i], 0.0f, 0.0f));
                const __m128 y = frames[i];
                ASSERT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(y), _mm_cvtss_f32(expected)) << start + i;
                ASSERT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(_mm_shuffle_ps(y, y, 0x55)),
                             _mm_cvtss_f32(_mm_shuffle_ps(expected, expected, 0x55)))
                    << start + i;
            }
            frameSteps.flushState();
            blockSteps.flushState();
            start += length;
        }
    }
}

}  // namespace
}  // namespace tmn::test
