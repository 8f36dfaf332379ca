#pragma once

#include <array>
#include <optional>
#include <string>

#include "gui/pixels/rgb.h"

// The arithmetic of the tuners' displays: the cents scale and its needle, the note-name rule, the strobes' phases
// and bars, the strings' colours and cents texts and the target-note steps. The panels only draw what these answer.
// Display-free; GUI thread.
namespace tmn {

// What one display tick of the chromatic tuner reads from its module.
struct TunerReading {
    int note = 0;          // index of the detected note; -1 before the first
    float cents = 0.0f;    // deviation of the pitch from that note
    float clarity = 0.0f;  // clarity of the pitch; above kClearClarity counts as a clear note
};

// A clear note has a clarity above this.
inline constexpr float kClearClarity = 1.5f;
// The name is drawn only when the note moved by less than this since the last tick: on the scale, in the strobe.
inline constexpr double kScaleNameJump = 90.0;
inline constexpr double kStrobeNameJump = 50.0;

// The reading with a cents or clarity that is not finite taken as 0.
TunerReading finiteReading(TunerReading reading);
// |(note x 100 + cents) - (previous note x 100 + previous cents)|, computed in double.
double noteJump(const TunerReading& now, const TunerReading& previous);
// Whether a tick draws the note name: this tick and the previous one clear, and the jump below the limit.
bool showsNoteName(const TunerReading& now, const TunerReading& previous, double jump, double limit);

// The cents scale: the pivot at (width / 2, height - 5), width / 2 an integer division; c cents point at the angle
// (c x 1.45 - 90) x 0.01745277777777778 radians, so 0 points straight up and +-50 lie 72.5 degrees to either side.
struct ScalePoint {
    float x = 0.0f;
    float y = 0.0f;
};
double scaleAngle(float cents);
ScalePoint scalePoint(int width, int height, float cents, float radius);

// The scale marks: every 10 cents from -50 to 50 but 0, from radius 84 to 91, grey at half opacity.
inline constexpr std::array<float, 10> kScaleMarkCents{-50, -40, -30, -20, -10, 10, 20, 30, 40, 50};
inline constexpr float kScaleMarkInner = 84.0f;
inline constexpr float kScaleMarkOuter = 91.0f;
inline constexpr Rgb kScaleMarkColour{64, 64, 64};
inline constexpr float kScaleMarkOpacity = 0.5f;
// The needle, black from radius 16 to 90; earlier needles fade to half at every tick.
inline constexpr float kNeedleInner = 16.0f;
inline constexpr float kNeedleOuter = 90.0f;
inline constexpr float kScaleFade = 0.5f;
// The note name on the scale: 14 pixels, light, black, its left end 7 pixels left of the pivot, 16 pixels above the
// bottom.
inline constexpr int kScaleNamePixels = 14;
inline constexpr int kScaleNameLeft = -7;
inline constexpr int kScaleNameAbove = 16;

// The needle closes a quarter of the remaining distance to the cents at every tick.
float nextNeedle(float needle, float cents);
// max(0, 0.5 - 0.03 x jump): a needle that jumps fades out.
float needleOpacity(double jump);

// A strobe: ten bars 15 pixels wide at a fixed spacing moved by the phase, between two rows; the phase is kept
// between `lowest` and 0 by steps of `wrapStep` pixels.
struct StrobeGeometry {
    int spacing;     // pixels from one bar to the next
    float lowest;    // the phase never stays below this
    float wrapStep;  // pixels the phase wraps by
    int top;         // first row of the bars
    int bottom;      // last row of the bars
};
inline constexpr int kStrobeBars = 10;
inline constexpr int kStrobeBarWidth = 15;
// Bars are clipped to this margin of the image on every side.
inline constexpr int kStrobeMargin = 3;
// The tuner's strobe and each string's strobe.
inline constexpr StrobeGeometry kTunerStrobe{60, -120.0f, 60.0f, 50, 59};
inline constexpr StrobeGeometry kStringStrobe{30, -60.0f, 30.0f, 6, 19};

// Brings the phase back above `lowest`, then to 0 or below, in as many steps as it takes; where one step sufficed
// this is the single step. A phase that is not finite becomes 0.
float wrapStrobePhase(float phase, const StrobeGeometry& geometry);

// One bar's pixels: columns left to right - 1, rows top to bottom - 1, already clipped.
struct StrobeBar {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
struct StrobeBars {
    std::array<StrobeBar, kStrobeBars> bars{};
    int count = 0;  // the bars that show, first ones in bars
};
// The bars of the phase on an image of the size: bar k covers columns x to x + 14, x the integer part (toward zero) of
// k x spacing + phase, and the geometry's rows, clipped to the margin; bars wholly outside are left out.
StrobeBars strobeBars(float phase, const StrobeGeometry& geometry, int width, int height);

// The chromatic tuner's strobe: its phase and the cents and clarity of the last clear tick.
class TunerStrobe {
public:
    // A clear tick moves the phase by half the cents and remembers them; otherwise the strobe drifts at
    // last clarity x last cents / 24 pixels per tick. Then the phase wraps.
    void advance(const TunerReading& now, bool clear);
    float phase() const { return phase_; }

private:
    float phase_ = 0.0f;            // pixels
    float lastClearCents = 0.0f;    // cents of the last clear tick
    float lastClearClarity = 0.0f;  // clarity of the last clear tick
};
// The bars' colour: bright red for a clear note, dim red while drifting.
Rgb tunerStrobeColour(bool clear);
// The strobe's note name: 30 pixels, bold, bright red, at (10, 10).
inline constexpr int kStrobeNamePixels = 30;
inline constexpr int kStrobeNameX = 10;
inline constexpr int kStrobeNameY = 10;
inline constexpr Rgb kStrobeNameColour{255, 66, 66};

// A string's strobe: the phase moved by the cents (not finite: 0) and wrapped.
float nextStringPhase(float phase, float cents);
// s = min(1, 0.03 x strength) (0 for a strength that is not finite or below 0); (66 s, 255 s, 66 s) truncated.
Rgb stringStrobeColour(float strength);
// "(%d)" with the integer part of the cents, or empty while s < 0.25 (a strength below about 8.33).
std::string stringCentsText(float cents, float strength);

// The target notes a string steps through: 0..95 and 96, the entry "-" of no note.
inline constexpr int kLowestTargetNote = 0;
inline constexpr int kHighestTargetNote = 96;
// The target one step (+1 or -1) from the current one, limited to the targets; none when the step changes nothing.
std::optional<int> steppedTargetNote(int current, int step);

}  // namespace tmn
