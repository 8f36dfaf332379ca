/*
 * Computes the tone stack's filter sections from a model id and three knob values. update turns
 * the knobs into 0..1 positions. buildModel then looks the id up in the type A table, then the
 * type B table, then the three hand-built models, and the chosen builder appends component values
 * through a SectionList into the values array. update scales each section's level by the model's
 * dB offset and configures the matching filter pair. prepare and the setters change only the
 * settings copy or the variant flag before calling update, and only prepare clears filter state.
 */
#include "dsp/amp_blocks/tonestack.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dsp/amp_blocks/tonestack_models.h"
#include "dsp/foundation/interpolate_points.h"
#include "dsp/foundation/tapers.h"
#include "platform/decibels.h"

namespace {

namespace id = tmn::tonestack_id;

// Component values of the models built as type A.
struct TypeAModel {
    int32_t id;
    float levelDb;         // level offset L
    float trebleCap;       // Ct
    float stackCap;        // Cs
    float middleResistor;  // Rm
    float middlePot;       // P
    float dividerInverse;  // 1 / D
};

// In every row dividerInverse is 1 / (middleResistor + middlePot), e.g. 1 / (33000 + 25000) =
// 0.00001724138.
constexpr TypeAModel kTypeAModels[] = {
    {id::kBrittish, -5.0f, 4.7e-10f, 2.2e-8f, 33000.0f, 25000.0f, 0.00001724138f},
    {id::kJay, -5.0f, 2.5e-10f, 2.2e-8f, 33000.0f, 25000.0f, 0.00001724138f},
    {id::kKittyOrange, -5.0f, 5e-10f, 2e-8f, 47000.0f, 25000.0f, 0.000013888889f},
    {id::kKittyRed, -5.0f, 6.8e-10f, 2e-8f, 47000.0f, 25000.0f, 0.000013888889f},
    {id::kBluesMaker, -3.0f, 2.2e-10f, 2.2e-8f, 56000.0f, 22000.0f, 0.000012820513f},
};

// Component values of the models built as type B; Q is middleQ x m, or fixedQ when middleQ is 0.
struct TypeBModel {
    int32_t id;
    float levelDb;         // level offset L
    float trebleCap;       // Ct
    float middleCap;       // Cm
    float middleResistor;  // Rm
    float middleQ;         // Q per unit of middle position
    float fixedQ;          // Q of the models whose middle knob does nothing
};

// Only Tweed bass has middleQ 0, so its Q is the fixed 8200 whatever the middle knob.
constexpr TypeBModel kTypeBModels[] = {
    {id::kTweedGuitar, -1.0f, 2.5e-10f, 4.7e-8f, 100000.0f, 10000.0f, 0.0f},
    {id::kTweedBass, -1.0f, 5e-10f, 4.7e-8f, 100000.0f, 0.0f, 8200.0f},
    {id::kDriver, -2.0f, 1.5e-10f, 4.7e-8f, 75000.0f, 30000.0f, 0.0f},
};

// The "Tweed bass" variant.
constexpr float kTweedBassVariantCap = 9.4e-8f;
constexpr float kTweedBassVariantQ = 2000.0f;

constexpr float kFoxyLevelDb = 0.0f;
constexpr float kNoTonestackLevelDb = 0.0f;
constexpr float kSherffLevelDb = 6.0f;

// Measured curves of "Sher'ff" as {x, y} pairs.
constexpr tmn::CurvePoint kSherffBassDb[] = {{1.0f, -11.5f}, {0.7f, -14.0f}, {0.5f, -17.4f},
                                             {0.2f, -22.4f}, {0.1f, -26.2f}, {0.0f, -31.2f}};
constexpr tmn::CurvePoint kSherffMidLowPassHz[] = {{0.0f, 1600.0f}, {0.1f, 1500.0f}, {0.2f, 1400.0f}, {0.3f, 1300.0f},
                                                   {0.4f, 1200.0f}, {0.7f, 1100.0f}, {1.0f, 980.0f}};
constexpr tmn::CurvePoint kSherffMidHighPassHz[] = {{0.0f, 380.0f}, {0.1f, 340.0f}, {0.2f, 330.0f}, {0.3f, 320.0f},
                                                    {0.4f, 300.0f}, {0.7f, 270.0f}, {1.0f, 260.0f}};
constexpr tmn::CurvePoint kSherffMidLevelDb[] = {{0.0f, -50.0f}, {0.1f, -35.7f}, {0.2f, -25.2f}, {0.3f, -23.6f},
                                                 {0.4f, -21.6f}, {0.7f, -19.3f}, {1.0f, -13.8f}};
constexpr tmn::CurvePoint kSherffTrebleDb[] = {{0.0f, -50.0f}, {1.0f, -20.0f}};

template <std::size_t Count>
float curveAt(const tmn::CurvePoint (&points)[Count], float x) {
    return interpolatePoints(static_cast<int>(Count), points, x);
}

// A zero or negative arm gives 1 ohm instead of a division by zero; 1e6 and 10000 in parallel give
// about 9901.
float parallelResistance(float a, float b) { return a > 0.0f && b > 0.0f ? 1.0f / (1.0f / a + 1.0f / b) : 1.0f; }

// Knob 0-10 to position 0..1; values a damaged record may hold are held inside the tapers' domain.
float knobPosition(float knob) {
    // NaN and infinities give 0; otherwise 7.5 gives 0.75, 12 gives 1 and -3 gives 0.
    if (!std::isfinite(knob)) {
        return 0.0f;
    }
    return std::clamp(knob * 0.1f, 0.0f, 1.0f);
}

// Knob positions 0..1.
struct KnobPositions {
    float bass;
    float middle;
    float treble;
};

// Collects the sections of one model in order.
class SectionList {
public:
    // Builders append at most four sections (Sher'ff), and each update starts a new list, so the
    // eight slots are never exceeded.
    explicit SectionList(std::array<RcValues, qwxTonestack::kMaxSections>& target) : values(target) {}

