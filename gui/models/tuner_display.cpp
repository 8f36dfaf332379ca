/*
 * Implements the tuner display arithmetic as free functions, plus the strobe state kept in
 * TunerStrobe. noteJump compares a tick's reading with the previous one, and its result feeds
 * showsNoteName and needleOpacity. nextNeedle eases the needle, and scalePoint turns a cents value
 * into a pixel on the scale. TunerStrobe::advance and nextStringPhase move the strobe phases,
 * wrapStrobePhase keeps them in range, and strobeBars turns a phase into clipped bar rectangles.
 * Values that are not finite are mapped to 0 or clamped before they reach an integer conversion.
 */
#include "gui/models/tuner_display.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tmn {
namespace {

// Degrees to radians as the scale has it (3.1415 / 180).
constexpr double kScaleRadiansPerDegree = 0.01745277777777778;
// At 1.45 degrees per cent, -50 to +50 cents sweep 72.5 degrees to each side of vertical.
constexpr double kScaleDegreesPerCent = 1.45;
// The pivot stands this far above the image's bottom.
constexpr int kPivotAbove = 5;
// A drifting strobe moves by clarity x cents x this per tick.
constexpr float kDriftPerTick = 0.041666668f;
// A clear tick moves the strobe by the cents x this.
constexpr float kClearStep = 0.5f;
constexpr Rgb kClearBarColour{255, 66, 66};
constexpr Rgb kDriftBarColour{150, 70, 70};
// A string's colour is full from 1 / 0.03 (about 33.34) upwards; below a quarter of it no cents are shown.
constexpr float kStringBrightnessPerStrength = 0.03f;
constexpr float kStringTextBrightness = 0.25f;

float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

// The column of a bar: the integer part of offset + phase, limited to a band around any image first.
int barColumn(int offset, float phase) {
    // Truncates toward zero, then clamps to +-1e6 so that a huge phase cannot overflow the int
    // conversion. For example, offset 60 with phase -75.5 gives -15.5, which becomes -15.
    const double x = std::trunc(static_cast<double>(offset) + static_cast<double>(phase));
    return static_cast<int>(std::clamp(x, -1.0e6, 1.0e6));
}

uint8_t channelOf(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

}  // namespace

TunerReading finiteReading(TunerReading reading) {
    reading.cents = finiteOrZero(reading.cents);
    reading.clarity = finiteOrZero(reading.clarity);
    return reading;
}

double noteJump(const TunerReading& now, const TunerReading& previous) {
    // Folding note and cents into one cents value makes note changes count. For example, note 3 at
    // +40 against note 4 at -45 is 340 against 355, a jump of 15.
    const double current = static_cast<double>(now.note) * 100.0 + static_cast<double>(now.cents);
    const double before = static_cast<double>(previous.note) * 100.0 + static_cast<double>(previous.cents);
    return std::fabs(current - before);
}

bool showsNoteName(const TunerReading& now, const TunerReading& previous, double jump, double limit) {
    // Both clarities must be strictly above 1.5. The readings' notes enter only through the jump.
    return now.clarity > kClearClarity && previous.clarity > kClearClarity && jump < limit;
}

double scaleAngle(float cents) {
    // 0 cents gives -90 degrees. Its negative sine puts the point straight above the pivot; +50
    // cents gives -17.5 degrees.
    return (static_cast<double>(cents) * kScaleDegreesPerCent - 90.0) * kScaleRadiansPerDegree;
}

ScalePoint scalePoint(int width, int height, float cents, float radius) {
    const double angle = scaleAngle(cents);
    // width / 2 is an integer division before the double arithmetic, so an odd width puts the
    // pivot half a pixel left of centre.
    return {static_cast<float>(width / 2 + radius * std::cos(angle)),
            static_cast<float>(height - kPivotAbove + radius * std::sin(angle))};
}

// For example, a needle at 0 chasing 20 cents reads 5, then 8.75.
float nextNeedle(float needle, float cents) { return 0.75f * needle + 0.25f * cents; }

// A jump of 0 gives 0.5. A jump of about 16.7 cents or more gives 0.
float needleOpacity(double jump) { return static_cast<float>(std::max(0.0, 0.5 - 0.03 * jump)); }

float wrapStrobePhase(float phase, const StrobeGeometry& geometry) {
    if (!std::isfinite(phase)) return 0.0f;
    // Far outside, the remainder of whole steps brings the phase within a step of where the loops end.
    const double step = geometry.wrapStep;
    // fmod keeps the dividend's sign. With the tuner geometry (lowest -120, step 60), phase -1000
    // becomes -120 + fmod(-880, 60) = -160, and the loop below then lifts it to -100. Phase 250
    // becomes fmod(250, 60) = 10, which the second loop turns into -50.
    if (phase < geometry.lowest - geometry.wrapStep)
        phase = static_cast<float>(geometry.lowest + std::fmod(static_cast<double>(phase) - geometry.lowest, step));
    else if (phase > geometry.wrapStep)
        phase = static_cast<float>(std::fmod(static_cast<double>(phase), step));
    while (phase < geometry.lowest) phase += geometry.wrapStep;
    while (phase > 0.0f) phase -= geometry.wrapStep;
    return phase;
}

StrobeBars strobeBars(float phase, const StrobeGeometry& geometry, int width, int height) {
    StrobeBars shown;
    const int clipLeft = kStrobeMargin;
    const int clipRight = width - kStrobeMargin;
    // geometry.bottom is the last row, hence +1 for the exclusive bottom. Both ends are clipped to
    // the margin.
    const int top = std::max(geometry.top, kStrobeMargin);
    const int bottom = std::min(geometry.bottom + 1, height - kStrobeMargin);
    if (top >= bottom) return shown;
    for (int k = 0; k < kStrobeBars; ++k) {
        // For example, tuner bar 2 at phase -100 starts at column 120 - 100 = 20.
        const int x = barColumn(k * geometry.spacing, phase);
        const int left = std::max(x, clipLeft);
        const int right = std::min(x + kStrobeBarWidth, clipRight);
        // Bars wholly outside the clip are skipped, so the shown bars are packed at the front and
        // count can fall below ten.
        if (left >= right) continue;
        shown.bars[static_cast<size_t>(shown.count++)] = {left, top, right, bottom};
    }
    return shown;
}

void TunerStrobe::advance(const TunerReading& now, bool clear) {
    if (clear) {
        // For example, +10 cents moves the phase 5 pixels.
        phase_ += kClearStep * now.cents;
        lastClearCents = now.cents;
        lastClearClarity = now.clarity;
    } else {
        // Drift reuses the last clear tick, e.g. clarity 3 and 8 cents give 3 x 8 / 24 = 1 pixel.
        // Before any clear tick both are 0 and the strobe stands still.
        phase_ += lastClearClarity * lastClearCents * kDriftPerTick;
    }
    phase_ = wrapStrobePhase(phase_, kTunerStrobe);
}

Rgb tunerStrobeColour(bool clear) { return clear ? kClearBarColour : kDriftBarColour; }

float nextStringPhase(float phase, float cents) { return wrapStrobePhase(phase + finiteOrZero(cents), kStringStrobe); }

namespace {

float stringBrightness(float strength) {
    if (!std::isfinite(strength)) return 0.0f;
    // Negative strengths clamp to 0. For example, strength 20 gives 0.6.
    return std::clamp(kStringBrightnessPerStrength * strength, 0.0f, 1.0f);
}

}  // namespace

Rgb stringStrobeColour(float strength) {
    const float s = stringBrightness(strength);
    // For example, s = 0.6 gives (39, 153, 39) after truncation.
    return {channelOf(66.0f * s), channelOf(255.0f * s), channelOf(66.0f * s)};
}

std::string stringCentsText(float cents, float strength) {
    if (stringBrightness(strength) < kStringTextBrightness) return "";
    // The value is clamped to the int range before the cast. Truncation is toward zero, so -3.7
    // cents prints "(-3)".
    const double whole = std::clamp(std::trunc(static_cast<double>(finiteOrZero(cents))), -2147483648.0, 2147483647.0);
    char text[16];
    std::snprintf(text, sizeof text, "(%d)", static_cast<int>(whole));
    return text;
}

std::optional<int> steppedTargetNote(int current, int step) {
    // The sum is done in 64 bits, so current + step cannot overflow. At 96 a step of +1 clamps
    // back to 96 and yields none; an out-of-range current such as 150 with -1 yields 96.
    const int64_t next =
        std::clamp<int64_t>(static_cast<int64_t>(current) + step, kLowestTargetNote, kHighestTargetNote);
    if (next == current) return std::nullopt;
    return static_cast<int>(next);
}

}  // namespace tmn
