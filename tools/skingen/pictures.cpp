/*
 * Draws the generator's raster pictures with cairo: a chooser logo for each catalogue row, the
 * chain editor's header, empty panels, "Move here" hint and test-gain background, and the tweak
 * dialog's circuit board, icons and valve pictures. Each picture function makes a Canvas sized
 * from a skin constant, paints through its cairo context with the shared shape helpers and a
 * Family look, and returns the canvas as a bitmap. The three public writers at the end call these
 * functions and hand each bitmap to a SkinOutput with a file name and family id, plus one text
 * file per chooser module. Textures and the circuit board use fixed seeds or a seed derived from
 * the module name, so repeated runs give the same pictures.
 */
#include <cmath>
#include <string>

#include "gui/skin/chain_header_layout.h"
#include "gui/skin/skin_types.h"
#include "modules/product/module_catalogue.h"
#include "tools/skingen/canvas.h"
#include "tools/skingen/shapes.h"
#include "tools/skingen/skin_output.h"

namespace tmn::skingen {
namespace {

// Draws a knob seen from above. First comes a translucent black disc offset one pixel down and
// right as a shadow, then an optional grey skirt, then a cap with a radial gradient whose bright
// point sits 0.4 r up and left of the centre. With a skirt the cap shrinks to 70% of r, so r 6
// gives a 4.2 cap inside a 6 skirt and the skirt shows as a ring.
void knobDot(cairo_t* cr, double cx, double cy, double r, const Family& look, bool skirted) {
    cairo_arc(cr, cx + 1, cy + 1, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    if (skirted) {
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.72, 0.72, 0.74);
        cairo_fill(cr);
    }
    cairo_pattern_t* cap = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, 0, cx, cy, r);
    // The gradient runs from this lighter blend of the cap colour with white at the highlight to
    // the plain cap colour at the rim.
    const Colour light = mix(look.knobCap, {1, 1, 1}, 0.3);
    addStop(cap, 0, light);
    addStop(cap, 1, look.knobCap);
    cairo_arc(cr, cx, cy, skirted ? r * 0.7 : r, 0, 2 * M_PI);
    fillWith(cr, cap);
}

// Writes the caption, shrinking it no smaller than the caption size and otherwise splitting it in two lines.
void caption(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth, Colour colour) {
    setColour(cr, colour);
    // Tries whole sizes 13, 12, 11 and so on down to the theme's caption size, and draws at the
    // first size that fits maxWidth. If the caption size is above 13, the loop never runs and the
    // text goes straight to the split.
    for (double size = 13.0; size >= theme().captionPixels; size -= 1.0) {
        useFace(cr, Face::Bold, size);
        if (textWidth(cr, text) <= maxWidth) {
            drawCentredText(cr, text, cx, cy);
            return;
        }
    }
    // This fallback splits only at the first space, with the upper half 6 px above the centre and
    // the rest 7 px below. With no space, substr(0, npos) is the whole text, so it is drawn once
    // at cy - 6 whatever its width.
    const size_t space = text.find(' ');
    useFace(cr, Face::Bold, theme().captionPixels);
    drawCentredText(cr, text.substr(0, space), cx, cy - 6);
    if (space != std::string::npos) drawCentredText(cr, text.substr(space + 1), cx, cy + 7);
}

// Picks the family from the row's category and draws one sketch per family on a near-black ground.
// The caption is the row's shown name, not its internal name.
qwxBitmap logo(const ModuleCatalogueRow& row) {
    const skin::Size size = skin::kChooserLogo;
    const double w = size.width;
    const double h = size.height;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const FamilyId id = familyOfCategory(row.category);
    const Family& look = family(id);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_paint(cr);
    // The seed is a base-31 hash of the internal name, so each module gets its own texture and the
    // same one on every run. For example, "ab" gives 97 * 31 + 98 = 3105, and unsigned arithmetic
    // wraps on long names.
    unsigned seed = 0;
    for (const char* c = row.name; *c; ++c) seed = seed * 31 + static_cast<unsigned char>(*c);
    const std::string name = row.texts.shownName;
    switch (id) {
    case FamilyId::Amp: {  // tolex edge, a cream or metal plate, skirted knobs, a jewel lamp
        litPlate(cr, 0, 0, w, h, 6, look.trim, {0.02, 0.02, 0.02});
        texture(cr, 0, 0, w, h, seed, 0.25);
        // Category 4 gets a cream plate and a dark caption in place of the family's face colours.
        const bool cream = row.category == 4;
        litPlate(cr, 6, 6, w - 12, h - 12, 3, cream ? Colour{0.86, 0.80, 0.64} : look.face,
                 cream ? Colour{0.72, 0.66, 0.52} : look.faceDark);
        caption(cr, name, w / 2, 22, w - 20, cream ? Colour{0.08, 0.07, 0.06} : look.caption);
        // Four skirted knobs at x 22, 42, 62 and 82, with the red jewel lamp 16 px from the right
        // edge on the same row.
        for (int i = 0; i < 4; ++i) knobDot(cr, 22 + 20 * i, 52, 6, look, true);
        lamp(cr, w - 16, 52, 3.5, {0.95, 0.15, 0.10}, true);
        break;
    }
    case FamilyId::Stomp: {  // enamelled enclosure with screws and a footswitch
        litPlate(cr, 4, 2, w - 8, h - 4, 8, look.face, look.faceDark);
        // Puts screws in all four corners, 12 px in from the sides and 10 px from the top and
        // bottom.
        for (double sx : {12.0, w - 12}) {
            screw(cr, sx, 10, 3, 0.6);
            screw(cr, sx, h - 10, 3, 0.2);
        }
        caption(cr, name, w / 2, 22, w - 34, look.caption);
        knobDot(cr, 34, 44, 6, look, false);
        knobDot(cr, w - 34, 44, 6, look, false);
        lamp(cr, w / 2, 40, 2.5, look.accent, true);
        // A larger screw at the bottom centre stands for the footswitch.
        screw(cr, w / 2, 62, 8, 0.0);
        break;
    }
    case FamilyId::Rack: {  // ears, an anodised front, machined knobs, LEDs
        litPlate(cr, 0, 10, w, h - 20, 2, look.face, look.faceDark);
        setColour(cr, look.trim);
        // Both ears are added to one path and filled in a single call.
        cairo_rectangle(cr, 0, 10, 10, h - 20);
        cairo_rectangle(cr, w - 10, 10, 10, h - 20);
        cairo_fill(cr);
        // Each pass fills the two mounting holes of one ear, 5 px in from that edge and 18 px from
        // the canvas top and bottom.
        for (double ex : {5.0, w - 5}) {
            cairo_arc(cr, ex, 18, 2.2, 0, 2 * M_PI);
            cairo_arc(cr, ex, h - 18, 2.2, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 0.02, 0.02, 0.02);
            cairo_fill(cr);
        }
        caption(cr, name, w / 2, 26, w - 26, look.caption);
        // Three knobs at x 30, 54 and 78, with the LED 22 px from the right edge.
        for (int i = 0; i < 3; ++i) knobDot(cr, 30 + 24 * i, 52, 6, look, false);
        lamp(cr, w - 22, 52, 2.5, look.accent, true);
        break;
    }
    case FamilyId::Speaker: {  // grille cloth in a tolex frame
        litPlate(cr, 0, 0, w, h, 6, look.face, look.faceDark);
        // The grille stops 20 px above the bottom, leaving room for the band the caption sits on.
        grille(cr, 6, 6, w - 12, h - 26, look.trim);
        setColour(cr, look.faceDark);
        cairo_rectangle(cr, 0, h - 20, w, 20);
        cairo_fill(cr);
        caption(cr, name, w / 2, h - 10, w - 10, look.caption);
        break;
    }
    // Used for every family not handled above.
    default: {  // an instrument with a bezelled meter
        litPlate(cr, 2, 2, w - 4, h - 4, 5, look.face, look.faceDark);
        // The bezel is filled in the trim colour, and the well inset 3 px inside it leaves that
        // colour showing as a rim.
        roundedRectangle(cr, 12, 24, w - 24, 44, 4);
        setColour(cr, look.trim);
        cairo_fill(cr);
        well(cr, 15, 27, w - 30, 38, 3, look.face);
        cairo_set_line_width(cr, 1.2);
        setColour(cr, look.accent);
        // The scale arc is centred below the window at y 72 with radius 34, spanning -0.78π to
        // -0.22π, so its highest point is at y 38. The needle leans from the centre bottom up to
        // the right.
        cairo_arc(cr, w / 2, 72, 34, -M_PI * 0.78, -M_PI * 0.22);
        cairo_stroke(cr);
        setColour(cr, look.caption);
        cairo_move_to(cr, w / 2, 66);
        cairo_line_to(cr, w / 2 + 12, 36);
        cairo_stroke(cr);
        caption(cr, name, w / 2, 13, w - 12, look.caption);
        break;
    }
    }
    return canvas.toBitmap();
}

// Draws the header background with a dark ring under each knob slot and a well under the other
// slots, except lamp meters. It reads the same kChainHeaderLayout that the resource file's header
// panel uses to place its controls, so each control lands on its drawn well.
qwxBitmap chainHeader() {
    const skin::Size size = skin::kChainHeader;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Header);
    litPlate(cr, 0, 0, size.width, size.height, 0, look.face, look.faceDark);
    texture(cr, 0, 0, size.width, size.height, 7, 0.08);
    setColour(cr, look.trim);
    // A 2 px strip of trim colour along the bottom edge.
    cairo_rectangle(cr, 0, size.height - 2, size.width, 2);
    cairo_fill(cr);
    for (const skin::HeaderSlot& slot : skin::kChainHeaderLayout) {
        const bool round = slot.kind == skin::HeaderControl::Knob;
        // The lamp's image carries its own well.
        const bool lampSlot = slot.kind == skin::HeaderControl::Meter && slot.type == skin::kLampMeterType;
        if (round) {
            // The ring's radius is half the slot width plus 3, so it shows a 3 px margin around a
            // knob that fills its slot's width.
            cairo_arc(cr, slot.x + slot.width / 2.0, slot.y + slot.height / 2.0, slot.width / 2.0 + 3, 0, 2 * M_PI);
            setColour(cr, mix(look.face, {0, 0, 0}, 0.5));
            cairo_fill(cr);
        } else if (!lampSlot) {
            well(cr, slot.x, slot.y, slot.width, slot.height, 3, look.face);
        }
        // The caption pointer is dereferenced, so every slot needs a non-null caption; an empty
        // one skips the label. A label sits 10 px above its slot.
        if (*slot.caption) {
            setColour(cr, look.caption);
            useFace(cr, Face::Bold, theme().captionPixels);
            drawCentredText(cr, slot.caption, slot.x + slot.width / 2.0, slot.y - 10);
        }
    }
    return canvas.toBitmap();
}