    // Only the high-pass pair is set; the low-pass resistor and capacitor stay 0.
    void highPass(float r, float c, float level) { add(RcValues{r, c, 0.0f, 0.0f, level}); }
    void band(float rHigh, float cHigh, float rLow, float cLow, float level) {
        add(RcValues{rHigh, cHigh, rLow, cLow, level});
    }
    void corners(float highPassHz, float lowPassHz, float level) {
        RcValues section{};
        rcValuesFromCorners(highPassHz, lowPassHz, level, &section);
        add(section);
    }
    int count() const { return used; }

private:
    void add(const RcValues& section) { values[static_cast<std::size_t>(used++)] = section; }

    std::array<RcValues, qwxTonestack::kMaxSections>& values;
    int used = 0;
};

void buildTypeA(const TypeAModel& m, const KnobPositions& p, SectionList& out) {
    constexpr float kTrebleResistor = 220000.0f;
    // The bass pot's reverse-log share of 1 Mohm plus P x (1 - m); Brittish at middle 0.4 adds
    // 25000 x 0.6 = 15000 ohms.
    const float bassLeg = 1000000.0f * reverseLogTaper(p.bass) + m.middlePot * (1.0f - p.middle);
    out.highPass(kTrebleResistor, m.trebleCap, p.treble);
    out.band(bassLeg, m.stackCap, m.middleResistor, m.stackCap, 1.0f);
    // Level P x m / (Rm + P): Brittish at middle 0.5 gives 12500 / 58000, about 0.216.
    out.highPass(m.middleResistor, m.stackCap, m.middlePot * p.middle * m.dividerInverse);
}

void buildTypeB(const TypeBModel& m, bool variant, const KnobPositions& p, SectionList& out) {
    constexpr float kPotResistor = 250000.0f;
    constexpr float kBassCap = 1e-7f;
    const float middleCap = variant ? kTweedBassVariantCap : m.middleCap;
    // Tweed guitar at middle 0.5 has Q 5000 and a third-section level of 5000 / 105000, about
    // 0.048; the variant overrides Q with 2000 and Cm with 9.4e-8.
    float q = m.middleQ > 0.0f ? m.middleQ * p.middle : m.fixedQ;
    if (variant) {
        q = kTweedBassVariantQ;
    }
    out.highPass(kPotResistor, m.trebleCap, reverseLogTaperSoft(p.treble));
    out.band(kPotResistor * reverseLogTaper(p.bass), kBassCap, m.middleResistor, middleCap, 1.0f);
    out.highPass(m.middleResistor, middleCap, q / (q + m.middleResistor));
}

void buildFoxy(const KnobPositions& p, SectionList& out) {
    const float trebleLeg = 1000000.0f * reverseLogTaperSoft(p.treble);
    const float bassLeg = 1000000.0f * reverseLogTaperSoft(p.bass);
    // When bassLeg reaches 1 Mohm, the zero arm makes rx 1 ohm through parallelResistance.
    const float rx = parallelResistance(1000000.0f - bassLeg, 10000.0f);
    out.highPass(parallelResistance(trebleLeg, 600000.0f) + (1000000.0f - trebleLeg), 4.7e-11f,
                 reverseLogTaperSoft(p.treble) * 0.64102566f);
    out.highPass(156000.0f, 4.4e-8f, 600000.0f / (trebleLeg + 600000.0f) * 0.060240965f);
    out.band(rx + 156000.0f, 2.2e-8f, parallelResistance(parallelResistance(156000.0f, 600000.0f), 1000000.0f - rx),
             2.2e-8f, bassLeg / (bassLeg + 156000.0f) * 600000.0f / (rx + trebleLeg + 600000.0f));
}

void buildNoTonestack(SectionList& out) { out.highPass(1000000.0f, 2.2e-8f, 1.0f); }

void buildSherff(const KnobPositions& p, SectionList& out) {
    const float bass = reverseLogTaperSoft(p.bass);
    const float middle = reverseLogTaperSoft(p.middle);
    // Bass and middle curves are read at softly tapered positions, treble at the raw position; the
    // fourth section is fixed at 2300 Hz and -30 dB whatever the knobs.
    out.corners(0.0f, 350.0f, gainFromDb(curveAt(kSherffBassDb, bass)));
    // The mid low-pass corner is a fifth of its curve: at curve position 0 that is 0.2 x 1600 =
    // 320 Hz, below the 380 Hz high-pass corner.
    out.corners(curveAt(kSherffMidHighPassHz, middle), 0.2f * curveAt(kSherffMidLowPassHz, middle),
                gainFromDb(curveAt(kSherffMidLevelDb, middle) + 12.0f));
    out.corners(5000.0f, 0.0f, gainFromDb(curveAt(kSherffTrebleDb, p.treble)));
    out.corners(2300.0f, 2300.0f, gainFromDb(-30.0f));
}

// Builds the sections of the model and returns its level offset in dB; an unknown model builds none.
float buildModel(int32_t model, bool variant, const KnobPositions& p, SectionList& out) {
    // The eleven ids are spread over the two tables and the switch with no overlap, so search
    // order does not change the result; an unknown id returns 0 dB and builds no sections.
    for (const TypeAModel& m : kTypeAModels) {
        if (m.id == model) {
            buildTypeA(m, p, out);
            return m.levelDb;
        }
    }
    for (const TypeBModel& m : kTypeBModels) {
        if (m.id == model) {
            // The variant flag counts only for Tweed bass.
            buildTypeB(m, variant && model == id::kTweedBass, p, out);
            return m.levelDb;
        }
    }
    switch (model) {
    case id::kFoxy:
        buildFoxy(p, out);
        return kFoxyLevelDb;
    case id::kNoTonestack:
        buildNoTonestack(out);
        return kNoTonestackLevelDb;
    case id::kSherff:
        buildSherff(p, out);
        return kSherffLevelDb;
    default:
        return 0.0f;
    }
}

}  // namespace

