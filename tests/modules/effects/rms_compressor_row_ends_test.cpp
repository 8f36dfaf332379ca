#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "engine/chain/named_parameter_table.h"
#include "modules/effects/compressor2.h"
#include "modules/effects/compressor_tube.h"
#include "tests/modules/effects/stomp_fixture.h"
#include "tests/support/output_bound.h"

// The two RMS compressors at the ends of their knobs' rows, as the panel, a mapped controller or a chunk sets them:
// the output stays finite and bounded. Compression 0 is the steepest expansion (a slope of 100), whose lift is held
// within 48 dB and below +48 dB over full scale.
namespace tmn::test {
namespace {

constexpr int kRmsRatioId = 110;
constexpr int kRmsThresholdId = 111;
constexpr int kRmsVolumeId = 113;
constexpr int kRmsAttackId = 206;
constexpr int kRmsReleaseId = 207;
constexpr int kRmsSaturationId = 208;

// One setting of an id to a row end.
struct RowEnd {
    int id;
    float value;
};

// Every id's row ends, one at a time, then every id at its loudest end together.
std::vector<std::vector<RowEnd>> rowEndSettings(std::span<const int> ids) {
    std::vector<std::vector<RowEnd>> settings;
    for (int id : ids) {
        const NamedParameterRow* row = findNamedParameter(id);
        settings.push_back({{id, row->minimum}});
        settings.push_back({{id, row->maximum}});
    }
    settings.push_back({{kRmsRatioId, 0.0f},
                        {kRmsThresholdId, -48.0f},
                        {kRmsVolumeId, 16.0f},
                        {kRmsAttackId, 1.0f},
                        {kRmsReleaseId, 1000.0f},
                        {kRmsSaturationId, 10.0f}});
    return settings;
}

// The peak of a quiet passage, then a full-scale sine, then a drop back to the quiet passage (the gain the full-scale
// part set meets the quiet one); infinity at a sample that is not finite.
template <class Module>
float rowEndPeak(PreparedPedal<Module>& pedal) {
    const float rate = pedal.sampleRate;
    const int part = static_cast<int>(rate / 4.0f);
    std::vector<float> x = sine(440.0f, rate, part, 0.01f);
    const std::vector<float> loud = sine(440.0f, rate, part, 1.0f);
    x.insert(x.end(), loud.begin(), loud.end());
    x.insert(x.end(), x.begin(), x.begin() + part);
    float peak = 0.0f;
    for (float y : pedal.render(x)) {
        if (!std::isfinite(y)) return INFINITY;
        peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

template <class Module>
void expectBoundedAtEveryRowEnd(std::span<const int> ids) {
    for (float rate : {44100.0f, 96000.0f}) {
        for (const std::vector<RowEnd>& setting : rowEndSettings(ids)) {
            PreparedPedal<Module> pedal(rate);
            for (const RowEnd& end : setting) {
                pedal->setParameter(end.id, end.value);
            }
            const float peak = rowEndPeak(pedal);
            EXPECT_TRUE(withinOutputBound(peak))
                << rate << " Hz, id " << setting.front().id << " at " << setting.front().value << " (" << setting.size()
                << " ids): peak " << peak;
        }
    }
}

TEST(RmsCompressorRowEnds, Compressor2StaysBounded) {
    constexpr int ids[] = {kRmsRatioId, kRmsThresholdId, kRmsVolumeId, kRmsAttackId, kRmsReleaseId};
    expectBoundedAtEveryRowEnd<compressor2>(ids);
}

TEST(RmsCompressorRowEnds, CompressorTubeStaysBounded) {
    constexpr int ids[] = {kRmsRatioId, kRmsThresholdId, kRmsVolumeId, kRmsAttackId, kRmsReleaseId, kRmsSaturationId};
    expectBoundedAtEveryRowEnd<compressor_tube>(ids);
}

// Settled output over input of a 1 kHz sine at the level, after a second of it.
double steepestExpansionGainDb(float levelDb, float rate) {
    PreparedPedal<compressor2> pedal(rate);
    pedal->setParameter(kRmsRatioId, 0.0f);
    const float amplitude = std::pow(10.0f, levelDb / 20.0f);
    const int half = static_cast<int>(rate / 2.0f);
    const std::vector<float> out = pedal.render(sine(1000.0f, rate, 3 * half, amplitude));
    const std::span<const float> settled(out.data() + 2 * half, static_cast<std::size_t>(half));
    return 20.0 * std::log10(measureToneWindowed(settled, 1000.0f, rate).magnitude / amplitude);
}

// Threshold -24 dB, compression 0: a level just over the threshold is lifted by the full 48 dB; a level of +6 dB over
// full scale only up to the ceiling of +48 dB; a level under the threshold not at all.
TEST(RmsCompressorRowEnds, TheSteepestExpansionLiftsWithinItsCeiling) {
    const struct {
        float levelDb;
        double liftDb;
    } rows[] = {{-30.0f, 0.0}, {-23.0f, 48.0}, {-6.0f, 48.0}, {6.0f, 42.0}};
    for (float rate : {44100.0f, 96000.0f}) {
        for (const auto& row : rows) {
            EXPECT_NEAR(steepestExpansionGainDb(row.levelDb, rate), row.liftDb, 0.3)
                << rate << " Hz, " << row.levelDb << " dBFS";
        }
    }
}

}  // namespace
}  // namespace tmn::test
