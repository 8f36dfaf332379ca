#pragma once

#include <cairo.h>

#include "tools/skingen/theme.h"

namespace tmn::skingen {

// Fills the current path with the gradient, then releases the gradient.
void fillWith(cairo_t* cr, cairo_pattern_t* gradient);
void roundedRectangle(cairo_t* cr, double x, double y, double w, double h, double radius);
// A plate lit from the top left: a vertical gradient from face to faceDark with a thin light top edge.
void litPlate(cairo_t* cr, double x, double y, double w, double h, double radius, Colour face, Colour faceDark);
// A sunken well for a control: darker than the face, with a light lower-right rim.
void well(cairo_t* cr, double x, double y, double w, double h, double radius, Colour face);
// A round lamp (jewel when lit): glow, lens and highlight.
void lamp(cairo_t* cr, double cx, double cy, double radius, Colour colour, bool lit);
// A screw head with a slot.
void screw(cairo_t* cr, double cx, double cy, double radius, double slotAngle);
// Fine noise texture from a fixed seed, drawn as translucent dots.
void texture(cairo_t* cr, double x, double y, double w, double h, unsigned seed, double strength);
// Woven grille cloth.
void grille(cairo_t* cr, double x, double y, double w, double h, Colour colour);

}  // namespace tmn::skingen
