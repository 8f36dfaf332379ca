/*
 * Paints the background face of a module panel in one of several family looks (amp, rack, stomp
 * box, speaker, tool), then the wells, tick marks and bezels under its controls, all with cairo on
 * a surface the size of the panel's layout. drawFamilyFace picks the family from the category and
 * hands over to one painter. That painter lays down plates, textures, screws, the title and the
 * family's sign. drawControlWells then walks the layout's controls. Call drawFamilyFace first: its
 * painters cover the whole panel (the stomp painter with cairo_paint), so anything drawn earlier
 * is hidden.
 */
#include "tools/skingen/family_faces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/skingen/canvas.h"
#include "tools/skingen/shapes.h"
#include "tools/skingen/theme.h"

namespace tmn::skingen {
namespace {

using panels::ControlKind;
using panels::ControlPlacement;
using panels::Rectangle;

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kWhite{1, 1, 1};
// The module's name: its size and where it starts.
constexpr double kTitlePixels = 15;
constexpr double kTitleLeft = panels::kFaceLeft + 12;
// Vertical centre of the name's text, 4 below the middle of the title band.
constexpr double kTitleMiddle = panels::kTitleBand / 2.0 + 4;
// Space kept free left of the enable and tweak buttons in the title band (the rectifier meter sits there).
constexpr double kTitleRightGap = 60;

// A fixed sequence of numbers in 0..1 for one face.
class FaceRandom {
public:
    // Unsigned arithmetic wraps modulo 2^32, so any seed is accepted; seed 0 starts from state 7.
    explicit FaceRandom(unsigned seed) : state_(seed * 2654435761u + 7u) {}
    double next() {
        // One linear congruential step, wrapping at 32 bits.
        state_ = state_ * 1664525u + 1013904223u;
        // Keeps the 24 high bits and divides by 2^24, so results lie in [0, 1) and never reach 1.
        return (state_ >> 8) / 16777216.0;
    }

private:
    // Advanced by every call to next, so two faces with the same seed get the same sequence.
    uint32_t state_;
};

// Writes the name in the title band; answers where it ends.
double drawTitle(cairo_t* cr, const std::string& name, Colour colour, double left = kTitleLeft) {
    setColour(cr, colour);
    // The face is set before drawing and measuring, so the width returned matches the text as
    // drawn.
    useFace(cr, Face::Bold, kTitlePixels);
    drawLeftText(cr, name, left, kTitleMiddle);
    // Right end of the name in x; callers place the amp's sign and the tool's accent bar from it.
    return left + textWidth(cr, name);
}

// Right limit for title-band decoration: 60 left of the button zone.
double titleRightEnd(const FaceInput& in) { return panels::buttonZone(in.spec).x - kTitleRightGap; }

// A glass valve with its glow, standing on its base: small for preamp valves, tall for power valves.
void valveGlyph(cairo_t* cr, double cx, double bottom, double width, double height) {
    const double top = bottom - height;
    // The glow is centred 45% of the height above the base with a radius of 70% of the height, so
    // it spills past the glass on all sides.
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(cx, bottom - height * 0.45, 0, cx, bottom - height * 0.45, height * 0.7);
    addStop(glow, 0, {1.0, 0.62, 0.20}, 0.85);
    addStop(glow, 0.45, {0.95, 0.38, 0.08}, 0.35);
    addStop(glow, 1, {0.95, 0.38, 0.08}, 0.0);
    cairo_arc(cr, cx, bottom - height * 0.45, height * 0.7, 0, 2 * M_PI);
    fillWith(cr, glow);
    // Clears the current point so the envelope's arc does not begin with a stray line from the
    // earlier path.
    cairo_new_sub_path(cr);
    // Running from pi to 2 pi goes over the top in cairo's downward y, which gives the domed
    // crown.
    cairo_arc(cr, cx, top + width / 2, width / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + width / 2, bottom - 2);
    cairo_line_to(cr, cx - width / 2, bottom - 2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 0.9, 0.75, 0.12);
    // Keeps the envelope path so the same outline is stroked next.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_stroke(cr);
    // The filament is a vertical line from 25% to 65% of the height above the base.
    cairo_move_to(cr, cx, bottom - height * 0.25);
    cairo_line_to(cr, cx, bottom - height * 0.65);
    cairo_set_source_rgba(cr, 1.0, 0.85, 0.5, 0.95);
    cairo_stroke(cr);
    // The dark base is 1 wider than the glass on each side and covers the last 3 pixels, under the
    // glass's 2-pixel gap.
    cairo_rectangle(cr, cx - width / 2 - 1, bottom - 3, width + 2, 3);
    cairo_set_source_rgb(cr, 0.08, 0.07, 0.06);
    cairo_fill(cr);
}

// A row of ventilation slots between left and right.
void vents(cairo_t* cr, double left, double right, double middle, Colour plate) {
    // Slots are 5 wide on a 9 pitch, and only whole slots are drawn; from 0 to 100 that gives x =
    // 0, 9, ... 90, which is eleven slots.
    for (double x = left; x + 5 <= right; x += 9) {
        roundedRectangle(cr, x, middle - 7, 5, 14, 2.5);
        setColour(cr, mix(plate, kBlack, 0.75));
        cairo_fill(cr);
        cairo_move_to(cr, x + 5.5, middle - 6);
        cairo_line_to(cr, x + 5.5, middle + 7.5);
        cairo_set_line_width(cr, 1.0);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_stroke(cr);
    }
}

// Amplifiers: tolex grip zones, a plate with piping, the name with a line under it, and the category's sign beside
// the name: an amber jewel lamp on a complete amp (apart from the red enable lamp), small preamp valves, or power
// valves and ventilation slots.
void ampFace(cairo_t* cr, const FaceInput& in) {
    // Tolex, plate and piping colours are chosen per category, so preamps, power amps and complete
    // amps differ.
    const AmpPlate& plate = ampPlate(in.category);
    const double w = in.layout.width;
    const double h = in.layout.height;
    litPlate(cr, 0, 0, w, h, 4, plate.tolex, mix(plate.tolex, kBlack, 0.6));
    texture(cr, 0, 0, w, h, in.seed, 0.28);
    // The plate overlaps the face by 4 on each side, hence the extra 8 in its width; the grip
    // zones outside it show tolex.
    const double x0 = panels::kFaceLeft - 4;
    const double plateWidth = panels::kFaceRight - panels::kFaceLeft + 8;
    litPlate(cr, x0, 5, plateWidth, h - 10, 3, plate.plate, plate.plateDark);
    texture(cr, x0, 5, plateWidth, h - 10, in.seed + 1, 0.06);
    // The piping is inset 3.5 from the plate edge; the half pixel puts the 1-pixel line on whole
    // pixels.
    roundedRectangle(cr, x0 + 3.5, 8.5, plateWidth - 7, h - 17, 2);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, plate.piping, 0.45);
    cairo_stroke(cr);
    for (double x : {panels::kFaceLeft / 2.0, w - panels::kFaceLeft / 2.0})
        for (double y : {14.0, h - 14.0}) screw(cr, x, y, 4, 0.4 + in.seed % 7 * 0.1);
    const double nameEnd = drawTitle(cr, in.name, family(FamilyId::Amp).caption);
    const double lineEnd = titleRightEnd(in);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, plate.piping, 0.7);
    // The underline runs from the name's start to the title-band limit, 4.5 below the band.
    cairo_move_to(cr, kTitleLeft, panels::kTitleBand + 4.5);
    cairo_line_to(cr, lineEnd, panels::kTitleBand + 4.5);
    cairo_stroke(cr);
    const double signLeft = nameEnd + 16;
    // Categories follow the header's numbering: 0 (preamps) gets three small valves, 2 (power
    // amps) gets two tall valves and vents, and every other category gets an amber jewel lamp.
    switch (in.category) {
    case 0:
        // Three valves 8 wide on a 13 pitch, with bases 2 above the band's bottom.
        for (int k = 0; k < 3; ++k) valveGlyph(cr, signLeft + 5 + 13 * k, panels::kTitleBand - 2, 8, 18);
        break;
    case 2:
        for (int k = 0; k < 2; ++k) valveGlyph(cr, signLeft + 7 + 18 * k, panels::kTitleBand - 1, 12, 23);
        // The vents fill the 100 pixels ending 10 short of the line end. They are drawn only when
        // their left edge is more than 60 past the sign, which keeps them clear of the two valves
        // (about 31 wide). 100 pixels hold eleven slots.
        if (lineEnd - 110 > signLeft + 60) vents(cr, lineEnd - 110, lineEnd - 10, kTitleMiddle - 4, plate.plate);
        break;
    default:
        lamp(cr, signLeft + 5, kTitleMiddle - 4, 4.5, family(FamilyId::Amp).accent, true);
        break;
    }
}

