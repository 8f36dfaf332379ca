/*
 * Scales each of up to two channels by its own gain and meters them for a panel that polls without
 * the lock. Stored dB levels reach applyFloat, which turns them into linear gains held in atomics.
 * OnProcess reads those gains, folds the input before gain into the peak holds and the block peak
 * after gain into the falling meters, and readFloat reports both back in dB. prepareBlocks clears
 * peaks and meters before processing, and liveLevel gives the level editor the gain atomics
 * directly.
 */
#include "modules/tools/utl_stereo_levels.h"

#include <algorithm>
#include <cmath>

#include "platform/decibels.h"

namespace {

using namespace tmn;
using UtlStereoLevelsData = UtlStereoLevelsPresetData;

// Two stored dB levels at offsets 0 and 4, both 0 dB by default, then unstored ids for the two
// meters, the two peak holds and the peak reset, none of which take bytes in the block.
constexpr std::array kUtlStereoLevelsLayout{
    floatField(TMN_FIELD(UtlStereoLevelsData, leftLevel), utl_stereo_levels::kLeftLevelId, 0.0f),
    floatField(TMN_FIELD(UtlStereoLevelsData, rightLevel), utl_stereo_levels::kRightLevelId, 0.0f),
    unstoredParameter(utl_stereo_levels::kMeter0Id, FieldType::Float).answering(false, true),
    unstoredParameter(utl_stereo_levels::kMeter1Id, FieldType::Float).answering(false, true),
    unstoredParameter(utl_stereo_levels::kPeak0Id, FieldType::Float).answering(false, true),
    unstoredParameter(utl_stereo_levels::kPeak1Id, FieldType::Float).answering(false, true),
    unstoredParameter(utl_stereo_levels::kResetPeaksId, FieldType::Float).answering(true, false),
};
static_assert(fitsBlock(kUtlStereoLevelsLayout, sizeof(UtlStereoLevelsData)));
// The ids of the two stored levels, handed to LayoutModule as its re-send list.
constexpr std::array<int, 2> kUtlStereoLevelsResendIds{utl_stereo_levels::kLeftLevelId,
                                                       utl_stereo_levels::kRightLevelId};

// Per-block decay factor of a meter that is falling.
constexpr float kUtlStereoLevelsMeterFall = 0.9f;

}  // namespace

utl_stereo_levels::utl_stereo_levels(tmn::ModuleHost* host)
    : LayoutModule(host, "utl_stereo_levels", kUtlStereoLevelsLayout, kUtlStereoLevelsResendIds, blockBytes(data), {}) {
    finishConstruction();
}

int utl_stereo_levels::OnGetDefaultChannels() { return 2; }

void utl_stereo_levels::applyFloat(int id, float value) {
    switch (id) {
    case kLeftLevelId:
        gains[0].store(gainFromDb(value), std::memory_order_relaxed);
        break;
    case kRightLevelId:
        gains[1].store(gainFromDb(value), std::memory_order_relaxed);
        break;
    // Any value written to the reset id zeroes both peak holds.
    case kResetPeaksId:
        for (auto& peak : peaks) {
            peak.store(0.0f, std::memory_order_relaxed);
        }
        break;
    default:
        break;
    }
}

float utl_stereo_levels::readFloat(int id) {
    switch (id) {
    case kMeter0Id:
        // Meters and peaks are held linear and are converted to dB only here, when the panel
        // polls.
        return dbFromGain(meters[0].load(std::memory_order_relaxed));
    case kMeter1Id:
        return dbFromGain(meters[1].load(std::memory_order_relaxed));
    case kPeak0Id:
        return dbFromGain(peaks[0].load(std::memory_order_relaxed));
    case kPeak1Id:
        return dbFromGain(peaks[1].load(std::memory_order_relaxed));
    default:
        return 0.0f;
    }
}

void utl_stereo_levels::prepareBlocks(float) {
    // Goes through the reset branch, so the peaks are zeroed exactly as a reset from the panel
    // would zero them.
    applyFloat(kResetPeaksId, 0.0f);
    for (auto& meter : meters) {
        meter.store(0.0f, std::memory_order_relaxed);
    }
}

tmn::LiveObjects utl_stereo_levels::liveLevel(int recordOffset) noexcept {
    tmn::LiveObjects objects;
    // Matches the byte offset of the record field; an offset other than 0 or 4 returns the
    // LiveObjects as it was default-constructed.
    if (recordOffset == static_cast<int>(offsetof(UtlStereoLevelsData, leftLevel))) {
        objects.levelGain = &gains[0];
    } else if (recordOffset == static_cast<int>(offsetof(UtlStereoLevelsData, rightLevel))) {
        objects.levelGain = &gains[1];
    }
    return objects;
}

void utl_stereo_levels::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // Only channels 0 and 1 are touched; any further channels pass unchanged.
    for (int c = 0; c < std::min(channelCount, 2); ++c) {
        const auto channel = static_cast<std::size_t>(c);
        const float g = gains[channel].load(std::memory_order_relaxed);
        float held = peaks[channel].load(std::memory_order_relaxed);
        float* samples = channels[c];
        float blockPeak = 0.0f;
        for (int i = 0; i < frames; ++i) {
            const float x = samples[i];
            // The hold compares the signed input before gain, so a block of only negative samples
            // leaves it where it was.
            held = std::max(held, x);
            samples[i] = x * g;
            blockPeak = std::max(blockPeak, std::fabs(samples[i]));
        }
        peaks[channel].store(held, std::memory_order_relaxed);
        const float meter = meters[channel].load(std::memory_order_relaxed);
        // The rise is immediate; otherwise the meter moves a tenth of the way towards the block
        // peak, e.g. meter 0.5 and block peak 0.2 give 0.02 + 0.45 = 0.47.
        meters[channel].store(blockPeak > meter ? blockPeak : 0.1f * blockPeak + kUtlStereoLevelsMeterFall * meter,
                              std::memory_order_relaxed);
    }
    // With one channel the second meter mirrors the first so both read alike; the second peak hold
    // keeps its value.
    if (channelCount == 1) {
        meters[1].store(meters[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}
