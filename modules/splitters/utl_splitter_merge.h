#pragma once

#include <array>

#include "modules/splitters/utl_splitter_a.h"

// Joins splitter branches A and B into one stereo signal with a blend, a pan per branch and an optional phase
// inversion of branch B.
class utl_splitter_merge : public utl_splitter_a {
public:
    explicit utl_splitter_merge(tmn::ModuleHost* host);

    void OnMerge(float** branchA, float** branchB, float** output, int frames, int channelCount) noexcept override;
    std::string OnGetName() override;
    int OnGetSplitterType() override;
    bool OnSetParameter(int id, float value, int intValue, bool switchValue) override;
    bool OnGetParameter(int id, float* value, int* intValue, bool* switchValue) override;

private:
    void computeGains() noexcept;

    std::array<float, 2> gainA{};  // left and right gain of branch A
    std::array<float, 2> gainB{};  // left and right gain of branch B
};
