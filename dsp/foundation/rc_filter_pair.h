#pragma once

#include "dsp/foundation/genfilter.h"

// Resistor and capacitor values of an RC filter pair: R1/C1 a high-pass section, R2/C2 a low-pass section; a
// capacitance of 0 or less means the section is absent.
struct RcValues {
    float r1;     // ohms
    float c1;     // farads
    float r2;     // ohms
    float c2;     // farads
    float level;  // linear factor
};

// R1 = R2 = 1 ohm with capacitors that put the corners at the given frequencies; a corner below 1 Hz switches its
// section off.
void rcValuesFromCorners(float highPassHz, float lowPassHz, float level, RcValues* out) noexcept;

// A high-pass and a low-pass first-order section set from RC values. Configured on the GUI thread under the engine
// lock; the owner runs the sections per sample.
struct RcFilterPair {
    qwxGenfilter highPass;        // type 5, run through its first-order step
    qwxGenfilter lowPass;         // type 4, run through its first-order step
    bool highPassActive = false;  // the high-pass section is present
    bool lowPassActive = false;   // the low-pass section is present

    // Sets both sections from the values; the low-pass section carries the level only when there is no high pass.
    void configure(float sampleRate, const RcValues* values) noexcept;
    // Both sections' states back to rest.
    void clearState() noexcept {
        highPass.clearState();
        lowPass.clearState();
    }
};
