/*
 * Two test modules that change audio in place and record their calls through RecordingModule: a
 * per-channel delay line and a cubic waveshaper.
 */
#include "tests/support/analyser_test_modules.h"

namespace tmn::test {

DelayModule::DelayModule(tmn::ModuleHost* engine, int delaySamples) : RecordingModule(engine, 2) {
    // Zero-filled rings make the first delaySamples outputs silent; with a delay of 3, the input
    // at frame 0 comes out at frame 3.
    for (std::vector<float>& ring : rings) ring.assign(delaySamples, 0.0f);
}

void DelayModule::transform(float** channels, int frames, int channelCount) noexcept {
    const int length = static_cast<int>(rings[0].size());
    if (length == 0) return;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < std::min(channelCount, 2); ++c) {
            const float delayed = rings[c][position];
            rings[c][position] = channels[c][i];
            channels[c][i] = delayed;
        }
        // One shared position advanced once per frame keeps both channels aligned.
        position = (position + 1) % length;
    }
}

void PolynomialModule::transform(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        for (int i = 0; i < frames; ++i) {
            const float x = channels[c][i];
            channels[c][i] = x + a * x * x + b * x * x * x;
        }
    }
}

}  // namespace tmn::test
