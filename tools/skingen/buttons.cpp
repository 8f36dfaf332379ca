/*
 * Draws every push-button bitmap of the skin with cairo and hands each to SkinOutput. writeButtons
 * walks skin::kButtonKinds. For each kind, button picks a drawing routine by type number and
 * familyOfButton picks the family stored with the image. Each routine makes a Canvas of the kind's
 * size (the category buttons always 64 by 64), draws on it and returns toBitmap. Routines take
 * their colours from a family's face, faceDark, accent, trim and caption, so the on state differs
 * from the off state only by a tint, a thicker rim or a moved part.
 */
#include <cmath>
#include <string>
#include <vector>

#include "gui/skin/skin_types.h"
#include "tools/skingen/canvas.h"
#include "tools/skingen/live_host.h"
#include "tools/skingen/shapes.h"
#include "tools/skingen/skin_output.h"

namespace tmn::skingen {
namespace {

// A category button: its type number, the family whose colours it takes, and its caption as one or
// two centred lines.
struct Category {
    int type;
    FamilyId family;
    std::vector<std::string> caption;
};

// Indexed by type minus 8 in both button and familyOfButton, so the entries must stay in type
// order 8 to 14.
const Category kCategories[] = {
    {8, FamilyId::Amp, {"Preamps"}},       {9, FamilyId::Amp, {"Power", "amps"}},
    {10, FamilyId::Speaker, {"Speakers"}}, {11, FamilyId::Stomp, {"Stomp", "boxes"}},
    {12, FamilyId::Rack, {"Effects"}},     {13, FamilyId::Tool, {"Tools"}},
    {14, FamilyId::Amp, {"Amps"}},
};

// The glass is 0.45 of the height wide with fully rounded ends. For height 28 it is 12.6 px wide,
// with the lamp 16.8 px down and 2.77 px in radius.
void valve(cairo_t* cr, double cx, double top, double height, Colour glow, bool lit) {
    const double w = height * 0.45;
    roundedRectangle(cr, cx - w / 2, top, w, height, w / 2);
    cairo_set_source_rgba(cr, 0.8, 0.85, 0.9, 0.35);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.9, 0.9, 0.95, 0.8);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    lamp(cr, cx, top + height * 0.6, w * 0.22, glow, lit);
}

void categoryIcon(cairo_t* cr, int type, const Family& look, bool on) {
    // Off dims the accent halfway to black; parts drawn with look.accent directly keep the full
    // colour.
    const Colour accent = on ? look.accent : mix(look.accent, {0, 0, 0}, 0.5);
    switch (type) {
    // Coordinates are fixed for the 64 by 64 canvas of categoryButton: one valve at x 32, two at x
    // 24 and 40.
    case 8:
        valve(cr, 32, 6, 28, accent, on);
        break;
    case 9:
        valve(cr, 24, 6, 28, accent, on);
        valve(cr, 40, 6, 28, accent, on);
        break;
    case 10:
        grille(cr, 14, 6, 36, 30, look.trim);
        cairo_arc(cr, 32, 21, 11, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill(cr);
        break;
    case 11:
        litPlate(cr, 18, 5, 28, 32, 4, mix(look.face, {1, 1, 1}, 0.15), look.faceDark);
        screw(cr, 32, 28, 5, 0.5);
        lamp(cr, 32, 12, 2.5, look.accent, on);
        break;
    case 12:
        litPlate(cr, 8, 12, 48, 20, 2, look.face, look.faceDark);
        setColour(cr, look.trim);
        cairo_rectangle(cr, 8, 12, 5, 20);
        cairo_rectangle(cr, 51, 12, 5, 20);
        cairo_fill(cr);
        lamp(cr, 20, 22, 2.5, look.accent, on);
        break;
    case 13:
        well(cr, 14, 8, 36, 26, 3, look.face);
        cairo_set_line_width(cr, 1.5);
        setColour(cr, accent);
        cairo_arc(cr, 32, 34, 20, -M_PI * 0.8, -M_PI * 0.2);
        cairo_stroke(cr);
        cairo_move_to(cr, 32, 34);
        cairo_line_to(cr, 40, 14);
        setColour(cr, look.caption);
        cairo_stroke(cr);
        break;
    // Of the table's types only 14 reaches this case.
    default:
        litPlate(cr, 10, 6, 44, 30, 3, look.face, look.faceDark);
        grille(cr, 14, 10, 36, 14, look.trim);
        setColour(cr, {0.82, 0.76, 0.60});
        cairo_rectangle(cr, 14, 26, 36, 6);
        cairo_fill(cr);
        lamp(cr, 46, 29, 2.2, look.accent, on);
        break;
    }
}

qwxBitmap categoryButton(const Category& category, bool on) {
    Canvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    const Family& look = family(category.family);
    // The on plate is the face tinted 18% towards the accent.
    litPlate(cr, 1, 1, 62, 62, 7, on ? mix(look.face, look.accent, 0.18) : look.face, look.faceDark);
    roundedRectangle(cr, 1.5, 1.5, 61, 61, 7);
    // The rim is 2 px in the accent when on, 1 px in the trim when off.
    cairo_set_line_width(cr, on ? 2.0 : 1.0);
    setColour(cr, on ? look.accent : look.trim);
    cairo_stroke(cr);
    categoryIcon(cr, category.type, look, on);
    setColour(cr, look.caption);
    useFace(cr, Face::Bold, theme().captionPixels);
    // One line sits at y 50; two lines sit at y 44 and 56, 12 px apart.
    const double first = category.caption.size() == 1 ? 50 : 44;
    for (size_t i = 0; i < category.caption.size(); ++i)
        drawCentredText(cr, category.caption[i], 32, first + 12.0 * static_cast<double>(i));
    return canvas.toBitmap();
}

// Strokes in whatever source colour the caller set, within about 6 px of the centre.
void glyph(cairo_t* cr, int type, double cx, double cy) {
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (type) {
    case 15:  // save: a box with a downward tick
        cairo_rectangle(cr, cx - 5, cy - 5, 10, 10);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx - 3, cy - 5, 6, 4);
        cairo_fill(cr);
        break;
    case 16:  // next
    case 17:  // previous
    {
        // d mirrors the triangle: type 16 points right, type 17 points left.
        const double d = type == 16 ? 1 : -1;
        cairo_move_to(cr, cx - 3 * d, cy - 5);
        cairo_line_to(cr, cx + 4 * d, cy);
        cairo_line_to(cr, cx - 3 * d, cy + 5);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    }
    case 18:  // new
        cairo_move_to(cr, cx - 5, cy);
        cairo_line_to(cr, cx + 5, cy);
        cairo_move_to(cr, cx, cy - 5);
        cairo_line_to(cr, cx, cy + 5);
        cairo_stroke(cr);
        break;
    case 19:  // export: arrow up out of a tray
    case 20:  // import: arrow down into a tray
    {
        const double d = type == 19 ? -1 : 1;
        cairo_move_to(cr, cx, cy - 5 * d);
        cairo_line_to(cr, cx, cy + 2 * d);
        cairo_move_to(cr, cx - 3, cy + (type == 19 ? -2 : -1) * d);
        cairo_line_to(cr, cx, cy + (type == 19 ? -5 : 2) * d);
        cairo_line_to(cr, cx + 3, cy + (type == 19 ? -2 : -1) * d);
        // Both types share the tray, an open-topped bracket 12 px wide from cy + 3 to cy + 6.
        cairo_move_to(cr, cx - 6, cy + 3);
        cairo_line_to(cr, cx - 6, cy + 6);
        cairo_line_to(cr, cx + 6, cy + 6);
        cairo_line_to(cr, cx + 6, cy + 3);
        cairo_stroke(cr);
        break;
    }
    // Within 15 to 21, which button sends here, only type 21 lacks its own case and gets the
    // cross.
    default:  // delete
        cairo_move_to(cr, cx - 4, cy - 4);
        cairo_line_to(cr, cx + 4, cy + 4);
        cairo_move_to(cr, cx + 4, cy - 4);
        cairo_line_to(cr, cx - 4, cy + 4);
        cairo_stroke(cr);
        break;
    }
}

qwxBitmap headerButton(int type, skin::Size size, bool on) {
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Header);
    // The plate is lightened 16% when on and 8% when off; the glyph switches to the accent colour.
    litPlate(cr, 0.5, 0.5, size.width - 1, size.height - 1, 3, mix(look.face, {1, 1, 1}, on ? 0.16 : 0.08),
             look.faceDark);
    setColour(cr, on ? look.accent : look.caption);
    glyph(cr, type, size.width / 2.0, size.height / 2.0);
    return canvas.toBitmap();
}

