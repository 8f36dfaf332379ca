#include "tools/skingen/knob_look.h"

#include <cmath>

namespace tmn::skingen {
namespace {

constexpr Colour kSkirtSilver{0.72, 0.72, 0.74};
constexpr Colour kEngravedLine{0.08, 0.08, 0.08};
constexpr Colour kStompPointer{0.97, 0.97, 0.95};
// Pointers start a quarter of the way out; a pointer without a skirt ends just inside the cap's edge.
constexpr double kPointerStart = 0.25;
constexpr double kPointerEnd = 0.95;

// The pointer's colour: the family's accent on amp knobs, white on stomp boxes, an engraved line on machined rack
// knobs, and on tool knobs the accent lightened halfway to white, which stands out on their dark caps.
Colour pointerColour(int type, const Family& look) {
    switch (type) {
    case 3:
        return kStompPointer;
    case 4:
        return kEngravedLine;
    case 5:
        return mix(look.accent, {1, 1, 1}, 0.5);
    default:
        return look.accent;
    }
}

}  // namespace

FamilyId familyOfKnobType(int type) {
    switch (type) {
    case 3:
        return FamilyId::Stomp;
    case 4:
        return FamilyId::Rack;
    case 5:
        return FamilyId::Tool;
    default:
        return FamilyId::Amp;
    }
}

double KnobLook::pointerWidth(int capPixels) const { return std::fmax(5.0, capPixels / 22.0); }

KnobLook knobLook(int type) {
    const Family& look = family(familyOfKnobType(type));
    KnobLook knob{};
    knob.skirted = type == 1 || type == 2;
    knob.machined = type == 4;
    knob.rim = knob.skirted ? kSkirtSilver : mix(look.knobCap, {0, 0, 0}, 0.3);
    knob.bodyRadius = knob.skirted ? 0.72 : 0.88;
    knob.bodyLit = mix(look.knobCap, {1, 1, 1}, knob.machined ? 0.55 : 0.25);
    knob.body = look.knobCap;
    const Colour pointer = pointerColour(type, look);
    if (knob.skirted) {
        // The pointer stays on the dark body; a dark line carries it on across the light skirt.
        knob.pointer = {pointer, kPointerStart, knob.bodyRadius, {knob.bodyLit, knob.body, knob.body}};
        knob.skirtLine = {kEngravedLine, knob.bodyRadius, kPointerEnd, {knob.rim, knob.rim, knob.rim}};
    } else {
        knob.pointer = {pointer, kPointerStart, kPointerEnd, {knob.bodyLit, knob.body, knob.rim}};
    }
    return knob;
}

}  // namespace tmn::skingen
