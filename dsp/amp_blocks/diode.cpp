/*
 * Turns diode settings into a sampled clipping curve. setTypeDefaults fills a settings record from
 * the preset table. The one-argument prepare derives the curve fields, builds the table from
 * transfer, may rescale it, then smooths it. The two-argument prepare adopts a clipper already
 * built from identical settings, or else falls back to building.
 */
#include "dsp/amp_blocks/diode.h"

#include <cstring>
#include <utility>

#include "platform/stored_switch.h"

namespace {

struct DiodeType {
    float threshold;
    float k;
};

// Indexed by type minus one, so type 1 gives threshold 0.48 and k 25.
constexpr DiodeType kDiodeTypes[qwxDiode::kTypeCount] = {
    {0.48f, 25.0f}, {0.07f, 25.0f}, {2.8f, 10.0f}, {0.1f, 2.5f},  {0.8f, 0.1f},  {0.4f, 0.02f},
    {0.8f, 0.4f},   {1.6f, 25.0f},  {0.5f, 2.5f},  {0.5f, 10.0f}, {1.6f, 25.0f},
};

}  // namespace

void qwxDiode::setTypeDefaults(int type, DiodeSettings* settings) {
    settings->normalise = 0;
    settings->type = type;
    // Type 0 or any type above 11 keeps the record's existing threshold and k.
    if (type >= 1 && type <= kTypeCount) {
        settings->threshold = kDiodeTypes[type - 1].threshold;
        settings->k = kDiodeTypes[type - 1].k;
    }
}

// A prepared clipper is a function of its settings alone, so the two may simply change places.
void qwxDiode::prepare(const DiodeSettings* settings, qwxDiode& built) {
    // An unbuilt table or any byte difference from the settings means building here instead of
    // swapping.
    if (!built.table.isBuilt() || std::memcmp(&built.stored, settings, sizeof built.stored) != 0) {
        prepare(settings);
        return;
    }
    std::swap(stored, built.stored);
    table.swap(built.table);
    std::swap(curveFactor, built.curveFactor);
    std::swap(curveReciprocal, built.curveReciprocal);
    std::swap(knee, built.knee);
    std::swap(upperEnd, built.upperEnd);
    std::swap(identity, built.identity);
}

float qwxDiode::transfer(float x) const {
    if (identity || x <= knee) {
        return x;
    }
    // Double keeps a huge k or threshold from overflowing to an infinite entry.
    const double rise = std::log(1.0 + (static_cast<double>(x) - knee) * curveFactor) /
                        (curveFactor == 0.0f ? 1.0 : static_cast<double>(curveFactor));
    return static_cast<float>(knee + rise);
}

void qwxDiode::prepare(const DiodeSettings* settings) {
    stored = *settings;
    identity = !std::isfinite(stored.threshold) || !std::isfinite(stored.k);
    curveFactor = identity ? 0.0f : std::fmax(stored.k, 0.0f);
    curveReciprocal = curveFactor == 0.0f ? 1.0f : 1.0f / curveFactor;
    knee = identity ? 0.0f : stored.threshold;
    upperEnd = kUpperEnd;
    // build samples transfer, so every curve field must be set before this call.
    table.build(0.0f, upperEnd, *this, false);
    if (stored.normalise == tmn::kSwitchOn && !identity) {
        // Entry 8191 is the top of the range (level 30). Normalising scales the table so that this
        // entry becomes 10.
        const float last = table.entries()[8191];
        if (std::isfinite(last) && last > 0.0f) {
            table.scale(10.0f / last);
        }
    }
    table.smooth();
}
