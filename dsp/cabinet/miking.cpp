/*
 * Builds the microphone path from the settings. setup clears every delay line and counter, then,
 * unless the microphone is off, setupTaps gives each capsule one delay line and gain per
 * loudspeaker, and setupFilters configures the model's filters for both channels from a fixed
 * table. processSample and processStereoLanes read the taps, gains and filter count written here,
 * so setup must finish before audio runs.
 */
#include "dsp/cabinet/miking.h"

#include <cmath>

#include "dsp/cabinet/cabinet_box.h"

namespace {

// One filter of a microphone model; type 0 marks an empty column.
struct MicFilter {
    int type;
    float hz;
    float q;
    float gainDb;
};

struct MicModel {
    // Filters run in column order, and setupFilters stops at the first column of type 0, so a
    // model's filters must sit at the front.
    MicFilter filters[3];
};

constexpr MicFilter kMd441Presence{1, 7100.0f, 0.4f, 10.0f};
constexpr MicFilter kMd441LowCut{5, 75.0f, 0.8f, 0.0f};
constexpr MicFilter kOmniPeak{1, 6300.0f, 0.4f, 5.0f};
constexpr MicFilter kCardioidPeak{1, 6300.0f, 0.4f, 9.0f};
constexpr MicFilter kCardioidDip{1, 2000.0f, 2.0f, -3.0f};

// Indexed by the model number. An empty brace column has type 0, and no model fills more than
// three of the four filter positions.
constexpr MicModel kMicModels[miking::kModels] = {
    {{{5, 150.0f, 1.0f, 0.0f}, {1, 6300.0f, 0.7f, 6.0f}, {}}},    // SM57
    {{{3, 2300.0f, 1.0f, 3.0f}, {5, 140.0f, 1.3f, 0.0f}, {}}},    // MD421 U
    {{kMd441Presence, kMd441LowCut, {}}},                         // MD441 Normal
    {{kMd441Presence, kMd441LowCut, {2, 190.0f, 1.0f, -6.0f}}},   // MD441 6dB Bass cut
    {{kMd441Presence, kMd441LowCut, {2, 190.0f, 1.0f, -9.0f}}},   // MD441 9dB Bass cut
    {{kMd441Presence, kMd441LowCut, {2, 190.0f, 1.0f, -12.0f}}},  // MD441 12dB Bass cut
    {{kMd441Presence, kMd441LowCut, {2, 190.0f, 1.0f, -18.0f}}},  // MD441 18dB Bass cut
    {{{1, 9000.0f, 0.5f, 9.0f}, {5, 49.0f, 0.7f, 0.0f}, {}}},     // U87 Omni
    {{{1, 9000.0f, 0.5f, 3.0f}, {5, 72.0f, 0.7f, 0.0f}, {}}},     // U87 Cardioid
    {{{1, 6000.0f, 0.5f, 3.0f}, {5, 127.0f, 0.8f, 0.0f}, {}}},    // U87 Figure 8
    {{{1, 9000.0f, 0.5f, 9.0f}, {5, 49.0f, 0.1f, 0.0f}, {}}},     // U87 Omni Bass cut
    {{{1, 9000.0f, 0.5f, 3.0f}, {5, 72.0f, 0.1f, 0.0f}, {}}},     // U87 Cardioid Bass cut
    {{{1, 6000.0f, 0.5f, 3.0f}, {5, 127.0f, 0.2f, 0.0f}, {}}},    // U87 Figure 8 Bass cut
    {{{5, 10.0f, 0.1f, 0.0f}, {}, {}}},                           // KM84
    {{kOmniPeak, {}, {}}},                                        // 414 Omni
    {{kCardioidPeak, kCardioidDip, {}}},                          // 414 Cardioid
    {{kOmniPeak, {5, 75.0f, 0.7f, 0.0f}, {}}},                    // 414 Omni 75 Hz cut
    {{kCardioidPeak, kCardioidDip, {5, 75.0f, 0.7f, 0.0f}}},      // 414 Cardioid 75 Hz cut
    {{kOmniPeak, {5, 150.0f, 0.7f, 0.0f}, {}}},                   // 414 Omni 150 Hz cut
    {{kCardioidPeak, kCardioidDip, {5, 150.0f, 0.7f, 0.0f}}},     // 414 Cardioid 150 Hz cut
};

// A loudspeaker's centre on the baffle, metres.
struct Position {
    float x;
    float y;
};

// Places speakers symmetrically about the baffle centre: with w = 0.6, two speakers sit at x =
// ±0.15, and four sit at the quarter points of both axes. Any other count, 3 included, gives one
// centred speaker, and the return value becomes the tap count.
int speakerPositions(std::int32_t count, float w, float h, Position out[miking::kMaxTaps]) noexcept {
    if (count == 2) {
        out[0] = {-w / 4.0f, 0.0f};
        out[1] = {w / 4.0f, 0.0f};
        return 2;
    }
    if (count == 4) {
        out[0] = {-w / 4.0f, -h / 4.0f};
        out[1] = {w / 4.0f, -h / 4.0f};
        out[2] = {-w / 4.0f, h / 4.0f};
        out[3] = {w / 4.0f, h / 4.0f};
        return 4;
    }
    out[0] = {0.0f, 0.0f};
    return 1;
}

}  // namespace

