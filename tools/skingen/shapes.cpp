/*
 * Cairo drawing helpers for skin pictures. Each one builds a path on the caller's context and
 * fills or strokes it, which clears the path, so the next shape starts empty. Gradients are
 * created here, handed to fillWith and destroyed there, so none outlives the call that made it.
 * The shapes leave the context's source and line width changed; only grille saves and restores the
 * context state.
 */
#include "tools/skingen/shapes.h"

#include <cmath>
#include <cstdint>

namespace tmn::skingen {

// Takes ownership of the gradient and destroys it after the fill, so the caller must not use it
// again.
void fillWith(cairo_t* cr, cairo_pattern_t* gradient) {
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void roundedRectangle(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is capped at half the shorter side so opposite arcs never overlap: a 40 by 10
    // plate with radius 8 gets r = 5, and its short ends become full half circles.
    const double r = std::fmin(radius, std::fmin(w, h) / 2.0);
    // Starting a new sub-path stops the first arc from being joined by a line to any current
    // point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void litPlate(cairo_t* cr, double x, double y, double w, double h, double radius, Colour face, Colour faceDark) {
    // The gradient runs from the top left corner to a point 30% across the bottom edge, so the
    // shading slants.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(x, y, x + w * 0.3, y + h);
    addStop(gradient, 0, face);
    addStop(gradient, 1, faceDark);
    roundedRectangle(cr, x, y, w, h, radius);
    fillWith(cr, gradient);
    // The outline is inset by half a pixel so the 1-pixel stroke covers whole pixels instead of
    // being smeared across two.
    roundedRectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    cairo_stroke(cr);
}

void well(cairo_t* cr, double x, double y, double w, double h, double radius, Colour face) {
    // The well is one pixel larger on every side than the control it holds, filled with the face
    // moved 55% toward black.
    roundedRectangle(cr, x - 1, y - 1, w + 2, h + 2, radius);
    setColour(cr, mix(face, {0, 0, 0}, 0.55));
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    // Only the right and bottom edges are stroked, at half-pixel offsets, as a faint light rim.
    cairo_move_to(cr, x + w + 0.5, y);
    cairo_line_to(cr, x + w + 0.5, y + h + 0.5);
    cairo_line_to(cr, x, y + h + 0.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_stroke(cr);
}

void lamp(cairo_t* cr, double cx, double cy, double radius, Colour colour, bool lit) {
    // Only a lit lamp gets the glow: a disc 1.6 times the radius whose alpha fades from 0.55 at
    // the centre to 0 at the edge.
    if (lit) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius * 1.6);
        addStop(glow, 0, colour, 0.55);
        addStop(glow, 1, colour, 0.0);
        cairo_arc(cr, cx, cy, radius * 1.6, 0, 2 * M_PI);
        fillWith(cr, glow);
    }
    cairo_arc(cr, cx, cy, radius + 1.0, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.55, 0.56, 0.58);  // bezel
    cairo_fill(cr);
    // An unlit lamp darkens its body 72% and its bright stop 45% toward black; a lit one keeps the
    // colour and moves the bright stop 60% toward white.
    const Colour body = lit ? colour : mix(colour, {0, 0, 0}, 0.72);
    const Colour bright = lit ? mix(colour, {1, 1, 1}, 0.6) : mix(colour, {0, 0, 0}, 0.45);
    // The lens gradient starts at a small circle offset up and left by 0.3 radius, so the
    // brightest spot sits toward the top left.
    cairo_pattern_t* lens =
        cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, radius * 0.1, cx, cy, radius);
    addStop(lens, 0, bright);
    addStop(lens, 1, body);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    fillWith(cr, lens);
    cairo_arc(cr, cx - radius * 0.35, cy - radius * 0.35, radius * 0.28, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, lit ? 0.8 : 0.35);
    cairo_fill(cr);
}

void screw(cairo_t* cr, double cx, double cy, double radius, double slotAngle) {
    cairo_pattern_t* head = cairo_pattern_create_radial(cx - radius * 0.4, cy - radius * 0.4, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgb(head, 0, 0.85, 0.85, 0.86);
    cairo_pattern_add_color_stop_rgb(head, 1, 0.38, 0.38, 0.40);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    fillWith(cr, head);
    // The slot is a line through the centre at slotAngle, 1.4 radius long, and never thinner than
    // 1 pixel.
    cairo_set_line_width(cr, std::fmax(1.0, radius * 0.3));
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.16);
    cairo_move_to(cr, cx - radius * 0.7 * std::cos(slotAngle), cy - radius * 0.7 * std::sin(slotAngle));
    cairo_line_to(cr, cx + radius * 0.7 * std::cos(slotAngle), cy + radius * 0.7 * std::sin(slotAngle));
    cairo_stroke(cr);
}

void texture(cairo_t* cr, double x, double y, double w, double h, unsigned seed, double strength) {
    // The seed is spread by a multiplication and then advanced by a linear congruential step, so
    // the same seed always gives the same dots.
    uint32_t state = seed * 2654435761u + 1u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2 to the 24 give a value in [0, 1).
        return (state >> 8) / 16777216.0;
    };
    // There is one dot per 6 square pixels: a 60 by 30 area gets 300 dots, and each dot draws four
    // values (x, y, shade, alpha).
    const int dots = static_cast<int>(w * h / 6.0);
    for (int i = 0; i < dots; ++i) {
        const double px = x + next() * w;
        const double py = y + next() * h;
        const double shade = next();
        cairo_rectangle(cr, px, py, 1, 1);
        cairo_set_source_rgba(cr, shade, shade, shade, strength * next());
        cairo_fill(cr);
    }
}

void grille(cairo_t* cr, double x, double y, double w, double h, Colour colour) {
    // Saving the state keeps the clip from outliving this call.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    setColour(cr, mix(colour, {0, 0, 0}, 0.55));
    cairo_paint(cr);
    cairo_set_line_width(cr, 1.2);
    // Diagonals start h before the left edge and end past w + h, so both slants cover the clipped
    // area. For w 30 and h 12, d runs from -12 to 39 in 18 steps of 3.
    for (double d = -h; d < w + h; d += 3.0) {
        setColour(cr, colour, 0.55);
        cairo_move_to(cr, x + d, y);
        cairo_line_to(cr, x + d + h, y + h);
        cairo_stroke(cr);
        setColour(cr, mix(colour, {1, 1, 1}, 0.2), 0.35);
        cairo_move_to(cr, x + d + h, y);
        cairo_line_to(cr, x + d, y + h);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace tmn::skingen
