/*
 * Draws every image a knob type needs (back plate, rotating cap, highlight overlay, drop shadow
 * and, for some kinds, two handle lamps) and writes them under file names ending in the knob's
 * type number. The cap takes its shape and colours from knobLook, while the back plate takes its
 * tick colours from the family of the type. The cap is drawn at twice the knob's size with its
 * pointer at the minimum angle. The overlay and shadow depend only on the size, and the handles on
 * neither type nor size.
 */
#include <cmath>
#include <string>

#include "gui/skin/skin_types.h"
#include "tools/skingen/canvas.h"
#include "tools/skingen/knob_look.h"
#include "tools/skingen/shapes.h"
#include "tools/skingen/skin_output.h"

namespace tmn::skingen {
namespace {

// The pointer is drawn at the minimum, 225 degrees, where the cap is not turned.
constexpr double kMinimumAngle = 225.0 * M_PI / 180.0;
// The sweep from minimum to maximum; the back plate splits it into ten steps of 27 degrees, so
// tick 10 lands at 225 - 270 = -45 degrees.
constexpr double kTravel = 270.0 * M_PI / 180.0;

// One stroke of the pointer at the minimum; a round-capped stroke keeps its caps inside its radii.
void strokePointer(cairo_t* cr, double centre, double radius, double width, const PointerStroke& stroke,
                   bool roundCaps) {
    // The y component is negated because cairo's y axis points down; at 225 degrees dx is about
    // -0.707 and dy about +0.707, so the pointer points to the lower left.
    const double dx = std::cos(kMinimumAngle);
    const double dy = -std::sin(kMinimumAngle);
    // A round cap sticks out half the line width past each end, so both ends are pulled in by that
    // much; e.g. radius 24, width 4, from 0.2 gives 4.8 + 2 = 6.8.
    const double inset = roundCaps ? width / 2 : 0.0;
    const double from = stroke.from * radius + inset;
    const double to = stroke.to * radius - inset;
    cairo_set_line_cap(cr, roundCaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, width);
    setColour(cr, stroke.colour);
    cairo_move_to(cr, centre + dx * from, centre + dy * from);
    cairo_line_to(cr, centre + dx * to, centre + dy * to);
    cairo_stroke(cr);
}

// The rotating cap, at twice the knob's size: the disc covers 75% of it, inside the 2-pixel margin.
qwxBitmap drawCap(int type, int size) {
    // With size 32 the canvas is 64 square with centre 32, and r = 0.75 * 32 = 24, so the disc
    // spans 48 of the 64 pixels.
    const int s = 2 * size;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    const KnobLook look = knobLook(type);
    const double c = s / 2.0;
    const double r = 0.75 * size;
    // Skirt or knurled rim.
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    setColour(cr, look.rim);
    cairo_fill(cr);
    // Each tooth is a dark radial line over the outer 12% of the disc; skirted caps get more,
    // lighter teeth. The line width is s/64, but never under one pixel.
    const int teeth = look.skirted ? 48 : 36;
    cairo_set_line_width(cr, std::fmax(1.0, s / 64.0));
    for (int i = 0; i < teeth; ++i) {
        const double a = 2 * M_PI * i / teeth;
        cairo_move_to(cr, c + (r - 0.12 * r) * std::cos(a), c + (r - 0.12 * r) * std::sin(a));
        cairo_line_to(cr, c + r * std::cos(a), c + r * std::sin(a));
        cairo_set_source_rgba(cr, 0, 0, 0, look.skirted ? 0.35 : 0.5);
        cairo_stroke(cr);
    }
    // Cap body lit from the top left.
    const double body = look.bodyRadius * r;
    // The inner circle sits 40% of the body radius up and left of the centre with a tiny radius,
    // so the lit colour peaks there and shades to `body` at the edge.
    cairo_pattern_t* gradient = cairo_pattern_create_radial(c - body * 0.4, c - body * 0.4, body * 0.05, c, c, body);
    addStop(gradient, 0, look.bodyLit);
    addStop(gradient, 1, look.body);
    cairo_arc(cr, c, c, body, 0, 2 * M_PI);
    fillWith(cr, gradient);
    if (look.machined) {
        cairo_set_line_width(cr, 0.6);
        // Rings are spaced in pixels, not in shares of the radius, so a larger cap gets more
        // rings; they start at 20% of the body radius and all stay strictly inside the body.
        for (double ring = body * 0.2; ring < body; ring += 2.0) {
            cairo_arc(cr, c, c, ring, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
            cairo_stroke(cr);
        }
    }
    // Pointer at the minimum.
    const double width = look.pointerWidth(s);
    // The skirt line goes down first with square ends, then the round-capped pointer is stroked
    // over it along the same direction.
    if (look.skirtLine) strokePointer(cr, c, r, width, *look.skirtLine, false);
    strokePointer(cr, c, r, width, look.pointer, true);
    return canvas.toBitmap();
}

// The overlay: a top-left highlight whose alpha lies only on the disc.
qwxBitmap drawOverlay(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double c = size / 2.0;
    // 0.375 * size is the cap disc's radius scaled back to the knob's size (0.75 * size on a
    // canvas of 2 * size), and the arc is shrunk by half a pixel so the highlight stays inside the
    // disc.
    const double r = 0.375 * size;
    cairo_pattern_t* shine =
        cairo_pattern_create_radial(c - r * 0.45, c - r * 0.45, 0, c - r * 0.2, c - r * 0.2, r * 1.2);
    cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0.0);
    cairo_arc(cr, c, c, r - 0.5, 0, 2 * M_PI);
    fillWith(cr, shine);
    return canvas.toBitmap();
}

// The drop shadow: a soft disc.
qwxBitmap drawShadow(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double c = size / 2.0;
    // Black at 0.65 alpha out to 30% of the size, then fading to nothing at 45%, the same radius
    // as the filled disc.
    cairo_pattern_t* soft = cairo_pattern_create_radial(c, c, size * 0.30, c, c, size * 0.45);
    cairo_pattern_add_color_stop_rgba(soft, 0, 0, 0, 0, 0.65);
    cairo_pattern_add_color_stop_rgba(soft, 1, 0, 0, 0, 0.0);
    cairo_arc(cr, c, c, size * 0.45, 0, 2 * M_PI);
    fillWith(cr, soft);
    return canvas.toBitmap();
}

// The back plate: 11 ticks from 225 degrees down to -45 degrees.
qwxBitmap drawBack(int type, int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const Family& look = family(familyOfKnobType(type));
    const double c = size / 2.0;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Inclusive loop, so 11 ticks at 225 - 27i degrees; i = 0, 5 and 10 (225, 90 and -45 degrees)
    // are major, wider, longer and in the full caption colour.
    for (int i = 0; i <= 10; ++i) {
        const double a = kMinimumAngle - kTravel * i / 10.0;
        const bool major = i % 5 == 0;
        cairo_set_line_width(cr, major ? 1.6 : 1.1);
        setColour(cr, major ? look.caption : mix(look.caption, look.face, 0.3));
        // Ticks start at 41% of the size from the centre; y is subtracted for cairo's downward
        // axis, as in strokePointer.
        cairo_move_to(cr, c + std::cos(a) * size * 0.41, c - std::sin(a) * size * 0.41);
        cairo_line_to(cr, c + std::cos(a) * size * (major ? 0.49 : 0.47),
                      c - std::sin(a) * size * (major ? 0.49 : 0.47));
        cairo_stroke(cr);
    }
    return canvas.toBitmap();
}

// The same lamp in the rack family's accent for every knob type; the min image is unlit and the
// max image lit.
qwxBitmap drawHandle(bool lit) {
    Canvas canvas(skin::kKnobHandleSize.width, skin::kKnobHandleSize.height);
    lamp(canvas.cr(), 4.0, 4.0, 2.6, family(FamilyId::Rack).accent, lit);
    return canvas.toBitmap();
}

}  // namespace

void writeKnobs(SkinOutput& out) {
    for (const skin::KnobKind& kind : skin::kKnobKinds) {
        const std::string n = std::to_string(kind.type);
        const FamilyId f = familyOfKnobType(kind.type);
        out.write("knob_back_" + n + ".png", drawBack(kind.type, kind.size), f, SheetKind::Alpha);
        // Only the cap goes to the KnobSet sheet; the other knob images go to Alpha sheets.
        out.write("knob_rotate_" + n + ".png", drawCap(kind.type, kind.size), f, SheetKind::KnobSet);
        out.write("knob_overlay_" + n + ".png", drawOverlay(kind.size), f, SheetKind::Alpha);
        out.write("knob_rotateshadow_" + n + ".png", drawShadow(kind.size), f, SheetKind::Alpha);
        // Handle images are written only for kinds flagged with handles.
        if (kind.hasHandles) {
            out.write("knob_handle_min_" + n + ".png", drawHandle(false), f, SheetKind::Alpha);
            out.write("knob_handle_max_" + n + ".png", drawHandle(true), f, SheetKind::Alpha);
        }
    }
}

}  // namespace tmn::skingen