qwxBitmap lampButton(skin::Size size, Colour colour, bool on) {
    Canvas canvas(size.width, size.height);
    // The lamp's radius is 30% of the width, whatever the height.
    lamp(canvas.cr(), size.width / 2.0, size.height / 2.0, size.width * 0.30, colour, on);
    return canvas.toBitmap();
}

qwxBitmap tweakButton(skin::Size size) {
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Header);
    const double m = skin::kTweakShadowMargin;
    const double c = size.width / 2.0;
    // The disc's radius is half the width less the shadow margin, leaving that margin clear; the
    // same state is drawn for on and off.
    cairo_arc(cr, c, c, c - m, 0, 2 * M_PI);
    setColour(cr, mix(look.face, {1, 1, 1}, 0.12));
    cairo_fill_preserve(cr);
    setColour(cr, look.accent);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // A screwdriver across the disc.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3.0);
    setColour(cr, look.accent);
    // A thick 3 px handle in the accent runs from the lower left to near the centre. A 1.6 px
    // shaft in the caption colour continues it to the upper right.
    cairo_move_to(cr, c - 6, c + 6);
    cairo_line_to(cr, c - 1, c + 1);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.6);
    setColour(cr, look.caption);
    cairo_move_to(cr, c - 1, c + 1);
    cairo_line_to(cr, c + 6, c - 6);
    cairo_stroke(cr);
    return canvas.toBitmap();
}