// The flag picks the texture seed (11 or 13) and which edge gets the faint highlight line, so the
// panels above and below the chain differ.
qwxBitmap emptyPanel(bool above) {
    const skin::Size size = skin::kEmptyPanel;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Header);
    cairo_set_source_rgb(cr, 0.06, 0.06, 0.065);
    cairo_paint(cr);
    texture(cr, 0, 0, size.width, size.height, above ? 11 : 13, 0.05);
    setColour(cr, look.trim);
    // Two 32 px trim rails, each with screws 16 px in and 14 px from the top and bottom.
    cairo_rectangle(cr, 0, 0, 32, size.height);
    cairo_rectangle(cr, size.width - 32, 0, 32, size.height);
    cairo_fill(cr);
    for (double x : {16.0, size.width - 16.0})
        for (double y : {14.0, size.height - 14.0}) screw(cr, x, y, 4, 0.4);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
    // A 1 px line stroked on a half-pixel coordinate covers exactly one pixel row, so the
    // highlight stays crisp on the top or bottom row.
    cairo_move_to(cr, 32, above ? 0.5 : size.height - 0.5);
    cairo_line_to(cr, size.width - 32, above ? 0.5 : size.height - 0.5);
    cairo_stroke(cr);
    return canvas.toBitmap();
}