// An oblong mounting slot of a rack ear with its screw.
void rackSlot(cairo_t* cr, double cx, double cy) {
    // A radius of half the slot's width gives fully round ends.
    roundedRectangle(cr, cx - 5, cy - 9, 10, 18, 5);
    cairo_set_source_rgb(cr, 0.03, 0.03, 0.035);
    cairo_fill(cr);
    // The screw sits 2 below the slot's centre.
    screw(cr, cx, cy + 2, 3.6, 0.9);
}

// Effects: a rack unit of brushed anodised metal with ears and mounting slots at both ends, and status LEDs.
void rackFace(cairo_t* cr, const FaceInput& in) {
    const Family& look = family(FamilyId::Rack);
    const double w = in.layout.width;
    const double h = in.layout.height;
    litPlate(cr, 0, 0, w, h, 2, look.face, look.faceDark);
    // Seeded by the module, so the brushed grain comes out the same on each run.
    FaceRandom random(in.seed);
    cairo_set_line_width(cr, 1.0);
    // One faint stroke per pixel row across the face, with two draws per row (shade, then alpha up
    // to 0.03), so changing their order changes every face.
    for (double y = 0.5; y < h; y += 1.0) {
        const double shade = random.next();
        cairo_set_source_rgba(cr, shade, shade, shade, 0.03 * random.next());
        cairo_move_to(cr, panels::kFaceLeft, y);
        cairo_line_to(cr, panels::kFaceRight, y);
        cairo_stroke(cr);
    }
    // Ears at both ends, each as wide as the left grip zone; the right one starts at the face's
    // right edge.
    for (double left : {0.0, static_cast<double>(panels::kFaceRight)}) {
        const double earWidth = panels::kFaceLeft;
        cairo_pattern_t* metal = cairo_pattern_create_linear(left, 0, left + earWidth, h);
        addStop(metal, 0, mix(look.trim, kWhite, 0.12));
        addStop(metal, 1, mix(look.trim, kBlack, 0.35));
        cairo_rectangle(cr, left, 0, earWidth, h);
        fillWith(cr, metal);
        // The seam line goes on the ear's inner edge, next to the face.
        const double seam = left == 0 ? earWidth - 0.5 : left + 0.5;
        cairo_move_to(cr, seam, 0);
        cairo_line_to(cr, seam, h);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
        cairo_stroke(cr);
        const double cx = left + earWidth / 2;
        // Panels 80 high or more get a slot 20 from each end; shorter ones get one centred slot.
        if (h >= 80) {
            rackSlot(cr, cx, 20);
            rackSlot(cr, cx, h - 20);
        } else {
            rackSlot(cr, cx, h / 2);
        }
    }
    cairo_move_to(cr, panels::kFaceLeft, panels::kTitleBand + 4.5);
    cairo_line_to(cr, titleRightEnd(in), panels::kTitleBand + 4.5);
    setColour(cr, look.trim, 0.55);
    cairo_stroke(cr);
    drawTitle(cr, in.name, look.caption);
    // Three lamps 18 apart, the last 10 short of the title-band limit: accent (passed true), then
    // amber and red (passed false).
    const double ledRight = titleRightEnd(in) - 10;
    lamp(cr, ledRight - 36, kTitleMiddle - 4, 3, look.accent, true);
    lamp(cr, ledRight - 18, kTitleMiddle - 4, 3, {0.98, 0.70, 0.15}, false);
    lamp(cr, ledRight, kTitleMiddle - 4, 3, {0.95, 0.18, 0.12}, false);
}