// A tool button's plate: the instrument's face with an accent rim; while on it glows in the accent, so that a
// latched button reads at a glance.
void toolPlate(cairo_t* cr, double w, double h, bool on) {
    const Family& look = family(FamilyId::Tool);
    // On mixes the face 75% and the dark edge 45% towards the accent.
    if (on)
        litPlate(cr, 0.5, 0.5, w - 1, h - 1, 4, mix(look.face, look.accent, 0.75),
                 mix(look.faceDark, look.accent, 0.45));
    else
        litPlate(cr, 0.5, 0.5, w - 1, h - 1, 4, look.face, look.faceDark);
    roundedRectangle(cr, 1, 1, w - 2, h - 2, 4);
    // The rim is lightened 40% when on, so it still shows against the accent-filled plate.
    setColour(cr, on ? mix(look.accent, {1, 1, 1}, 0.4) : look.accent);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

qwxBitmap panelSwitch(const skin::ButtonKind& kind, bool on) {
    const skin::Size size = kind.size;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const double w = size.width;
    const double h = size.height;
    switch (kind.type) {
    // The bat runs from the centre to 3 px from the top when on, and to 3 px from the bottom when
    // off.
    case 23: {  // amp toggle: a chrome bat up when on
        screw(cr, w / 2, h / 2, w * 0.36, 0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 4.0);
        cairo_set_source_rgb(cr, 0.86, 0.86, 0.88);
        cairo_move_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2, on ? 3 : h - 3);
        cairo_stroke(cr);
        break;
    }
    case 24: {  // footswitch
        cairo_arc(cr, w / 2, h / 2, w * 0.46, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.30, 0.30, 0.32);
        cairo_fill(cr);
        // On shrinks the cap from 0.36 to 0.30 of the width.
        screw(cr, w / 2, h / 2, w * (on ? 0.30 : 0.36), 0.0);
        break;
    }
    case 25:    // rack button with its LED
    case 35: {  // a band's small switch with its LED
        const Family& look = family(FamilyId::Rack);
        litPlate(cr, 0.5, 0.5, w - 1, h - 1, 2, mix(look.face, {1, 1, 1}, on ? 0.2 : 0.1), look.faceDark);
        // The LED sits near the left edge: x 6 and radius 2.2 for type 35, x 7 and radius 2.5 for
        // type 25.
        lamp(cr, kind.type == 35 ? 6 : 7, h / 2, kind.type == 35 ? 2.2 : 2.5, look.accent, on);
        break;
    }
    case 26:  // tool button
        toolPlate(cr, w, h, on);
        break;
    case 36:    // step down: a tool button with an arrow down
    case 37: {  // step up
        toolPlate(cr, w, h, on);
        // With d = 1 (type 36) the flat edge is 3 px above the middle and the apex 3 px below it,
        // pointing down; type 37 flips it.
        const double d = kind.type == 36 ? 1 : -1;
        cairo_move_to(cr, w / 2 - 5, h / 2 - 3 * d);
        cairo_line_to(cr, w / 2 + 5, h / 2 - 3 * d);
        cairo_line_to(cr, w / 2, h / 2 + 3 * d);
        cairo_close_path(cr);
        setColour(cr, family(FamilyId::Tool).caption);
        cairo_fill(cr);
        break;
    }
    case 27: {  // selector: a pointer knob left (off) or right (on)
        const Family& look = family(FamilyId::Amp);
        cairo_arc(cr, w / 2, h / 2, w * 0.42, 0, 2 * M_PI);
        setColour(cr, look.knobCap);
        cairo_fill(cr);
        // Cairo's y grows downward, so -3π/4 points up-left and -π/4 up-right; the pointer is 0.38
        // of the width long.
        const double a = on ? -M_PI / 4 : -3 * M_PI / 4;
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColour(cr, look.accent);
        cairo_move_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.38, h / 2 + std::sin(a) * w * 0.38);
        cairo_stroke(cr);
        break;
    }
    // Any type not listed above, such as 28, is drawn as a lamp in the tool family's accent.
    default:  // status lamp
        lamp(cr, w / 2, h / 2, w * 0.32, family(FamilyId::Tool).accent, on);
        break;
    }
    return canvas.toBitmap();
}

