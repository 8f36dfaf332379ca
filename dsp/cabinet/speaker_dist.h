#pragma once

#include <emmintrin.h>

#include "dsp/cabinet/speaker_settings.h"
#include "dsp/foundation/auto_lut.h"
#include "dsp/foundation/diffint.h"
#include "dsp/foundation/lut_transfer_function.h"

// The loudspeaker cone's distortion: a differentiated signal shaped by a logarithmic curve, integrated twice, shaped
// by an arc-tangent curve and differentiated again. Both curves are tables built at set-up. The set-ups run on the
// GUI thread under the engine lock (the modules call them alone when a stress value changes); processSample runs on
// the audio thread.
class speaker_dist : public qwxLutTransferFunction {
public:
    // What one curve was built with.
    struct Curve {
        bool bypass = true;  // stress below 0.03 (or not finite): the table is the identity
        float drive = 0.0f;  // scales the input of the curve
        float scale = 1.0f;  // scales the output of the curve
    };

    speaker_dist() = default;
    ~speaker_dist() override = default;

    // The curve being built: the identity when bypassed, else ln(drive x + 1) x scale or atan(drive x) x scale.
    float transfer(float x) const override;

    // Table A over [0, 2] and the first loop kit. A stress that is not finite counts as 0.
    void setupLogCurve(const SpeakerDistSettings& settings, float sampleRate);
    // Table B over [0, 100] and the second loop kit.
    void setupAtanCurve(const SpeakerDistSettings& settings, float sampleRate);

    // Clears the per-channel memories of both loops (the owner's preparation).
    void reset() noexcept;

    // One sample of channel 0 or 1.
    float processSample(float x, int channel) noexcept;

    // One sample of both channels, channel 0 on lane 0 and channel 1 on lane 1: each lane does the arithmetic of
    // processSample, so the results are the same to the bit. Only the table lookups run per lane.
    __m128 processStereoLanes(__m128 x) noexcept;

    // Read-only accessors.
    const Curve& logCurve() const noexcept { return logParameters; }
    const Curve& atanCurve() const noexcept { return atanParameters; }
    const qwxAutoLut<2048>& logTable() const noexcept { return tableA; }
    const qwxAutoLut<2048>& atanTable() const noexcept { return tableB; }
    const qwxDiffint& logKit() const noexcept { return kitA; }
    const qwxDiffint& atanKit() const noexcept { return kitB; }

private:
    enum class Kind { log, atan };

    qwxAutoLut<2048> tableA;       // logarithmic curve over [0, 2]
    qwxAutoLut<2048> tableB;       // arc-tangent curve over [0, 100]
    Kind building = Kind::log;     // the curve transfer() evaluates while a table is built
    Curve logParameters;           // what table A was built with
    Curve atanParameters;          // what table B was built with
    qwxDiffint kitA;               // high pass and rate factors around table A
    qwxDiffint kitB;               // high pass and rate factors around table B
    float previousInput[2] = {};   // per channel: the last input
    float firstIntegral[2] = {};   // per channel: the leaky integrator after table A
    float secondIntegral[2] = {};  // per channel: the leaky integrator before table B
    float previousCurve[2] = {};   // per channel: the last output of table B
};