void miking::setup(float sampleRate, const MikingSettings& settings, const CabinetSettings& cabinet) {
    // Every line is shrunk and both counters are reset before the bypass check, so a switched-off
    // microphone or an out-of-range model leaves no stale taps or filters; setupFilters counts up
    // from this zero.
    for (auto& tap : lines) {
        for (qwxDelayline& line : tap) {
            line.resize(0);
        }
    }
    taps = 0;
    activeFilters = 0;
    bypass = settings.inUse == 0;
    if (bypass) {
        return;
    }
    setupTaps(sampleRate, settings, cabinet);
    setupFilters(sampleRate, settings.model);
}

void miking::setupTaps(float sampleRate, const MikingSettings& settings, const CabinetSettings& cabinet) {
    Position speakers[kMaxTaps];
    taps = speakerPositions(cabinet.speakerCount, tmn::cabinetDimension(cabinet.width),
                            tmn::cabinetDimension(cabinet.height), speakers);
    const float radius = tmn::finiteOrZero(settings.radius);
    const float angle = tmn::finiteOrZero(settings.angle);
    const float z = tmn::finiteOrZero(settings.distance);
    const float perMetre = sampleRate * tmn::kSecondsPerMetre;
    // Channel 0 is the capsule 0.11 to the left and channel 1 the one 0.11 to the right, half the
    // 0.22 m spacing, around the point set by radius and angle; distance is the third axis, in
    // front of the baffle.
    for (int c = 0; c < 2; ++c) {
        const float side = c == 0 ? -1.0f : 1.0f;
        const float x = radius * std::cos(angle) + 0.11f * side;
        const float y = radius * std::sin(angle);
        float sum = 0.0f;
        for (int j = 0; j < taps; ++j) {
            const float dx = x - speakers[j].x;
            const float dy = y - speakers[j].y;
            // Example: one centred speaker with radius 0 and distance 0 gives 0.11 m for each
            // capsule.
            const float metres = std::sqrt(dx * dx + dy * dy + z * z);
            const std::int32_t length = tmn::delaySamples(metres * perMetre, sampleRate);
            lines[j][c].resize(length);
            // The gain follows the rounded delay converted back to a distance at 330 per second,
            // not the exact distance. The 0.01 floor keeps a zero-length delay from dividing by
            // zero.
            const float travelled = float(length) * 330.0f / sampleRate;
            gains[j][c] = 1.0f / (travelled > 0.01f ? travelled : 0.01f);
            sum += gains[j][c];
        }
        // Each channel's gains then sum to 1: distances 0.5 and 1.0 give 2 and 1, which become
        // 0.667 and 0.333.
        for (int j = 0; j < taps; ++j) {
            gains[j][c] /= sum;
        }
    }
}

void miking::setupFilters(float sampleRate, std::int32_t model) noexcept {
    if (model < 0 || model >= kModels) {
        return;
    }
    // Both channels of a position get the same settings; activeFilters ends at the number of
    // leading non-empty columns.
    for (const MicFilter& f : kMicModels[model].filters) {
        if (f.type == 0) {
            break;
        }
        for (qwxGenfilter& filter : filters[activeFilters]) {
            tmn::configureFilter(filter, sampleRate, f.type, f.hz, f.q, f.gainDb);
        }
        ++activeFilters;
    }
}

void miking::flushState() noexcept {
    // Flushes all four positions, including those beyond activeFilters.
    for (auto& position : filters) {
        for (qwxGenfilter& filter : position) {
            filter.flushState();
        }
    }
}
