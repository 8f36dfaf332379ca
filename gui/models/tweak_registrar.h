#pragma once

#include <atomic>

struct GenfilterSettings;
struct PowerSupplySettings;
struct TonestackSettings;
struct TubeParameters;
class qwxGenfilter;
class qwxTube;

namespace tmn {

// What a module panel's registerTweakComponents hands its components to, in the order they appear in the tweak
// dialog. Column operations place the component in the current column; top-row operations in the dialog's top row.
// The tweak dialog implements it; tests record the calls. GUI thread.
class TweakRegistrar {
public:
    virtual ~TweakRegistrar() = default;

    // Column components. Labels may be null where noted; every pointer is the stored record the editor changes in
    // place, or the live objects it updates.
    // label may be null.
    virtual void addImage(const char* label, const char* skinFileName) = 0;
    // filters: the first of filterCount live filters (1, or 2 with one per channel); options: editor options.
    virtual void addGenfilter(const char* label, GenfilterSettings* settings, qwxGenfilter* filters, int filterCount,
                              int options) = 0;
    // stages: the first of stageCount live stages (0 for phase-inverter halves and output stages).
    virtual void addTube(TubeParameters* settings, const char* label, qwxTube* stages, int stageCount) = 0;
    virtual void addTonestack(const char* label, TonestackSettings* settings) = 0;
    // levelDb: the stored level; gains and inverseGains (may be null) the live gains the editor stores through.
    virtual void addLevel(const char* label, float* levelDb, std::atomic<float>* gains,
                          std::atomic<float>* inverseGains) = 0;

    // Top-row components.
    virtual void addPowerSupply(PowerSupplySettings* settings) = 0;
    // sizeWord: the stored output-transformer size.
    virtual void addOutputTransformer(int* sizeWord) = 0;
    // coefficient: the stored negative-feedback coefficient.
    virtual void addFeedbackLoop(float* coefficient) = 0;
    // The measurements, added by the dialog itself.
    virtual void addFrequencyResponse() = 0;
    virtual void addThdAnalysis() = 0;
    virtual void addOscilloscope() = 0;
    virtual void addImpulseResponse() = 0;
};

}  // namespace tmn
