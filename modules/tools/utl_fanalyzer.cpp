/*
 * Records the recent samples of the first two channels into one ring each, leaving the audio
 * unchanged, and hands them to the panel on request. The four stored display settings pass through
 * the layout only so the panel can read them back.
 */
#include "modules/tools/utl_fanalyzer.h"

#include <algorithm>

namespace {

using namespace tmn;
using UtlFanalyzerData = UtlFanalyzerPresetData;

constexpr std::array kUtlFanalyzerLayout{
    floatField(TMN_FIELD(UtlFanalyzerData, axisNonLinearity), utl_fanalyzer::kAxisNonLinearityId, 6.0f)
        .limitedTo(-1.0, 20.0),
    floatField(TMN_FIELD(UtlFanalyzerData, displayOffsetDb), utl_fanalyzer::kDisplayOffsetId, 0.0f)
        .limitedTo(-96.0, 96.0),
    switchField(TMN_FIELD(UtlFanalyzerData, runningMean), utl_fanalyzer::kRunningMeanId, false),
    switchField(TMN_FIELD(UtlFanalyzerData, slowRefresh), utl_fanalyzer::kSlowRefreshId, true),
};
static_assert(fitsBlock(kUtlFanalyzerLayout, sizeof(UtlFanalyzerData)));

}  // namespace

utl_fanalyzer::utl_fanalyzer(tmn::ModuleHost* host)
    : LayoutModule(host, "utl_fanalyzer", kUtlFanalyzerLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

int utl_fanalyzer::OnGetDefaultChannels() { return 2; }

// The display settings only matter to the panel, which reads them back.
void utl_fanalyzer::applyFloat(int, float) {}

void utl_fanalyzer::prepareBlocks(float) {
    // The rate is not used, because the ring length is counted in samples.
    for (qwxDelayline& ring : rings) {
        ring.resize(kRingSamples);
    }
}

bool utl_fanalyzer::OnGetArrayParameter(int id, float* out, int count) {
    if (id != kChannel0SamplesId && id != kChannel1SamplesId) {
        return false;
    }
    // A null out is passed on with a count of 0; any other count, even 0 or negative, reaches
    // readRecent unchanged.
    std::int32_t written = out ? count : 0;
    return rings[id == kChannel0SamplesId ? 0 : 1].readRecent(out, written);
}

void utl_fanalyzer::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // Channels beyond the second are neither recorded nor touched.
    for (int c = 0; c < std::min(channelCount, 2); ++c) {
        qwxDelayline& ring = rings[static_cast<std::size_t>(c)];
        const float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            ring.process(samples[i]);
        }
    }
}
