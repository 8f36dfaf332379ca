/*
 * Turns the stored cabinet size into the delay lengths and filter settings of the cabinet body.
 * The helpers clamp non-finite or negative values and cap every delay at one second of samples.
 * setup writes the two fixed 3 kHz filters and resizes the five delay lines of both channels to
 * the same lengths. It then tunes the three resonances to 330 / (2 x dimension) Hz. flushState
 * flushes all five filters.
 */
#include "dsp/cabinet/cabinet_box.h"

#include <cmath>

namespace tmn {

float finiteOrZero(float metres) noexcept { return std::isfinite(metres) ? metres : 0.0f; }

float cabinetDimension(float metres) noexcept { return std::isfinite(metres) && metres > 0.0f ? metres : 0.0f; }

std::int32_t delaySamples(float samples, float sampleRate) noexcept {
    // A rate that is not finite or not positive gives a limit of 0, so every delay is then 0.
    const float limit = std::isfinite(sampleRate) && sampleRate > 0.0f ? std::trunc(sampleRate) : 0.0f;
    // NaN also fails this test and gives 0. Example: 145.45 samples at 48000 Hz give 145.
    if (!(samples > 0.0f)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::trunc(samples < limit ? samples : limit));
}

void configureFilter(qwxGenfilter& filter, float sampleRate, int type, float hz, float q, float gainDb) noexcept {
    filter.setSampleRate(sampleRate);
    filter.setType(type);
    filter.setFrequency(hz);
    filter.setQ(q);
    filter.setGainDb(gainDb);
    filter.setLevel(1.0f);
    // update comes after every setter so the coefficients use all of them; clearState then starts
    // both channels from silence.
    filter.update();
    filter.clearState();
}

}  // namespace tmn

namespace {

// A length scaled by the loudspeaker arrangement: truncated, scaled, truncated again.
std::int32_t scaledLength(float samples, float factor, float sampleRate) noexcept {
    const std::int32_t first = tmn::delaySamples(samples, sampleRate);
    // Example, two speakers, width 0.5 m at 48000 Hz (145.45 samples per metre): 0.51 x 145.45 =
    // 74.18 gives 74, then 74 x 0.5 = 37.
    return tmn::delaySamples(float(first) * factor, sampleRate);
}

}  // namespace

void cabinetBox::setup(float sampleRate, const CabinetSettings& settings) {
    const float h = tmn::cabinetDimension(settings.height);
    const float w = tmn::cabinetDimension(settings.width);
    const float d = tmn::cabinetDimension(settings.depth);
    const bool single = settings.speakerCount == 1;
    const float perMetre = sampleRate * tmn::kSecondsPerMetre;

    tmn::configureFilter(directLowPass, sampleRate, qwxGenfilter::kLowPass, 3000.0f, 1.0f, 0.0f);
    tmn::configureFilter(reflectionHighPass, sampleRate, qwxGenfilter::kHighPass, 3000.0f, 0.7f, 0.0f);

    // The order follows the kLines layout: the depth echo at twice the depth, then two width and
    // two height lines. The 1 to 4 cm offsets make each pair's lengths differ, and with more than
    // one speaker the pairs are scaled to 0.5 and 1.5 times.
    const std::int32_t lengths[kLines] = {
        tmn::delaySamples(2.0f * d * perMetre, sampleRate),
        scaledLength((w + 0.01f) * perMetre, single ? 1.0f : 0.5f, sampleRate),
        scaledLength((w + 0.02f) * perMetre, single ? 1.0f : 1.5f, sampleRate),
        scaledLength((h + 0.03f) * perMetre, single ? 1.0f : 0.5f, sampleRate),
        scaledLength((h + 0.04f) * perMetre, single ? 1.0f : 1.5f, sampleRate),
    };
    for (auto& channel : lines) {
        for (int i = 0; i < kLines; ++i) {
            channel[i].resize(lengths[i]);
        }
    }

    // Example: a width of 0.5 m puts the peak at 330 / 1 = 330 Hz.
    tmn::configureFilter(widthResonance, sampleRate, qwxGenfilter::kEqualizer, 330.0f / (2.0f * w), 0.5f, 6.0f);
    tmn::configureFilter(heightResonance, sampleRate, qwxGenfilter::kEqualizer, 330.0f / (2.0f * h), 0.5f, 6.0f);
    tmn::configureFilter(depthResonance, sampleRate, qwxGenfilter::kEqualizer, 330.0f / (2.0f * d), 0.5f, 6.0f);
}

void cabinetBox::flushState() noexcept {
    directLowPass.flushState();
    reflectionHighPass.flushState();
    widthResonance.flushState();
    heightResonance.flushState();
    depthResonance.flushState();
}