// The test-only gain module's face in the amp family look: its caption over one knob's well.
qwxBitmap testGainPanelPicture() {
    const skin::Size size = skin::kTestGainPanel;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Amp);
    litPlate(cr, 0, 0, size.width, size.height, 6, look.trim, {0.02, 0.02, 0.02});
    texture(cr, 0, 0, size.width, size.height, 17, 0.25);
    litPlate(cr, 8, 8, size.width - 16, size.height - 16, 3, look.face, look.faceDark);
    caption(cr, "Test Gain", 90, 26, 140, look.caption);
    const double knobSide = 48;
    // kTestGainKnob's width and height are read as the knob's x and y, as in the resource file's
    // testGainPanel. Adding half the 48 px side gives the knob's centre, and the ring has radius
    // 27.
    const double cx = skin::kTestGainKnob.width + knobSide / 2;
    const double cy = skin::kTestGainKnob.height + knobSide / 2;
    cairo_arc(cr, cx, cy, knobSide / 2 + 3, 0, 2 * M_PI);
    setColour(cr, mix(look.face, {0, 0, 0}, 0.5));
    cairo_fill(cr);
    setColour(cr, look.caption);
    useFace(cr, Face::Bold, theme().captionPixels);
    // The label sits 14 px above the knob's top edge.
    drawCentredText(cr, "GAIN", cx, skin::kTestGainKnob.height - 14);
    return canvas.toBitmap();
}

