#pragma once

#include <optional>

#include "tools/skingen/theme.h"

namespace tmn::skingen {

// A straight stroke of a knob's pointer along the pointer's direction, between two radii given as shares of the
// cap's radius, and the colours of the cap it lies on.
struct PointerStroke {
    Colour colour;
    double from;
    double to;
    Colour under[3];
};

// What the rotating cap of a knob type is drawn with; the generator draws the cap from it, so its colours are the
// ones a player sees (before the overlay's highlight).
struct KnobLook {
    bool skirted;   // a wide silver skirt round a small body (amps)
    bool machined;  // a light, finely ringed metal body (racks)
    Colour rim;     // the skirt, or the knurled rim round the body
    double bodyRadius;
    Colour bodyLit;  // the body's light at the top left
    Colour body;     // the body at its edge
    // The pointer over the body (and over the rim where there is no skirt), then, on skirted knobs, its line on
    // across the skirt.
    PointerStroke pointer;
    std::optional<PointerStroke> skirtLine;
    // The width of the pointer's strokes on a cap of `capPixels` (twice the knob's size).
    double pointerWidth(int capPixels) const;
};

// The family whose colours a knob type takes: amps (1, 2), stomp boxes (3), racks (4), tools and the header (5).
FamilyId familyOfKnobType(int type);
KnobLook knobLook(int type);

}  // namespace tmn::skingen