// The footswitch of a stomp box: a hex nut and a domed chrome cap.
void footswitch(cairo_t* cr, double cx, double cy, double radius) {
    // Drops the current point so the first line_to below acts as a move_to.
    cairo_new_sub_path(cr);
    for (int k = 0; k < 6; ++k) {
        // Corners at 30 + 60k degrees put points at top and bottom and flat sides left and right;
        // the corner radius is 1.15 of the cap radius.
        const double angle = M_PI / 6 + k * M_PI / 3;
        cairo_line_to(cr, cx + radius * 1.15 * std::cos(angle), cy + radius * 1.15 * std::sin(angle));
    }
    cairo_close_path(cr);
    cairo_pattern_t* nut = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    cairo_pattern_add_color_stop_rgb(nut, 0, 0.80, 0.80, 0.82);
    cairo_pattern_add_color_stop_rgb(nut, 1, 0.30, 0.30, 0.32);
    fillWith(cr, nut);
    // A shadow under the cap, offset down and right.
    cairo_arc(cr, cx + 1, cy + 1.5, radius * 0.72, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    // The highlight's focus is moved up and left, which lights the dome from the top left.
    cairo_pattern_t* cap = cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, 0, cx, cy, radius * 0.72);
    cairo_pattern_add_color_stop_rgb(cap, 0, 0.98, 0.98, 0.99);
    cairo_pattern_add_color_stop_rgb(cap, 0.6, 0.66, 0.66, 0.68);
    cairo_pattern_add_color_stop_rgb(cap, 1, 0.36, 0.36, 0.38);
    cairo_arc(cr, cx, cy, radius * 0.72, 0, 2 * M_PI);
    fillWith(cr, cap);
}

