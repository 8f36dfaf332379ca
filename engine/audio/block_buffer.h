#pragma once

#include <cstdint>

// One block of at most two channels as the chain walk sees it.
struct blockBuffer {
    int32_t count = 0;                        // frames the channel arrays can hold
    float* channels[2] = {nullptr, nullptr};  // channel 0 and channel 1
    int32_t channelCount = 0;                 // channels holding signal: 1 or 2 (0 before first use)
};
