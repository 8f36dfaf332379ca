#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "gui/models/tweak_registrar.h"

namespace tmn::test {

// A TweakRegistrar that records every call in order, for panel tests that need no dialog.
class RecordingTweakRegistrar : public TweakRegistrar {
public:
    // One registration as the panel made it.
    struct Call {
        std::string operation;            // the operation's name, "addTube", ...
        int column = -1;                  // the column counter's value at the call; -1 without one or for the top row
        std::string label;                // the label, empty when null or implied
        std::string skinFileName;         // addImage's file
        const void* record = nullptr;     // the stored record the editor changes
        const void* live = nullptr;       // the live filters, stages or gains
        const void* liveExtra = nullptr;  // the inverse gains
        int liveCount = 0;                // filterCount, stageCount, or 1 for a level
        int options = 0;                  // addGenfilter's options
    };

    // The panel's column counter that column operations read; may stay null.
    explicit RecordingTweakRegistrar(const int* columnCounter = nullptr) : column(columnCounter) {}

    void addImage(const char* label, const char* skinFileName) override;
    void addGenfilter(const char* label, GenfilterSettings* settings, qwxGenfilter* filters, int filterCount,
                      int options) override;
    void addTube(TubeParameters* settings, const char* label, qwxTube* stages, int stageCount) override;
    void addTonestack(const char* label, TonestackSettings* settings) override;
    void addLevel(const char* label, float* levelDb, std::atomic<float>* gains,
                  std::atomic<float>* inverseGains) override;
    void addPowerSupply(PowerSupplySettings* settings) override;
    void addOutputTransformer(int* sizeWord) override;
    void addFeedbackLoop(float* coefficient) override;
    void addFrequencyResponse() override;
    void addThdAnalysis() override;
    void addOscilloscope() override;
    void addImpulseResponse() override;

    std::vector<Call> calls;  // in call order

private:
    Call columnCall(const char* operation, const char* label) const;
    Call topRowCall(const char* operation, const void* record) const;

    const int* column;  // the panel's column counter, or null
};

}  // namespace tmn::test
