#pragma once

#include <atomic>
#include <mutex>

namespace tmn {

struct EditorSliderSpec;

// The level editor's slider: -32 to 32 dB.
const EditorSliderSpec& levelSliderSpec();

// The level editor's record logic: a level in dB in the module's preset data and the live gains the module works
// with, which the audio thread reads once a block. GUI thread.
class LevelEditorModel {
public:
    // gains and inverseGains: count live values each, either may be null; engineLock: the lock of the engine whose
    // audio thread reads them. Passes the level through the slider's range, storing it back limited, as binding the
    // slider does.
    LevelEditorModel(std::recursive_mutex& engineLock, float* level, std::atomic<float>* gains,
                     std::atomic<float>* inverseGains, int count);

    // A slider movement: the level becomes the value (limited to the slider's range, the silence value kept), and
    // under the engine's lock, so that no block sees a new gain beside an old inverse, every gain becomes
    // exp(value x 0.1155268) (0 at the silence value) and every inverse its reciprocal (1 where the gain is 0).
    void store(float value);

private:
    std::recursive_mutex* engineLock_;  // guards the pairs of gains (not owned)
    float* level_;                      // the stored level in dB (not owned)
    std::atomic<float>* gains_;         // count live gains, or null (not owned)
    std::atomic<float>* inverseGains_;  // count live inverse gains, or null (not owned)
    int count_;                         // gain entries
};

}  // namespace tmn
