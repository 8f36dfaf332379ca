#pragma once

#include <cairo.h>

#include <span>

namespace tmn::skingen {

// A colour with channels 0..1.
struct Colour {
    double red, green, blue;
};

// The look of one family of modules: the face, its shading, the trim, one accent and the caption colour.
struct Family {
    const char* name;
    Colour face;      // main plate
    Colour faceDark;  // lower edge of the plate's gradient
    Colour trim;      // edge, tolex, ears or bezel
    Colour accent;    // lamps, pointer lines, one per family
    Colour caption;   // text on the face
    Colour knobCap;   // knob cap body
};

enum class FamilyId { Amp, Stomp, Rack, Speaker, Tool, Header };

// Dark stage theme: charcoal faces, off-white captions, light from the top left.
struct Theme {
    Family families[6];
    double lightX, lightY;    // unit vector towards the light (top left)
    double captionPixels;     // smallest caption size
    double tickNumberPixels;  // smallest tick-number size
};

// The plate of an amplifier face; preamps, power amps and complete amps each have their own.
struct AmpPlate {
    const char* name;
    Colour tolex;      // covering of the grip zones
    Colour plate;      // plate at the top left
    Colour plateDark;  // plate at the bottom
    Colour piping;     // line round the plate and under the name
};

// An enamel finish of a stomp box; the gloss lightens its top towards white by the theme's kEnamelGloss.
struct Enamel {
    const char* name;
    Colour top;     // enamel at the top
    Colour bottom;  // enamel at the bottom
};
inline constexpr double kEnamelGloss = 0.10;

const Theme& theme();
const Family& family(FamilyId id);
// The family of a module category id (0 preamps, 1 effects, 2 power amps, 3 speakers, 4 amps, 5 stomp boxes,
// 6 tools).
FamilyId familyOfCategory(int category);
// The plate of an amplifier category (0, 2 or 4; complete amps for any other).
const AmpPlate& ampPlate(int category);
// Every enamel finish a stomp box may have.
std::span<const Enamel> enamels();

// WCAG contrast ratio of two colours.
double contrastRatio(Colour a, Colour b);

void setColour(cairo_t* cr, Colour c, double alpha = 1.0);
void addStop(cairo_pattern_t* gradient, double offset, Colour c, double alpha = 1.0);
Colour mix(Colour a, Colour b, double t);

}  // namespace tmn::skingen
