#pragma once

#include <array>
#include <cstdint>

// What one tick of the noise gate panel's meter timer does, decided from what it reads of its module. Display-free;
// any thread.
namespace tmn::panels {

inline constexpr int kNoiseGateBands = 4;

// The controls the tick greys while the module holds its band stage: all but the enable, tweak and frequency ones.
inline constexpr const char* kNoiseGateHoldGreyed[] = {
    "IDS_RANGE",      "IDS_LEARN",      "IDS_LEVEL1",     "IDS_LEVEL2", "IDS_LEVEL3", "IDS_LEVEL4", "IDS_THRESHOLD1",
    "IDS_THRESHOLD2", "IDS_THRESHOLD3", "IDS_THRESHOLD4", "IDS_DB2",    "IDS_DB3",    "IDS_DB4",
};

// What the tick reads: the first channel's band levels (min(1, envelope / threshold)), the hold counter, the
// module's enabled flag and the learn button's state.
struct NoiseGateReading {
    std::array<float, kNoiseGateBands> bandLevels;
    std::int32_t holdCounter;
    bool enabled;
    bool learnOn;
};

// What the tick does: the four meters' values (how far each band is closed, 0 to 1; 0 while bypassed), whether it
// re-reads every control, and whether it sets the held controls' enabled state and to what.
struct NoiseGateTick {
    std::array<float, kNoiseGateBands> meters;
    bool refresh;
    bool setsHoldGreying;
    bool heldControlsEnabled;
};

NoiseGateTick noiseGateTick(const NoiseGateReading& reading) noexcept;

}  // namespace tmn::panels
