#pragma once

#include <array>
#include <memory>

#include "dsp/foundation/genfilter.h"
#include "dsp/time_cores/delayline.h"
#include "dsp/time_cores/reverbchannel.h"
#include "modules/family/layout_module.h"

namespace tmn {

// The decay knob of a reverb core for a reverb length in ms: 3.33 x (1 - reverseLogTaper(1 - length / 3000)), which
// equals 3.33 x ln(1 + length / 3) / ln(1001).
float reverbDecayKnob(float lengthMs) noexcept;

// What reverb_2 and fx_02 share: per channel a pre-delay line and a reverb core, three colouring filters after the
// core (records of the block, per-channel state) and a dry/wet mix. The pre-delay lines exist only while prepared.
// Every operation runs under engineLock: the per-sample steps on the audio thread, the rest on the GUI thread or, for
// a mapped set, on the host's audio thread.
class StudioReverb : public LayoutModule {
public:
    static constexpr int kLengthId = 24;
    static constexpr int kPreDelayId = 140;
    static constexpr int kAmountId = 162;
    // The parameter table's largest pre-delay; the lines hold at least this much without reallocating.
    static constexpr float kLargestPreDelayMs = 100.0f;

    void OnUnprepare() override;
    int OnGetDefaultChannels() override;
    // The three colouring filters, for the filter editor. GUI thread.
    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

    // Live blocks and cached values, read-only, for tests.
    const qwxReverbchannel& core(int channel) const noexcept { return cores[static_cast<std::size_t>(channel)]; }
    const qwxDelayline* preDelayLine(int channel) const noexcept { return preDelays[channel].get(); }
    const qwxGenfilter& colourFilter(int k) const noexcept { return colours[static_cast<std::size_t>(k)]; }
    float wetGainFactor() const noexcept { return wetGain; }
    float dryGainFactor() const noexcept { return dryGain; }

protected:
    // colourOffsets: the block offsets of the three colouring records, in order.
    StudioReverb(tmn::ModuleHost* host, const char* registryName, PresetLayout layout, std::span<std::uint8_t> block,
                 std::array<int, 3> colourOffsets);

    // The handlers of ids 24, 162 and 140; false for other ids.
    bool applyShared(int id, float value);
    // Prepares the colouring filters from their records and both cores at the rate.
    void prepareColoursAndCores(const std::array<const GenfilterSettings*, 3>& records, float rate, float lengthMs);
    // Creates both pre-delay lines, with room for the larger of the table's largest pre-delay and the stored one.
    void createPreDelayLines(float preDelayMs, float rate);
    // A line's size for a time in ms at the processing rate, within the frame's cap.
    std::int32_t lineSizeFor(float milliseconds) const noexcept;

    // The pre-delayed sample of the channel; the input itself without a line.
    float preDelayed(float x, int channel) noexcept {
        qwxDelayline* line = preDelays[channel].get();
        return line ? line->process(x) : x;
    }
    // The three colouring filters, each flushed per sample.
    float coloured(float y, int channel) noexcept {
        for (qwxGenfilter& colour : colours) {
            y = colour.processSampleFlushed(channel, y);
        }
        return y;
    }

    std::array<qwxReverbchannel, 2> cores;       // per channel; spread 0 and 1
    std::array<qwxGenfilter, 3> colours;         // colouring filters, per-channel state
    std::unique_ptr<qwxDelayline> preDelays[2];  // per channel, only while prepared
    float wetGain = 0.0f;                        // amount x 0.01
    float dryGain = 1.0f;                        // 1 - wet gain

private:
    std::array<int, 3> colourOffsets;  // block offsets of the colouring records
};

}  // namespace tmn
