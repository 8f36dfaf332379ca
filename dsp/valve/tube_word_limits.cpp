#include "dsp/valve/tube_word_limits.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "dsp/valve/tube.h"

namespace {

// Around what the stage is given in use (every type's defaults, the modules' coded defaults, the tube dialog's
// sliders), so that a stored value that the program itself could have written is never changed; and narrow enough that
// the stage's output at either end stays within some tens of times its output at the type's defaults (a larger mu,
// plate load or output level, a higher input trim or a smaller plate resistance let a stage's output run far beyond).
const std::vector<TubeWordRange> kRanges{
    {1, 5.0f, 120.0f},     // mu
    {2, 0.5f, 3.0f},       // Koren exponent
    {3, 1.0f, 5000.0f},    // kg1
    {4, 1.0f, 5000.0f},    // kp
    {5, 1.0f, 20000.0f},   // kvb
    {6, 1.0f, 20000.0f},   // output high-pass corner, Hz
    {8, -200.0f, 200.0f},  // forced bias, V
    {9, 0.25f, 1.0f},      // sag factor
    {10, 50.0f, 1000.0f},  // supply, V
    {13, -5.0f, 5.0f},     // bias adjustment, V
    {14, 0.0f, 1.0f},      // class A to B
    {16, 0.0f, 1.0f},      // screen-sag retention
    {17, 0.0f, 1.0f},      // screen-sag rate
    {18, 0.0f, 10.0f},     // bias-shift amount
    {19, 0.0f, 10.0f},     // cathode feedback amount
    {20, 1.0f, 20.0f},     // clip limit
    {21, 0.0f, 1.0f},      // clip softness
    {22, 0.0f, 100.0f},    // Rk, kilohms
    {23, 0.0f, 1000.0f},   // Ck, microfarads
    {24, 0.25f, 500.0f},   // plate load, kilohms
    {25, 1.0f, 200.0f},    // plate resistance constant
    {26, 0.0f, 1e-9f},     // grid-cathode capacitance, F
    {27, 0.0f, 1e-9f},     // grid-plate capacitance, F
    {28, 0.1f, 10000.0f},  // grid stopper, kilohms
    {29, -100.0f, 6.0f},   // output level, dB
    {32, -16.0f, 16.0f},   // input headroom, dB
};

// The plate load of each valve class, as the tube dialog offers it (a pentode's, single ended, four times its
// push-pull end): a triode's stage gain falls so low below 20 kilohms that its bias-shift loop runs away when driven.
constexpr TubeWordRange kTriodePlateLoad{24, 20.0f, 500.0f};
constexpr TubeWordRange kPentodePlateLoad{24, 0.25f, 40.0f};

// Clamps the word of the range to it; true when it changed.
bool limitWord(unsigned char* bytes, const TubeWordRange& range) {
    const int offset = 4 * range.word;
    float value;
    std::memcpy(&value, bytes + offset, sizeof value);
    if (!(value < range.minimum) && !(value > range.maximum)) {
        return false;
    }
    const float limited = std::clamp(value, range.minimum, range.maximum);
    std::memcpy(bytes + offset, &limited, sizeof limited);
    return true;
}

}  // namespace

const std::vector<TubeWordRange>& tubeWordRanges() { return kRanges; }

std::vector<int> limitTubeWords(TubeParameters& record) {
    std::vector<int> changed;
    const int32_t configuration = record.configuration;
    if (configuration != tmn::kTubeConfigTriode && configuration != tmn::kTubeConfigPushPull &&
        configuration != tmn::kTubeConfigSingleEnded) {
        record.configuration = qwxTube::isTriode(record.type) ? tmn::kTubeConfigTriode : tmn::kTubeConfigPushPull;
        changed.push_back(static_cast<int>(offsetof(TubeParameters, configuration)));
    }
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (const TubeWordRange& range : kRanges) {
        if (limitWord(bytes, range)) {
            changed.push_back(4 * range.word);
        }
    }
    const TubeWordRange& plateLoad = qwxTube::isTriode(record.type) ? kTriodePlateLoad : kPentodePlateLoad;
    if (limitWord(bytes, plateLoad) && std::find(changed.begin(), changed.end(), 4 * plateLoad.word) == changed.end()) {
        changed.push_back(4 * plateLoad.word);
    }
    std::sort(changed.begin(), changed.end());
    return changed;
}