// A loudspeaker seen from the front: basket, cone and dust cap.
void speakerCone(cairo_t* cr, double cx, double cy, double radius, const Family& look) {
    // Three layers: a dark basket at full radius, a cone at 0.85 radius with a radial gradient lit
    // from the upper left, and a dust cap at 0.3 radius.
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    setColour(cr, mix(look.faceDark, {0, 0, 0}, 0.4));
    cairo_fill(cr);
    cairo_pattern_t* cone =
        cairo_pattern_create_radial(cx - radius * 0.2, cy - radius * 0.2, radius * 0.1, cx, cy, radius * 0.9);
    addStop(cone, 0.0, {0.32, 0.30, 0.28});
    addStop(cone, 1.0, {0.08, 0.07, 0.07});
    cairo_arc(cr, cx, cy, radius * 0.85, 0, 2 * M_PI);
    fillWith(cr, cone);
    cairo_arc(cr, cx, cy, radius * 0.3, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.20, 0.19, 0.18);
    cairo_fill(cr);
}

// The cabinet panel's picture buttons: speakers and the cabinet box (31-34), microphones (40-60).
bool isCabinetPicture(int type) {
    return (type >= skin::kFirstSpeakersButton && type <= skin::kCabinetBoxButton) ||
           (type >= skin::kNoMicrophoneButton && type <= skin::kLastMicrophoneButton);
}

// The cabinet panel's picture buttons: a speaker chip showing one, two or four loudspeakers, the cabinet box, or a
// microphone chip (crossed out for none, else with the model number); lit edges when on.
qwxBitmap pictureButton(const skin::ButtonKind& kind, bool on) {
    const skin::Size size = kind.size;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Speaker);
    const double w = size.width;
    const double h = size.height;
    litPlate(cr, 1, 1, w - 2, h - 2, 6, mix(look.face, {1, 1, 1}, on ? 0.18 : 0.08), look.faceDark);
    roundedRectangle(cr, 1.5, 1.5, w - 3, h - 3, 6);
    setColour(cr, on ? look.accent : look.trim);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Speaker chips end here; the count is 1 for the first speakers type, 2 for type 32 and 4
    // otherwise.
    if (kind.type <= skin::kLastSpeakersButton) {
        const int count = kind.type == skin::kFirstSpeakersButton ? 1 : kind.type == 32 ? 2 : 4;
        if (count == 1) speakerCone(cr, w / 2, h / 2, w * 0.34, look);
        // The count test inside each loop condition lets only one of the three layouts draw.
        for (int i = 0; count == 2 && i < 2; ++i) speakerCone(cr, w / 2, h * (0.29 + 0.42 * i), w * 0.19, look);
        for (int i = 0; count == 4 && i < 4; ++i)
            speakerCone(cr, w * (0.29 + 0.42 * (i % 2)), h * (0.29 + 0.42 * (i / 2)), w * 0.18, look);
        return canvas.toBitmap();
    }
    setColour(cr, look.caption);
    // The box uses fixed coordinates: a 22 by 24 front face with its top and side edges slanted
    // back, and a cone on the front.
    if (kind.type == skin::kCabinetBoxButton) {
        cairo_set_line_width(cr, 1.6);
        cairo_rectangle(cr, 13, 15, 22, 24);
        cairo_move_to(cr, 13, 15);
        cairo_line_to(cr, 20, 9);
        cairo_line_to(cr, 42, 9);
        cairo_line_to(cr, 35, 15);
        cairo_move_to(cr, 42, 9);
        cairo_line_to(cr, 42, 33);
        cairo_line_to(cr, 35, 39);
        cairo_stroke(cr);
        speakerCone(cr, 24, 27, 8, look);
        return canvas.toBitmap();
    }
    // Every microphone chip shares this capsule, 12 by 20 with fully rounded ends, and a stem down
    // to y 36.
    roundedRectangle(cr, w / 2 - 6, 8, 12, 20, 6);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.0);
    cairo_move_to(cr, w / 2, 28);
    cairo_line_to(cr, w / 2, 36);
    cairo_stroke(cr);
    // The none button gets a red diagonal and no number.
    if (kind.type == skin::kNoMicrophoneButton) {
        cairo_set_source_rgb(cr, 0.85, 0.20, 0.15);
        cairo_set_line_width(cr, 3.0);
        cairo_move_to(cr, 10, 10);
        cairo_line_to(cr, w - 10, h - 10);
        cairo_stroke(cr);
        return canvas.toBitmap();
    }
    useFace(cr, Face::Bold, 10);
    // The number counts from the button after the none button: that one shows 0, the next 1.
    drawCentredText(cr, std::to_string(kind.type - skin::kNoMicrophoneButton - 1), w / 2, h - 9);
    return canvas.toBitmap();
}