// A pill whose corner radius is half its height, filled with the accent colour at 85% opacity. It
// is written as an alpha sheet, so the transparent corners survive.
qwxBitmap moveHere() {
    const skin::Size size = skin::kMoveHere;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Header);
    roundedRectangle(cr, 0.5, 0.5, size.width - 1, size.height - 1, size.height / 2.0);
    setColour(cr, look.accent, 0.85);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.08, 0.06, 0.03);
    useFace(cr, Face::Bold, 12);
    drawCentredText(cr, "Move here", size.width / 2.0, size.height / 2.0);
    return canvas.toBitmap();
}

// A green board with 90 random copper traces. Each trace starts on a 10 px grid, takes four steps
// of 40 px horizontally or 30 px vertically, and ends in a round pad. Parts that leave the canvas
// are clipped by cairo.
qwxBitmap circuitBoard() {
    const skin::Size size = skin::kCircuitBoard;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.05, 0.16, 0.10);
    cairo_paint(cr);
    texture(cr, 0, 0, size.width, size.height, 21, 0.10);
    // A linear congruential generator that wraps modulo 2^32 from the fixed seed 99, so the board
    // is the same on every run. next() keeps the top 24 bits and divides by 2^24, giving a value
    // in [0, 1).
    uint32_t state = 99;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    };
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 90; ++i) {
        // Snaps to the grid. For example, next() = 0.5 on a 300 px wide board gives floor(15) * 10
        // = 150.
        double x = std::floor(next() * size.width / 10) * 10;
        double y = std::floor(next() * size.height / 10) * 10;
        // The colour set here is still active for the pad fill after the stroke.
        cairo_set_source_rgba(cr, 0.72, 0.62, 0.30, 0.35);
        cairo_move_to(cr, x, y);
        for (int step = 0; step < 4; ++step) {
            if (next() < 0.5)
                x += (next() < 0.5 ? -1 : 1) * 40;
            else
                y += (next() < 0.5 ? -1 : 1) * 30;
            cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
        cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    return canvas.toBitmap();
}

// Draws a valve as a glass envelope half as wide as it is tall, with fully rounded ends. A triode
// gets one grid line at 35% of the height, a pentode three (35%, 47% and 59%), and a glowing
// heater sits at 75%.
void drawValve(cairo_t* cr, double cx, double top, double height, bool pentode) {
    const double w = height * 0.5;
    roundedRectangle(cr, cx - w / 2, top, w, height, w / 2);
    cairo_set_source_rgba(cr, 0.75, 0.82, 0.88, 0.30);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.85, 0.88, 0.92);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.0);
    for (int g = 0; g < (pentode ? 3 : 1); ++g) {
        const double y = top + height * (0.35 + 0.12 * g);
        cairo_move_to(cr, cx - w * 0.3, y);
        cairo_line_to(cr, cx + w * 0.3, y);
    }
    // All grid lines are built into one path and stroked together here.
    cairo_stroke(cr);
    lamp(cr, cx, top + height * 0.75, w * 0.14, {1.0, 0.55, 0.15}, true);
}