// The index is the list position, not the id: index 0 gives id 9, "No tonestack".
bool qwxTonestack::getModel(int index, int32_t& modelId, std::string_view& name) noexcept {
    if (index < 0 || index >= static_cast<int>(tmn::kTonestackModels.size())) {
        return false;
    }
    modelId = tmn::kTonestackModels[static_cast<std::size_t>(index)].id;
    name = tmn::kTonestackModels[static_cast<std::size_t>(index)].name;
    return true;
}

void qwxTonestack::prepare(const TonestackSettings* settings, float sampleRate) {
    rate = sampleRate;
    // Later setters change only this copy, never the caller's record.
    stored = *settings;
    // Each prepare starts with the variant off, whatever was set before.
    variantOn = false;
    // Only prepare clears filter state; update keeps it, so knob moves do not reset the sections.
    for (RcFilterPair& section : sections) {
        section.clearState();
    }
    update();
}

void qwxTonestack::setBass(float knob) {
    stored.bass = knob;
    update();
}

void qwxTonestack::setMiddle(float knob) {
    stored.middle = knob;
    update();
}

void qwxTonestack::setTreble(float knob) {
    stored.treble = knob;
    update();
}

void qwxTonestack::setVariant(bool on) {
    variantOn = on;
    update();
}

void qwxTonestack::update() {
    // Zeroing first leaves every section past the new count with zero values.
    values = {};
    enabled = true;
    const KnobPositions positions{knobPosition(stored.bass), knobPosition(stored.middle), knobPosition(stored.treble)};
    SectionList list(values);
    const float offset = gainFromDb(buildModel(stored.model, variantOn, positions, list));
    // With an unknown model, count is 0 while enabled is true, so processSample then returns 0
    // rather than its input.
    count = list.count();
    for (int k = 0; k < count; ++k) {
        // The level is scaled before configure, so each filter pair sees the offset already
        // applied.
        values[static_cast<std::size_t>(k)].level *= offset;
        sections[static_cast<std::size_t>(k)].configure(rate, &values[static_cast<std::size_t>(k)]);
    }
}
