#pragma once

#include <cairo.h>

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

const Theme& theme();
const Family& family(FamilyId id);
// The family of a module category id (0 preamps, 1 effects, 2 power amps, 3 speakers, 4 amps, 5 stomp boxes,
// 6 tools).
FamilyId familyOfCategory(int category);

// WCAG contrast ratio of two colours.
double contrastRatio(Colour a, Colour b);

void setColour(cairo_t* cr, Colour c, double alpha = 1.0);
void addStop(cairo_pattern_t* gradient, double offset, Colour c, double alpha = 1.0);
Colour mix(Colour a, Colour b, double t);

}  // namespace tmn::skingen
