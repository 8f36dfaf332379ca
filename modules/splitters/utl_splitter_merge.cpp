/*
 * Mixes the two branch signals into one output through per-channel gains derived from the shared
 * splitter settings. OnSetParameter stores a knob or switch into presetData and recomputes the
 * gains, OnGetParameter reads them back, and OnMerge applies the gains per sample.
 */
#include "modules/splitters/utl_splitter_merge.h"

#include <algorithm>
#include <cmath>

utl_splitter_merge::utl_splitter_merge(tmn::ModuleHost* host) : utl_splitter_a(host) {}

void utl_splitter_merge::OnMerge(float** branchA, float** branchB, float** output, int frames,
                                 int channelCount) noexcept {
    // Only the first two channels are written; any further output channels are left as they are.
    for (int c = 0; c < std::min(channelCount, 2); ++c) {
        const float* a = branchA[c];
        const float* b = branchB[c];
        float* out = output[c];
        for (int i = 0; i < frames; ++i) out[i] = a[i] * gainA[c] + b[i] * gainB[c];
    }
}

std::string utl_splitter_merge::OnGetName() { return "utl_splitter_merge"; }

int utl_splitter_merge::OnGetSplitterType() { return 3; }

// A knob's value that is not finite is refused.
bool utl_splitter_merge::OnSetParameter(int id, float value, int, bool switchValue) {
    // The inversion switch carries its state in switchValue, so its float value is not checked.
    if (id != kInvertBId && !std::isfinite(value)) return false;
    switch (id) {
    case kMixId:
        presetData.mix = value;
        break;
    case kPanAId:
        presetData.panA = value;
        break;
    case kPanBId:
        presetData.panB = value;
        break;
    case kInvertBId:
        presetData.invertB = switchValue ? tmn::kSwitchOn : 0;
        break;
    default:
        return false;
    }
    // An unknown id has already returned false, so the gains are recomputed only after a real
    // change.
    computeGains();
    return true;
}

bool utl_splitter_merge::OnGetParameter(int id, float* value, int*, bool* switchValue) {
    switch (id) {
    case kMixId:
        *value = presetData.mix;
        return true;
    case kPanAId:
        *value = presetData.panA;
        return true;
    case kPanBId:
        *value = presetData.panB;
        return true;
    case kInvertBId:
        *switchValue = presetData.invertB == tmn::kSwitchOn;
        return true;
    default:
        return false;
    }
}

void utl_splitter_merge::computeGains() noexcept {
    // Pan 0..100 maps to 0..2. With mix 50 and panA 50, m = 0.5 and a = 1, so gainA = {0.5, 0.5};
    // panA 0 gives {1, 0}, all to the left.
    const float m = presetData.mix * 0.01f;
    const float a = presetData.panA * 0.02f;
    const float b = presetData.panB * 0.02f;
    const float s = presetData.invertB == tmn::kSwitchOn ? -1.0f : 1.0f;
    gainA = {(2.0f - a) * (1.0f - m), a * (1.0f - m)};
    gainB = {(2.0f - b) * m * s, b * m * s};
}