// A tweak icon: a component chip with a pictogram for its role.
qwxBitmap tweakIcon(const std::string& name) {
    const skin::Size size = skin::kTweakIcon;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Tool);
    roundedRectangle(cr, 3, 3, 42, 42, 6);
    setColour(cr, look.face, 0.92);
    cairo_fill_preserve(cr);
    setColour(cr, look.accent);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.6);
    setColour(cr, look.caption);
    auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    // The tests are plain substring searches checked in order, and the first match wins. A name
    // containing both "tube" and "input" therefore gets a valve.
    if (has("pentode") || has("tube")) {
        drawValve(cr, 24, 9, 30, has("pentode"));
    } else if (has("speakers_")) {
        // The speaker count comes from the name's final digit. For example, "speakers_4" gives 4
        // circles of radius 7 in a 2 × 2 grid at 16 and 32. Two circles stack at x 24, y 16 and
        // 32, and one circle has radius 13 at the centre.
        const int count = name.back() - '0';
        for (int i = 0; i < count; ++i) {
            const double cx = count == 1 ? 24 : 16 + 16 * (i % 2);
            const double cy = count < 4 ? 24 + (count == 2 ? (i == 0 ? -8 : 8) : 0) : 16 + 16 * (i / 2);
            cairo_arc(cr, count == 2 ? 24 : cx, cy, count == 1 ? 13 : 7, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
    } else if (has("mike")) {
        roundedRectangle(cr, 19, 8, 10, 20, 5);
        cairo_stroke(cr);
        cairo_move_to(cr, 24, 28);
        cairo_line_to(cr, 24, 36);
        cairo_stroke(cr);
        useFace(cr, Face::Bold, 10);
        // The label is the text after the last underscore, so "tweak_mike_3" shows "3". A name
        // containing "none" shows "-".
        drawCentredText(cr, has("none") ? "-" : name.substr(name.rfind('_') + 1), 24, 41);
    } else if (has("oscilloscope") || has("frequency") || has("thd") || has("ir") || has("genfilter")) {
        cairo_move_to(cr, 8, 24);
        for (int x = 8; x <= 40; ++x) {
            const double t = (x - 8) / 32.0;
            // x runs from 8 to 40, so t runs from 0 to 1. The frequency curve falls from about y
            // 42 to 18 around t 0.4, the "ir" curve is a cosine decaying from y 10, and the others
            // show two sine periods with amplitude 10.
            const double y = has("frequency") || has("genfilter") ? 30 - 12 * std::tanh(6 * (t - 0.4))
                             : has("ir")                          ? 24 - 14 * std::exp(-5 * t) * std::cos(20 * t)
                                                                  : 24 - 10 * std::sin(2 * M_PI * 2 * t);
            cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
    } else if (has("arrow") || has("input") || has("output")) {
        cairo_move_to(cr, 10, 24);
        cairo_line_to(cr, 36, 24);
        cairo_move_to(cr, 28, 16);
        cairo_line_to(cr, 37, 24);
        cairo_line_to(cr, 28, 32);
        cairo_stroke(cr);
    } else if (has("diode")) {
        cairo_move_to(cr, 16, 14);
        cairo_line_to(cr, 16, 34);
        cairo_line_to(cr, 30, 24);
        cairo_close_path(cr);
        cairo_move_to(cr, 31, 14);
        cairo_line_to(cr, 31, 34);
        cairo_stroke(cr);
    } else if (has("add")) {
        cairo_arc(cr, 24, 24, 12, 0, 2 * M_PI);
        cairo_move_to(cr, 16, 24);
        cairo_line_to(cr, 32, 24);
        cairo_move_to(cr, 24, 16);
        cairo_line_to(cr, 24, 32);
        cairo_stroke(cr);
    } else if (has("transformer") || has("rectifier") || has("nfb")) {
        // Three pairs of facing half-circles at y 18, 26 and 34 draw the two windings.
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 18, 14 + 8 * i + 4, 4, -M_PI / 2, M_PI / 2);
            cairo_stroke(cr);
            cairo_arc_negative(cr, 30, 14 + 8 * i + 4, 4, -M_PI / 2, -3 * M_PI / 2);
            cairo_stroke(cr);
        }
    } else {
        useFace(cr, Face::Bold, 12);
        // Names matching no pictogram get a short text label, or "-" if none of these substrings
        // occurs.
        const std::string label = has("db")          ? "dB"
                                  : has("gain")      ? "GAIN"
                                  : has("taps")      ? "TAPS"
                                  : has("tonestack") ? "EQ"
                                  : has("cabinet")   ? "BOX"
                                                     : "-";
        drawCentredText(cr, label, 24, 24);
    }
    return canvas.toBitmap();
}