const Enamel& enamelOf(int position) {
    const std::span<const Enamel> all = enamels();
    // Negative positions count as 0 and the index wraps, so stomp boxes repeat the enamel list;
    // with n enamels, position n + 1 gets the second.
    return all[static_cast<std::size_t>(std::max(position, 0)) % all.size()];
}

// Stomp boxes: an enamelled enclosure with a gloss, four screws, and a footswitch under the enable lamp, which
// stands for the pedal's LED.
void stompFace(cairo_t* cr, const FaceInput& in) {
    const Family& look = family(FamilyId::Stomp);
    const Enamel& enamel = enamelOf(in.position);
    const double w = in.layout.width;
    const double h = in.layout.height;
    // Paints the whole surface near-black; the enamelled body goes over it, inset 4 at the sides
    // and 3 at top and bottom.
    cairo_set_source_rgb(cr, 0.06, 0.06, 0.065);
    cairo_paint(cr);
    texture(cr, 0, 0, w, h, in.seed, 0.10);
    cairo_pattern_t* paint = cairo_pattern_create_linear(0, 3, 0, h - 3);
    addStop(paint, 0, enamel.top);
    addStop(paint, 1, enamel.bottom);
    roundedRectangle(cr, 4, 3, w - 8, h - 6, 12);
    fillWith(cr, paint);
    // The gloss is clipped to the rounded body; restore drops the clip before the outline and
    // screws.
    cairo_save(cr);
    roundedRectangle(cr, 4, 3, w - 8, h - 6, 12);
    cairo_clip(cr);
    // Gloss depth is a third of the height, up to 40: h = 90 gives 30, h = 300 gives 40.
    const double glossDepth = std::min(40.0, h / 3);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 3, 0, 3 + glossDepth);
    addStop(gloss, 0, kWhite, kEnamelGloss);
    addStop(gloss, 1, kWhite, 0.0);
    cairo_rectangle(cr, 4, 3, w - 8, glossDepth);
    fillWith(cr, gloss);
    cairo_restore(cr);
    roundedRectangle(cr, 4.5, 3.5, w - 9, h - 7, 12);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_stroke(cr);
    for (double x : {17.0, w - 17})
        for (double y : {15.0, h - 15}) screw(cr, x, y, 4, 0.3 + in.seed % 5 * 0.2);
    drawTitle(cr, in.name, look.caption);
    const Rectangle buttons = panels::buttonZone(in.spec);
    // Room between 6 below the buttons and 10 above the panel's bottom.
    const double room = h - 10 - (buttons.bottom() + 6);
    // The switch is scaled to the room, capped at 15 and left out under 8: room 46 gives 15, room
    // 23 gives 10, room 18 gives about 7.8 and no switch.
    const double radius = std::min(15.0, room / 2.3);
    if (radius >= 8) footswitch(cr, buttons.x + buttons.width / 2.0, buttons.bottom() + 6 + room / 2, radius);
}

