/*
 * Supplies the shared parts of a two-channel reverb module built on LayoutModule: a dispatcher for
 * the length, amount and pre-delay parameters, preparation of the three colouring filters and the
 * two reverb cores, and the lifetime of the per-channel pre-delay lines. Derived modules call
 * prepareColoursAndCores and createPreDelayLines when preparing, and pass parameter ids to
 * applyShared. OnUnprepare frees the lines. After that, a pre-delay set changes nothing and
 * preDelayed passes its input through.
 */
#include "modules/effects/studio_reverb.h"

#include <algorithm>

#include "dsp/foundation/integer_conversions.h"
#include "dsp/foundation/tapers.h"

namespace tmn {

float reverbDecayKnob(float lengthMs) noexcept {
    // Multiplying by 0.00033333333 divides the length by 3000, so the taper's argument falls from
    // 1 at 0 ms to 0 at 3000 ms. It goes negative for longer lengths.
    return 3.33f * (1.0f - reverseLogTaper(1.0f - lengthMs * 0.00033333333f));
}

StudioReverb::StudioReverb(tmn::ModuleHost* host, const char* registryName, PresetLayout layout,
                           std::span<std::uint8_t> block, std::array<int, 3> colourOffsets)
    : LayoutModule(host, registryName, layout, {}, block, {}), colourOffsets(colourOffsets) {}

int StudioReverb::OnGetDefaultChannels() { return 2; }

void StudioReverb::OnUnprepare() {
    for (std::unique_ptr<qwxDelayline>& line : preDelays) {
        line.reset();
    }
}

std::int32_t StudioReverb::lineSizeFor(float milliseconds) const noexcept {
    // The milliseconds are converted to samples in double before capping. For example, 50 ms at
    // 48000 Hz gives 2400 samples.
    return cappedLineSize(static_cast<double>(milliseconds) * getProcessingRate() * 0.001);
}

bool StudioReverb::applyShared(int id, float value) {
    switch (id) {
    case kLengthId:
        for (qwxReverbchannel& channelCore : cores) {
            channelCore.setDecay(reverbDecayKnob(value));
        }
        return true;
    case kAmountId:
        wetGain = value * 0.01f;
        // This is a linear crossfade, so the two gains always sum to 1: amount 30 gives wet 0.3
        // and dry 0.7.
        dryGain = 1.0f - wetGain;
        return true;
    case kPreDelayId:
        for (std::unique_ptr<qwxDelayline>& line : preDelays) {
            // Without prepared lines the set still returns true but changes nothing; the next
            // createPreDelayLines sizes the lines from its own argument.
            if (line) {
                resizeLine(*line, lineSizeFor(value));
            }
        }
        return true;
    default:
        return false;
    }
}

void StudioReverb::prepareColoursAndCores(const std::array<const GenfilterSettings*, 3>& records, float rate,
                                          float lengthMs) {
    for (std::size_t k = 0; k < colours.size(); ++k) {
        prepareFilter(colours[k], *records[k], rate);
    }
    for (std::size_t c = 0; c < cores.size(); ++c) {
        // Each core gets its channel index as a float (0 or 1) and the length converted from ms to
        // seconds.
        cores[c].prepare(rate, lengthMs * 0.001f, static_cast<float>(c));
    }
}

void StudioReverb::createPreDelayLines(float preDelayMs, float rate) {
    const std::int32_t size = lineSizeFor(preDelayMs);
    // Reserving room for at least kLargestPreDelayMs lets later pre-delay sets resize within the
    // reservation. At 48000 Hz the room is at least 4800 samples, even when the stored pre-delay
    // is 10 ms.
    const std::int32_t room = std::max(size, cappedLineSize(static_cast<double>(kLargestPreDelayMs) * rate * 0.001));
    for (std::unique_ptr<qwxDelayline>& line : preDelays) {
        // Any existing line is replaced and freed here.
        line = std::make_unique<qwxDelayline>();
        line->reserve(room);
        line->resize(size);
    }
}

qwxGenfilter* StudioReverb::liveFilter(int recordOffset) noexcept {
    for (std::size_t k = 0; k < colours.size(); ++k) {
        // The offset is matched against colourOffsets; an offset that is none of the three yields
        // nullptr.
        if (recordOffset == colourOffsets[k]) {
            return &colours[k];
        }
    }
    return nullptr;
}

}  // namespace tmn