// "_pp" draws two pentodes side by side and takes precedence over "_se", which draws one pentode.
// Any other name draws one triode labelled as a preamp stage.
qwxBitmap tubeConfig(const std::string& name) {
    const skin::Size size = skin::kTubeConfig;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Tool);
    litPlate(cr, 0, 0, size.width, size.height, 0, look.face, look.faceDark);
    const bool pushPull = name.find("_pp") != std::string::npos;
    const bool singleEnded = name.find("_se") != std::string::npos;
    if (pushPull) {
        drawValve(cr, 65, 40, 90, true);
        drawValve(cr, 135, 40, 90, true);
    } else {
        drawValve(cr, 100, 40, 90, singleEnded);
    }
    setColour(cr, look.caption);
    useFace(cr, Face::Bold, 13);
    drawCentredText(cr, pushPull ? "Push-pull" : singleEnded ? "Single-ended" : "Preamp stage", 100, 170);
    return canvas.toBitmap();
}

}  // namespace

void writeChainEditorPictures(SkinOutput& out) {
    // Opaque pictures are written as JPEG. Only the pill, whose corners must stay transparent, is
    // a PNG alpha sheet.
    out.write("chainHeader_background.jpg", chainHeader(), FamilyId::Header);
    out.write("empty_above.jpg", emptyPanel(true), FamilyId::Header);
    out.write("empty_below.jpg", emptyPanel(false), FamilyId::Header);
    out.write("move_here.png", moveHere(), FamilyId::Header, SheetKind::Alpha);
    out.write("test_gain_background.jpg", testGainPanelPicture(), FamilyId::Amp);
}

void writeChooserFiles(SkinOutput& out) {
    for (const ModuleCatalogueRow& row : moduleCatalogue()) {
        const ChooserTexts& text = row.texts;
        // The file names come from the row's internal name, while the logo caption and the ini
        // text use its chooser texts.
        out.write(std::string(row.name) + "_logo.jpg", logo(row), familyOfCategory(row.category));
        // Values are written verbatim, one "key=value" line each.
        out.writeText(std::string(row.name) + ".ini", std::string("Module name=") + text.shownName + "\nDesigner=" +
                                                          text.maker + "\nDescription=" + text.description + "\n");
    }
}

void writeTweakPictures(SkinOutput& out) {
    out.write("circuitboard.jpg", circuitBoard(), FamilyId::Tool);
    for (const char* name : skin::kTweakIconNames)
        out.write(std::string(name) + ".png", tweakIcon(name), FamilyId::Tool, SheetKind::Alpha);
    // The microphone icons are named "tweak_mike_" plus the model index, so tweakIcon's "mike"
    // branch labels each one with its model number.
    for (int model = 0; model < skin::kMicrophoneModels; ++model) {
        const std::string name = "tweak_mike_" + std::to_string(model);
        out.write(name + ".png", tweakIcon(name), FamilyId::Tool, SheetKind::Alpha);
    }
    for (const char* name : skin::kTubeConfigNames)
        out.write(std::string(name) + ".jpg", tubeConfig(name), FamilyId::Tool);
}

}  // namespace tmn::skingen
