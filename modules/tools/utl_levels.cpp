/*
 * Applies one linear output gain to the first two channels. It also tracks, in atomics shared with
 * the panel, a meter of each channel's gained output and a peak of the raw input. applyFloat turns
 * the stored decibels into gain, readFloat turns the meters and the peak back into decibels, and
 * prepareBlocks clears them.
 */
#include "modules/tools/utl_levels.h"

#include <algorithm>
#include <cmath>

#include "platform/decibels.h"

namespace {

using namespace tmn;
using UtlLevelsData = UtlLevelsPresetData;

// Only the output level is stored in the block; the meters, the peak and the reset are parameters
// without a field.
constexpr std::array<LayoutField, 5> kUtlLevelsLayout{
    floatField(TMN_FIELD(UtlLevelsData, outputLevel), utl_levels::kLevelId, 0.0f),
    unstoredParameter(utl_levels::kMeter0Id, FieldType::Float).answering(false, true),
    unstoredParameter(utl_levels::kMeter1Id, FieldType::Float).answering(false, true),
    unstoredParameter(utl_levels::kPeakId, FieldType::Float).answering(false, true),
    unstoredParameter(utl_levels::kResetPeakId, FieldType::Float).answering(true, false),
};
static_assert(fitsBlock(kUtlLevelsLayout, sizeof(UtlLevelsData)));
constexpr std::array<int, 1> kUtlLevelsResendIds{utl_levels::kLevelId};

constexpr float kUtlLevelsMeterFall = 0.9f;

}  // namespace

utl_levels::utl_levels(tmn::ModuleHost* host)
    : LayoutModule(host, "utl_levels", kUtlLevelsLayout, kUtlLevelsResendIds, blockBytes(data), {}) {
    finishConstruction();
}

int utl_levels::OnGetDefaultChannels() { return 2; }

void utl_levels::applyFloat(int id, float value) {
    if (id == kLevelId) {
        gain.store(gainFromDb(value), std::memory_order_relaxed);
    } else if (id == kResetPeakId) {
        peak.store(0.0f, std::memory_order_relaxed);
    }
}

float utl_levels::readFloat(int id) {
    switch (id) {
    case kMeter0Id:
        return dbFromGain(meters[0].load(std::memory_order_relaxed));
    case kMeter1Id:
        return dbFromGain(meters[1].load(std::memory_order_relaxed));
    case kPeakId:
        return dbFromGain(peak.load(std::memory_order_relaxed));
    default:
        return 0.0f;
    }
}

void utl_levels::prepareBlocks(float) {
    applyFloat(kResetPeakId, 0.0f);
    for (auto& meter : meters) {
        meter.store(0.0f, std::memory_order_relaxed);
    }
}

tmn::LiveObjects utl_levels::liveLevel(int recordOffset) noexcept {
    tmn::LiveObjects objects;
    // Only the outputLevel field at offset 0 is backed by a live object; any other offset gets an
    // empty LiveObjects.
    if (recordOffset == static_cast<int>(offsetof(UtlLevelsData, outputLevel))) {
        objects.levelGain = &gain;
    }
    return objects;
}

void utl_levels::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // The gain is read once per block, so a change made mid-block takes effect from the next one.
    const float g = gain.load(std::memory_order_relaxed);
    float held = peak.load(std::memory_order_relaxed);
    for (int c = 0; c < std::min(channelCount, 2); ++c) {
        float* samples = channels[c];
        float blockPeak = 0.0f;
        for (int i = 0; i < frames; ++i) {
            const float x = samples[i];
            // The hold compares signed input before the gain, so after a reset a signal that never
            // rises above zero leaves it at 0.
            held = std::max(held, x);
            samples[i] = x * g;
            blockPeak = std::max(blockPeak, std::fabs(samples[i]));
        }
        const float meter = meters[static_cast<std::size_t>(c)].load(std::memory_order_relaxed);
        // The meter rises at once; otherwise a meter of 1.0 with a block peak of 0.5 becomes 0.05
        // + 0.9 = 0.95, and silence multiplies it by 0.9 per block, so the fall speed depends on
        // block size.
        meters[static_cast<std::size_t>(c)].store(
            blockPeak > meter ? blockPeak : 0.1f * blockPeak + kUtlLevelsMeterFall * meter, std::memory_order_relaxed);
    }
    peak.store(held, std::memory_order_relaxed);
    if (channelCount == 1) {
        meters[1].store(meters[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}