// The smallest rectangle holding every control and its caption.
Rectangle controlsExtent(const panels::PanelLayout& layout) {
    // Stays as constructed when no part has area; callers test its width before use.
    Rectangle extent;
    bool first = true;
    for (const ControlPlacement& placement : layout.controls)
        for (const Rectangle& part : {placement.bounds, placement.caption}) {
            // Empty parts, such as a control with no caption, are skipped so they do not pull the
            // box toward them.
            if (part.width <= 0 || part.height <= 0) continue;
            if (first) {
                extent = part;
                first = false;
                continue;
            }
            // Right and bottom are taken before x and y move, since right() and bottom() derive
            // from them.
            const int right = std::max(extent.right(), part.right());
            const int bottom = std::max(extent.bottom(), part.bottom());
            extent.x = std::min(extent.x, part.x);
            extent.y = std::min(extent.y, part.y);
            extent.width = right - extent.x;
            extent.height = bottom - extent.y;
        }
    return extent;
}

// A dark leather plate with piping, set into the grille cloth.
void speakerPlate(cairo_t* cr, double x, double y, double w, double h, const Family& look) {
    litPlate(cr, x, y, w, h, 5, look.face, look.faceDark);
    // Piping inset 2.5, with the half pixel so the 1-pixel line lands on pixels.
    roundedRectangle(cr, x + 2.5, y + 2.5, w - 5, h - 5, 4);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, look.accent, 0.55);
    cairo_stroke(cr);
}

// Speakers: grille cloth in a tolex frame with piping; the name on a badge, the controls and the enable and tweak
// buttons on leather plates set into the cloth.
void speakerFace(cairo_t* cr, const FaceInput& in) {
    const Family& look = family(FamilyId::Speaker);
    const double w = in.layout.width;
    const double h = in.layout.height;
    litPlate(cr, 0, 0, w, h, 4, look.face, look.faceDark);
    texture(cr, 0, 0, w, h, in.seed, 0.25);
    const double x0 = panels::kFaceLeft - 4;
    const double clothWidth = panels::kFaceRight - panels::kFaceLeft + 8;
    grille(cr, x0, 5, clothWidth, h - 10, look.trim);
    // A 2-pixel accent frame 1 outside the cloth.
    roundedRectangle(cr, x0 - 1, 4, clothWidth + 2, h - 8, 2);
    cairo_set_line_width(cr, 2.0);
    setColour(cr, look.accent, 0.9);
    cairo_stroke(cr);
    for (double x : {panels::kFaceLeft / 2.0, w - panels::kFaceLeft / 2.0})
        for (double y : {14.0, h - 14.0}) screw(cr, x, y, 3.5, 0.8);
    // The title face is set first so the badge is measured in the face the name is drawn in.
    useFace(cr, Face::Bold, kTitlePixels);
    const double badgeLeft = panels::kFaceLeft + 2;
    // The badge is the name's width plus 12 on each side, matching the name's start at badgeLeft +
    // 12.
    speakerPlate(cr, badgeLeft, 7, textWidth(cr, in.name) + 24, panels::kTitleBand - 8, look);
    drawTitle(cr, in.name, look.caption, badgeLeft + 12);
    const Rectangle extent = controlsExtent(in.layout);
    // Margins of 10 at the sides, 8 above and 4 below the controls and captions; skipped when
    // there are none.
    if (extent.width > 0) speakerPlate(cr, extent.x - 10, extent.y - 8, extent.width + 20, extent.height + 12, look);
    const Rectangle buttons = panels::buttonZone(in.spec);
    // The button plate reaches 6 beyond the button zone at the sides and 5 above and below.
    speakerPlate(cr, buttons.x - 6, buttons.y - 5, buttons.width + 12, buttons.height + 10, look);
}

