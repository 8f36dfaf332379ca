/*
 * Draws the live host's own images with cairo: the splash picture, the tool strip's background,
 * the tool-strip buttons and the program icon. Colours come from the amp family for the splash and
 * icon, and from the header family for the strip and buttons. writeLiveHostFiles writes the
 * splash, the background and an .ico holding the icon at three sizes. The buttons are drawn on
 * demand by liveToolButton for each button kind it is given.
 */
#include "tools/skingen/live_host.h"

#include <cmath>
#include <string>
#include <vector>

#include "tools/skingen/canvas.h"
#include "tools/skingen/ico_writer.h"
#include "tools/skingen/shapes.h"
#include "tools/skingen/skin_output.h"

namespace tmn::skingen {

namespace {

constexpr int kSplashWidth = 480;
constexpr int kSplashHeight = 320;
constexpr int kToolStripWidth = 800;
constexpr int kToolStripHeight = 64;
// Each size is drawn separately and the icons are packed into one .ico in this order.
constexpr int kIconSizes[] = {16, 32, 48};

// Like the other glyph helpers, it draws in a square of side s with every coordinate a share of s;
// the caller sets the line width and colour, and fills and strokes use that same colour.
void soundCard(cairo_t* cr, double s) {
    roundedRectangle(cr, s * 0.14, s * 0.30, s * 0.72, s * 0.40, s * 0.05);
    cairo_stroke(cr);
    for (int jack = 0; jack < 3; ++jack) {
        cairo_arc(cr, s * (0.30 + 0.2 * jack), s * 0.50, s * 0.06, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, s * 0.22, s * 0.70, s * 0.56, s * 0.06);
    cairo_fill(cr);
}

void midiPlug(cairo_t* cr, double s) {
    cairo_arc(cr, s * 0.5, s * 0.48, s * 0.30, 0, 2 * M_PI);
    cairo_stroke(cr);
    for (int pin = 0; pin < 5; ++pin) {
        // Pins sit at 0, 45, 90, 135 and 180 degrees; with x = 0.5s - cos and y = 0.48s + sin, pin
        // 0 is at the left and pin 2 at (0.5s, 0.66s), so the pins bow below the centre.
        const double angle = M_PI * (0.0 + 0.25 * pin);
        cairo_arc(cr, s * 0.5 - std::cos(angle) * s * 0.18, s * 0.48 + std::sin(angle) * s * 0.18, s * 0.035, 0,
                  2 * M_PI);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, s * 0.45, s * 0.18, s * 0.10, s * 0.06);
    cairo_fill(cr);
}

void book(cairo_t* cr, double s) {
    cairo_move_to(cr, s * 0.5, s * 0.30);
    // The outline runs from the spine's top around the left page, back up the right page to the
    // top, then down the spine, all as one stroked path.
    cairo_curve_to(cr, s * 0.40, s * 0.24, s * 0.26, s * 0.24, s * 0.16, s * 0.28);
    cairo_line_to(cr, s * 0.16, s * 0.74);
    cairo_curve_to(cr, s * 0.26, s * 0.70, s * 0.40, s * 0.70, s * 0.5, s * 0.76);
    cairo_curve_to(cr, s * 0.60, s * 0.70, s * 0.74, s * 0.70, s * 0.84, s * 0.74);
    cairo_line_to(cr, s * 0.84, s * 0.28);
    cairo_curve_to(cr, s * 0.74, s * 0.24, s * 0.60, s * 0.24, s * 0.5, s * 0.30);
    cairo_line_to(cr, s * 0.5, s * 0.76);
    cairo_stroke(cr);
}

void globe(cairo_t* cr, double s) {
    const double c = s * 0.5;
    const double r = s * 0.32;
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    // cairo keeps the path in device space, so the meridian ellipse (0.45 of the width) is built
    // under the scaled transform and stroked after the restore, so its line is not squashed.
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_scale(cr, 0.45, 1.0);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, c - r, c);
    cairo_line_to(cr, c + r, c);
    cairo_move_to(cr, c, c - r);
    cairo_line_to(cr, c, c + r);
    cairo_stroke(cr);
}

// A dark stage: warm spot light from above left, a silhouetted amplifier stack on the left, the lower right left
// dark for white text.
qwxBitmap splashPicture() {
    Canvas canvas(kSplashWidth, kSplashHeight);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.04, 0.04, 0.05);
    cairo_paint(cr);
    // The light's centre is 40 px above the top edge, so only the lower part of its glow falls on
    // the picture, fading to nothing at radius 360.
    cairo_pattern_t* spot = cairo_pattern_create_radial(130, -40, 10, 130, -40, 360);
    cairo_pattern_add_color_stop_rgba(spot, 0.0, 0.95, 0.70, 0.35, 0.55);
    cairo_pattern_add_color_stop_rgba(spot, 1.0, 0.95, 0.70, 0.35, 0.0);
    cairo_set_source(cr, spot);
    cairo_paint(cr);
    cairo_pattern_destroy(spot);
    // The stage floor.
    cairo_pattern_t* floor = cairo_pattern_create_linear(0, 230, 0, kSplashHeight);
    cairo_pattern_add_color_stop_rgb(floor, 0.0, 0.16, 0.11, 0.08);
    cairo_pattern_add_color_stop_rgb(floor, 1.0, 0.05, 0.04, 0.03);
    cairo_rectangle(cr, 0, 230, kSplashWidth, kSplashHeight - 230);
    cairo_set_source(cr, floor);
    cairo_fill(cr);
    cairo_pattern_destroy(floor);
    // The stack: head over two cabinets.
    const Family& look = family(FamilyId::Amp);
    litPlate(cr, 40, 60, 150, 46, 4, look.face, look.faceDark);
    for (int knob = 0; knob < 6; ++knob) screw(cr, 62 + knob * 21, 90, 5, 0.6 * knob);
    lamp(cr, 176, 74, 3, look.accent, true);
    for (int cabinet = 0; cabinet < 2; ++cabinet) {
        // Cabinets start at y = 110 and 172 and are 60 high, so the lower one reaches y = 232,
        // just onto the floor.
        const double top = 110 + cabinet * 62;
        litPlate(cr, 40, top, 150, 60, 3, mix(look.trim, {0, 0, 0}, 0.3), look.faceDark);
        grille(cr, 48, top + 6, 134, 48, mix(look.trim, {1, 1, 1}, 0.1));
    }
    // Title in the upper right.
    setColour(cr, {0.93, 0.88, 0.78});
    useFace(cr, Face::Bold, 30);
    drawLeftText(cr, "Tormalin", 250, 70);
    useFace(cr, Face::Regular, 18);
    setColour(cr, look.accent);
    drawLeftText(cr, "Mk II  live", 252, 98);
    return canvas.toBitmap();
}

qwxBitmap toolStripBackground() {
    Canvas canvas(kToolStripWidth, kToolStripHeight);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Header);
    // Header face darkened by 15% and textured, with a 2-pixel trim line along the bottom edge.
    litPlate(cr, 0, 0, kToolStripWidth, kToolStripHeight, 0, mix(look.face, {0, 0, 0}, 0.15), look.faceDark);
    texture(cr, 0, 0, kToolStripWidth, kToolStripHeight, 42, 0.08);
    setColour(cr, look.trim);
    cairo_rectangle(cr, 0, kToolStripHeight - 2, kToolStripWidth, 2);
    cairo_fill(cr);
    return canvas.toBitmap();
}

