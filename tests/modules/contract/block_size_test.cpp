#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/modules/contract/contract_cases.h"
#include "tests/modules/contract/contract_rows.h"

// The same input gives the same output whatever the block size: through OnProcess for every module, and through the
// engine (its silence gate included) for every module whose row says so, from a fresh preparation.
namespace tmn::test {
namespace {

constexpr float kBlockSizeRates[] = {44100.0f, 48000.0f, 96000.0f};
constexpr int kBlockSizes[] = {7, 64, 256, 4096};  // each compared with blocks of one frame
// Float rounding: a long convolution partitioned at other sample positions differs by up to 3e-5 of its peak.
constexpr double kRoundingShare = 5e-5;

// 0.1 s of silence, then 0.2 s of a tone with noise, different on the two channels: the onset falls inside a block
// for most block sizes.
Channels onsetInput(float rate) {
    const int silence = static_cast<int>(rate * 0.1f);
    const int total = silence + static_cast<int>(rate * 0.2f);
    const std::vector<float> tone = sine(220.0f, rate, total, 0.5f);
    const std::vector<float> hiss = noise(3, total, 0.1f);
    Channels x(2, std::vector<float>(static_cast<std::size_t>(total), 0.0f));
    for (int i = silence; i < total; ++i) {
        x[0][i] = tone[i] + hiss[i];
        x[1][i] = 0.7f * tone[i] - hiss[i];
    }
    return x;
}

double peakOf(const Channels& x) {
    double peak = 0.0;
    for (const auto& channel : x)
        for (float v : channel) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
}

// The largest difference of two renders, as a share of the first one's peak.
double differenceShare(const Channels& reference, const Channels& other) {
    double largest = 0.0;
    for (std::size_t c = 0; c < reference.size(); ++c)
        for (std::size_t i = 0; i < reference[c].size(); ++i)
            largest = std::max(largest, std::fabs(static_cast<double>(other[c][i]) - reference[c][i]));
    const double peak = peakOf(reference);
    return peak > 0.0 ? largest / peak : largest;
}

using Render = Channels (*)(Instance& instance, const Channels& input, int blockFrames);

Channels renderThroughOnProcess(Instance& instance, const Channels& input, int blockFrames) {
    return renderModule(*instance.module, input, blockFrames);
}

Channels renderThroughTheEngine(Instance& instance, const Channels& input, int blockFrames) {
    return renderEngine(instance.engine, input, blockFrames);
}

// The largest difference share of any rate and block size against blocks of one frame, each render from a fresh
// preparation; where names the worst case.
double worstDifference(const ContractRow& row, Render render, std::string& where) {
    double worst = 0.0;
    for (float rate : kBlockSizeRates) {
        const Channels input = onsetInput(rate);
        Instance single(row, rate);
        const Channels reference = render(single, input, 1);
        for (int frames : kBlockSizes) {
            Instance instance(row, rate);
            const double share = differenceShare(reference, render(instance, input, frames));
            if (share > worst) {
                worst = share;
                where = std::to_string(static_cast<int>(rate)) + " Hz, blocks of " + std::to_string(frames);
            }
        }
    }
    return worst;
}

class BlockSizes : public ::testing::TestWithParam<ContractRow> {};

TEST_P(BlockSizes, OnProcessGivesTheSameOutputAtEveryBlockSize) {
    std::string where;
    EXPECT_LE(worstDifference(GetParam(), renderThroughOnProcess, where), kRoundingShare) << where;
}

// The engine skips its chain for a block below its silence threshold, so a module stands still from the block that
// silence begins in: only a module that rests from its preparation and runs nothing on by itself is heard the same
// at every block size. A row that says otherwise must differ somewhere.
TEST_P(BlockSizes, TheEngineGivesTheSameOutputAtEveryBlockSizeWhereTheRowSaysSo) {
    const ContractRow& row = GetParam();
    std::string where;
    const double worst = worstDifference(row, renderThroughTheEngine, where);
    if (!row.blockSizeDependence) {
        EXPECT_LE(worst, kRoundingShare) << where;
    } else {
        EXPECT_GT(worst, kRoundingShare) << "the row says the module " << row.blockSizeDependence;
    }
}

std::string blockSizeRowName(const ::testing::TestParamInfo<ContractRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Registry, BlockSizes, ::testing::ValuesIn(contractRows()), blockSizeRowName);

}  // namespace
}  // namespace tmn::test