// A chrome carrying handle of an instrument in a grip zone.
void instrumentHandle(cairo_t* cr, double cx, double top, double bottom) {
    // Brackets 10 high at the top and bottom; the bar runs between them, 12 in from each end.
    for (double y : {top, bottom - 10}) {
        roundedRectangle(cr, cx - 8, y, 16, 10, 2);
        cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
        cairo_fill(cr);
        screw(cr, cx, y + 5, 2.6, 0.7);
    }
    // The gradient runs across the bar's 8-pixel width to make it look round.
    cairo_pattern_t* bar = cairo_pattern_create_linear(cx - 4, 0, cx + 4, 0);
    cairo_pattern_add_color_stop_rgb(bar, 0, 0.42, 0.43, 0.45);
    cairo_pattern_add_color_stop_rgb(bar, 0.35, 0.93, 0.93, 0.95);
    cairo_pattern_add_color_stop_rgb(bar, 1, 0.30, 0.31, 0.33);
    roundedRectangle(cr, cx - 4, top + 12, 8, bottom - top - 24, 4);
    fillWith(cr, bar);
}

// Tools: an instrument in a metal case with carrying handles in the grip zones and the name marked by an accent bar.
void toolFace(cairo_t* cr, const FaceInput& in) {
    const Family& look = family(FamilyId::Tool);
    const double w = in.layout.width;
    const double h = in.layout.height;
    // The whole panel is the case in the trim colour; the face sits inside it.
    litPlate(cr, 0, 0, w, h, 6, look.trim, mix(look.trim, kBlack, 0.55));
    const double x0 = panels::kFaceLeft - 4;
    const double faceWidth = panels::kFaceRight - panels::kFaceLeft + 8;
    // A dark recess 1 wider than the face on all sides, which shows as a shadow line round it.
    roundedRectangle(cr, x0 - 1, 3, faceWidth + 2, h - 6, 4);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_fill(cr);
    litPlate(cr, x0, 4, faceWidth, h - 8, 3, look.face, look.faceDark);
    texture(cr, x0, 4, faceWidth, h - 8, in.seed, 0.05);
    // Handles sit 1 pixel outward of the grip zones' centres and span 6 to h - 6.
    for (double cx : {panels::kFaceLeft / 2.0 - 1, w - panels::kFaceLeft / 2.0 + 1}) instrumentHandle(cr, cx, 6, h - 6);
    const double nameEnd = drawTitle(cr, in.name, look.caption);
    // The accent bar is exactly as wide as the name, 2 high and 2 below the title band.
    cairo_rectangle(cr, kTitleLeft, panels::kTitleBand + 2, nameEnd - kTitleLeft, 2);
    setColour(cr, look.accent, 0.9);
    cairo_fill(cr);
}

// A raised metal bezel round a meter, screwed on where it is big enough.
void bezel(cairo_t* cr, const Rectangle& b, const Family& look) {
    // The bezel extends 5 beyond the meter on each side; the well inside it extends 2.
    const double x = b.x - 5;
    const double y = b.y - 5;
    const double w = b.width + 10;
    const double h = b.height + 10;
    cairo_pattern_t* metal = cairo_pattern_create_linear(x, y, x + w * 0.4, y + h);
    addStop(metal, 0, mix(look.trim, kWhite, 0.35));
    addStop(metal, 1, mix(look.trim, kBlack, 0.45));
    roundedRectangle(cr, x, y, w, h, 4);
    fillWith(cr, metal);
    // Corner screws only on meters at least 60 by 40, placed 2.5 in from the bezel's corners.
    if (b.width >= 60 && b.height >= 40)
        for (double sx : {x + 2.5, x + w - 2.5})
            for (double sy : {y + 2.5, y + h - 2.5}) screw(cr, sx, sy, 1.7, 0.8);
    well(cr, b.x - 2, b.y - 2, b.width + 4, b.height + 4, 2, look.face);
}