// The program's icon: a glowing valve on a round dark plate.
qwxBitmap iconImage(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double s = size;
    const Family& look = family(FamilyId::Amp);
    // A dark disc of radius 0.47 s (7.52 px at 16 px) behind a rounded glass shape in the accent
    // colour and a grey base.
    cairo_arc(cr, s / 2, s / 2, s * 0.47, 0, 2 * M_PI);
    setColour(cr, mix(look.face, {0, 0, 0}, 0.3));
    cairo_fill(cr);
    roundedRectangle(cr, s * 0.34, s * 0.16, s * 0.32, s * 0.62, s * 0.14);
    setColour(cr, look.accent, 0.85);
    cairo_fill(cr);
    cairo_rectangle(cr, s * 0.30, s * 0.74, s * 0.40, s * 0.12);
    setColour(cr, {0.75, 0.75, 0.78});
    cairo_fill(cr);
    return canvas.toBitmap();
}

}  // namespace

// The size is taken from the width alone, so the drawing assumes a square button.
qwxBitmap liveToolButton(const skin::ButtonKind& kind, bool on) {
    const double s = kind.size.width;
    Canvas canvas(kind.size.width, kind.size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Header);
    // The plate is inset half a pixel and the border one pixel; when on, the face is lightened 18%
    // instead of 8% and both the border and the glyph take the accent colour.
    litPlate(cr, 0.5, 0.5, s - 1, s - 1, s * 0.15, mix(look.face, {1, 1, 1}, on ? 0.18 : 0.08), look.faceDark);
    roundedRectangle(cr, 1, 1, s - 2, s - 2, s * 0.15);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, on ? look.accent : look.trim);
    cairo_stroke(cr);
    cairo_set_line_width(cr, s * 0.05);
    setColour(cr, on ? look.accent : look.caption);
    // Types 200, 201 and 202 pick their glyphs; every other type draws the globe.
    switch (kind.type) {
    case 200:
        soundCard(cr, s);
        break;
    case 201:
        midiPlug(cr, s);
        break;
    case 202:
        book(cr, s);
        break;
    default:
        globe(cr, s);
        break;
    }
    return canvas.toBitmap();
}

void writeLiveHostFiles(SkinOutput& out) {
    out.write("splash.jpg", splashPicture(), FamilyId::Amp);
    out.write("live_tool_background.jpg", toolStripBackground(), FamilyId::Header);
    std::vector<qwxBitmap> icons;
    for (int size : kIconSizes) icons.push_back(iconImage(size));

    // The encoded bytes are passed through writeText as a string that holds the raw bytes
    // unchanged.
    const std::vector<uint8_t> ico = encodeIco(icons);
    out.writeText("live.ico", std::string(ico.begin(), ico.end()));
}

}  // namespace tmn::skingen
