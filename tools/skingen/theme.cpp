/*
 * Holds the fixed colour data of the skin (one theme with six families, three amplifier plates and
 * the stomp enamels) and hands it out by reference through small lookups. Module categories map to
 * families and plates through switch statements, and unknown ids fall to a default case. Colour
 * helpers wrap cairo source and gradient-stop calls and blend colours. contrastRatio measures
 * legibility from relative luminance.
 */
#include "tools/skingen/theme.h"

#include <cmath>

namespace tmn::skingen {
namespace {

double linear(double channel) {
    // Converts a gamma-encoded channel to linear light: a straight segment near black and a 2.4
    // power curve above it.
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Relative luminance on linear channels, weighting green most and blue least.
double luminance(Colour c) { return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue); }

constexpr Colour kOffWhite{0.93, 0.91, 0.86};

// Families are listed in FamilyId order because family() indexes this array by the enum's value.
// The two -0.7071 values make a unit vector pointing up and to the left.
const Theme kTheme = {
    {
        {"amp",
         {0.16, 0.15, 0.14},
         {0.09, 0.085, 0.08},
         {0.05, 0.05, 0.05},
         {0.96, 0.62, 0.18},
         kOffWhite,
         {0.10, 0.10, 0.10}},
        {"stomp",
         {0.36, 0.06, 0.06},
         {0.22, 0.03, 0.03},
         {0.62, 0.62, 0.64},
         {0.98, 0.30, 0.22},
         {0.97, 0.95, 0.92},
         {0.08, 0.08, 0.08}},
        {"rack",
         {0.17, 0.18, 0.20},
         {0.10, 0.11, 0.12},
         {0.40, 0.41, 0.43},
         {0.35, 0.85, 0.45},
         kOffWhite,
         {0.62, 0.63, 0.65}},
        {"speaker",
         {0.12, 0.11, 0.10},
         {0.07, 0.065, 0.06},
         {0.55, 0.47, 0.33},
         {0.85, 0.75, 0.52},
         kOffWhite,
         {0.10, 0.10, 0.10}},
        {"tool",
         {0.11, 0.13, 0.15},
         {0.06, 0.07, 0.09},
         {0.32, 0.34, 0.37},
         {0.35, 0.70, 0.98},
         kOffWhite,
         {0.16, 0.18, 0.20}},
        {"header",
         {0.12, 0.12, 0.13},
         {0.07, 0.07, 0.08},
         {0.28, 0.28, 0.30},
         {0.96, 0.62, 0.18},
         kOffWhite,
         {0.16, 0.16, 0.17}},
    },
    -0.7071067811865476,
    -0.7071067811865476,
    11.0,
    10.0,
};

// Preamps: oxblood tolex and a bronze plate; power amps: grey tolex and a steel plate; complete amps: black tolex
// and a charcoal plate with gold piping.
const AmpPlate kPreampPlate{"preamp", {0.22, 0.05, 0.05}, {0.21, 0.16, 0.11}, {0.11, 0.08, 0.05}, {0.86, 0.78, 0.60}};
const AmpPlate kPowerAmpPlate{
    "power amp", {0.10, 0.11, 0.13}, {0.14, 0.16, 0.19}, {0.07, 0.08, 0.10}, {0.70, 0.72, 0.76}};
const AmpPlate kCompleteAmpPlate{
    "complete amp", {0.05, 0.05, 0.05}, {0.16, 0.15, 0.14}, {0.09, 0.085, 0.08}, {0.80, 0.64, 0.30}};

const Enamel kEnamels[] = {
    {"red", {0.42, 0.07, 0.07}, {0.25, 0.04, 0.04}},      {"blue", {0.07, 0.16, 0.40}, {0.04, 0.09, 0.24}},
    {"green", {0.08, 0.26, 0.14}, {0.05, 0.15, 0.08}},    {"copper", {0.40, 0.17, 0.04}, {0.24, 0.10, 0.025}},
    {"purple", {0.28, 0.10, 0.36}, {0.16, 0.06, 0.21}},   {"teal", {0.04, 0.27, 0.29}, {0.02, 0.15, 0.17}},
    {"graphite", {0.20, 0.20, 0.21}, {0.10, 0.10, 0.11}},
};

}  // namespace

const Theme& theme() { return kTheme; }

// Category 0 gives the preamp plate and 2 the power-amp plate; every other id, 4 included, gives
// the complete-amp plate.
const AmpPlate& ampPlate(int category) {
    switch (category) {
    case 0:
        return kPreampPlate;
    case 2:
        return kPowerAmpPlate;
    default:
        return kCompleteAmpPlate;
    }
}

std::span<const Enamel> enamels() { return kEnamels; }

const Family& family(FamilyId id) { return kTheme.families[static_cast<int>(id)]; }

// Categories 1, 3, 5 and 6 have their own families. 0, 2, 4 and any unknown id fall to Amp, and
// Header is never returned here.
FamilyId familyOfCategory(int category) {
    switch (category) {
    case 1:
        return FamilyId::Rack;
    case 3:
        return FamilyId::Speaker;
    case 5:
        return FamilyId::Stomp;
    case 6:
        return FamilyId::Tool;
    default:
        return FamilyId::Amp;
    }
}

double contrastRatio(Colour a, Colour b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter luminance goes on top, so the ratio is at least 1 whatever the argument order;
    // white against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void setColour(cairo_t* cr, Colour c, double alpha) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, alpha); }

void addStop(cairo_pattern_t* gradient, double offset, Colour c, double alpha) {
    cairo_pattern_add_color_stop_rgba(gradient, offset, c.red, c.green, c.blue, alpha);
}

// Linear blend per channel: t 0 gives a and t 1 gives b. Mixing a 0.16 channel toward black by
// 0.55 gives 0.072.
Colour mix(Colour a, Colour b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t};
}

}  // namespace tmn::skingen