qwxBitmap insertButton(skin::Size size, bool on) {
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Header);
    litPlate(cr, 0.5, 0.5, size.width - 1, size.height - 1, 6, mix(look.face, {1, 1, 1}, on ? 0.14 : 0.06),
             look.faceDark);
    roundedRectangle(cr, 1, 1, size.width - 2, size.height - 2, 6);
    setColour(cr, on ? look.accent : look.trim);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    setColour(cr, look.caption);
    useFace(cr, Face::Bold, 12);
    drawCentredText(cr, "+  Add a module", size.width / 2.0, size.height / 2.0);
    return canvas.toBitmap();
}

// Types are tested in this order; anything no test claims falls through to panelSwitch.
qwxBitmap button(const skin::ButtonKind& kind, bool on) {
    if (kind.type == skin::kEnableLampButton) return lampButton(kind.size, {0.95, 0.15, 0.10}, on);
    if (kind.type == skin::kTweakButton) return tweakButton(kind.size);
    // Type 11, for example, takes kCategories[3], the two-line stomp box category.
    if (kind.type >= 8 && kind.type <= 14) return categoryButton(kCategories[kind.type - 8], on);
    if (kind.type >= 15 && kind.type <= 21) return headerButton(kind.type, kind.size, on);
    if (kind.type == 22) return lampButton(kind.size, family(FamilyId::Header).accent, on);
    if (kind.type == skin::kInsertLastButton) return insertButton(kind.size, on);
    // Types 200 to 203 are drawn by liveToolButton.
    if (kind.type >= 200 && kind.type <= 203) return liveToolButton(kind, on);
    if (isCabinetPicture(kind.type)) return pictureButton(kind, on);
    return panelSwitch(kind, on);
}

// Gives the family written with each image. Categories take their table entry's family and cabinet
// pictures are Speaker. Types with no case, such as the header buttons 15 to 22, fall to Header.
FamilyId familyOfButton(int type) {
    if (type >= 8 && type <= 14) return kCategories[type - 8].family;
    if (isCabinetPicture(type)) return FamilyId::Speaker;
    switch (type) {
    case 24:
        return FamilyId::Stomp;
    case 25:
    case 35:
        return FamilyId::Rack;
    case 26:
    case 28:
    case 36:
    case 37:
        return FamilyId::Tool;
    case 23:
    case 27:
        return FamilyId::Amp;

    default:
        return FamilyId::Header;
    }
}

}  // namespace

void writeButtons(SkinOutput& out) {
    for (const skin::ButtonKind& kind : skin::kButtonKinds) {
        const std::string n = std::to_string(kind.type);
        const FamilyId f = familyOfButton(kind.type);
        // Kinds marked offOnly get only the off image. Type 24, for example, gives
        // pushbutton_on_24.png and then pushbutton_off_24.png.
        if (!kind.offOnly) out.write("pushbutton_on_" + n + ".png", button(kind, true), f, SheetKind::Alpha);
        out.write("pushbutton_off_" + n + ".png", button(kind, false), f, SheetKind::Alpha);
    }
}

}  // namespace tmn::skingen