// Ten tick marks round a knob's well, from the lowest to the highest position.
void knobTicks(cairo_t* cr, const Rectangle& bounds, Colour colour) {
    const double cx = bounds.x + bounds.width / 2.0;
    const double cy = bounds.y + bounds.height / 2.0;
    // Ticks run from 4 to 8 pixels outside the knob's radius (half its width).
    const double inner = bounds.width / 2.0 + 4;
    const double outer = inner + 4;
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, colour, 0.75);
    // Eleven marks, tick 0 to 10, over a 270-degree sweep from lower left over the top to lower
    // right; tick 5 lands at 1.5 pi, straight up in cairo's downward y.
    for (int tick = 0; tick <= 10; ++tick) {
        const double angle = M_PI * (0.75 + 1.5 * tick / 10.0);
        cairo_move_to(cr, cx + inner * std::cos(angle), cy + inner * std::sin(angle));
        cairo_line_to(cr, cx + outer * std::cos(angle), cy + outer * std::sin(angle));
    }
    // All marks are one path, stroked once.
    cairo_stroke(cr);
}

// These kinds get a bezel on tools; outside tools, drawControlWells gives Bitmap no well at all.
bool isMeter(ControlKind kind) {
    return kind == ControlKind::Progress || kind == ControlKind::Graph || kind == ControlKind::Bitmap ||
           kind == ControlKind::TextDisplay;
}

// The colour of the face where controls sit.
Colour faceUnderControls(const FaceInput& in) {
    // Matches the colour the family painter put where the controls sit, so knob discs and wells
    // are shaded from the right colour: an amp's category plate, a stomp box's lower enamel,
    // otherwise the family face.
    switch (familyOfCategory(in.category)) {
    case FamilyId::Amp:
        return ampPlate(in.category).plate;
    case FamilyId::Stomp:
        return enamelOf(in.position).bottom;
    default:
        return family(familyOfCategory(in.category)).face;
    }
}

}  // namespace

void drawFamilyFace(cairo_t* cr, const FaceInput& in) {
    // Header modules share the tool face; an id outside these cases draws nothing.
    switch (familyOfCategory(in.category)) {
    case FamilyId::Amp:
        ampFace(cr, in);
        break;
    case FamilyId::Rack:
        rackFace(cr, in);
        break;
    case FamilyId::Stomp:
        stompFace(cr, in);
        break;
    case FamilyId::Speaker:
        speakerFace(cr, in);
        break;
    case FamilyId::Tool:
    case FamilyId::Header:
        toolFace(cr, in);
        break;
    }
}

void drawControlWells(cairo_t* cr, const FaceInput& in) {
    const FamilyId id = familyOfCategory(in.category);
    const Family& look = family(id);
    // Computed once, since it depends only on the module and not on the control.
    const Colour face = faceUnderControls(in);
    for (const ControlPlacement& placement : in.layout.controls) {
        const Rectangle& b = placement.bounds;
        // Each placement's row is read without a check, so it must be set.
        const ControlKind kind = placement.row->kind;
        if (kind == ControlKind::Knob) {
            knobTicks(cr, b, look.caption);
            const double cx = b.x + b.width / 2.0;
            const double cy = b.y + b.height / 2.0;
            // A dark disc 2 beyond the knob's radius, in the face colour taken 55% toward black.
            cairo_arc(cr, cx, cy, b.width / 2.0 + 2, 0, 2 * M_PI);
            setColour(cr, mix(face, kBlack, 0.55));
            cairo_fill(cr);
            // Rack knobs get a trim-coloured ring just outside the disc.
            if (id == FamilyId::Rack) {
                cairo_arc(cr, cx, cy, b.width / 2.0 + 2.5, 0, 2 * M_PI);
                cairo_set_line_width(cr, 1.0);
                setColour(cr, look.trim, 0.8);
                cairo_stroke(cr);
            }
        } else if (id == FamilyId::Tool && isMeter(kind)) {
            bezel(cr, b, look);
        } else if (kind != ControlKind::Text && kind != ControlKind::Bitmap) {
            well(cr, b.x - 2, b.y - 2, b.width + 4, b.height + 4, 3, face);
        }
    }
}

}  // namespace tmn::skingen
