/*
 * Draws slider thumbs, meter faces, drop-down icons and gloss, the graph background and marker,
 * and the text-display face and glass. Each image is drawn on a fresh transparent Canvas and
 * returned as a straight-alpha bitmap. writeSlidersMetersAndDisplays names each image from the
 * skin type numbers and passes it to SkinOutput with a colour family and a sheet kind. Sizes come
 * from skin constants, and most colours come from the family palettes.
 */
#include <cmath>
#include <string>

#include "gui/skin/skin_types.h"
#include "tools/skingen/canvas.h"
#include "tools/skingen/shapes.h"
#include "tools/skingen/skin_output.h"

namespace tmn::skingen {
namespace {

// Slider thumbs: the top image is the cap, the bottom image its groove-side shadow. The tool look is a light cap with
// the tool accent; the rack look a dark cap with the rack accent.
qwxBitmap sliderThumb(skin::Size size, bool top, FamilyId look = FamilyId::Tool) {
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& colours = family(look);
    if (top) {
        // The rack cap uses the rack face mixed with white at weight 0.25 and edges in the
        // family's dark face.
        if (look == FamilyId::Rack)
            litPlate(cr, 0.5, 0.5, size.width - 1, size.height - 1, 2, mix(colours.face, {1, 1, 1}, 0.25),
                     colours.faceDark);
        else
            litPlate(cr, 0.5, 0.5, size.width - 1, size.height - 1, 2, {0.78, 0.79, 0.81}, {0.45, 0.46, 0.48});
        setColour(cr, colours.accent);
        // The 1.5 px accent line runs centred along the thumb's longer side, inset 2 px from each
        // end.
        const bool wide = size.width > size.height;
        if (wide)
            cairo_rectangle(cr, 2, size.height / 2.0 - 0.75, size.width - 4, 1.5);
        else
            cairo_rectangle(cr, size.width / 2.0 - 0.75, 2, 1.5, size.height - 4);
        cairo_fill(cr);
    } else {
        // The shadow is a translucent black rounded shape starting at (1, 1).
        roundedRectangle(cr, 1, 1, size.width - 1, size.height - 1, 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill(cr);
    }
    return canvas.toBitmap();
}

// The gain-reduction meter: a bezelled strip of amber segments that turn orange and red as the reduction deepens.
qwxBitmap gainReductionMeter(int w, int h, bool lit) {
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    roundedRectangle(cr, 0, 0, w, h, 3);
    cairo_set_source_rgb(cr, 0.20, 0.19, 0.18);
    cairo_fill(cr);
    roundedRectangle(cr, 1.5, 1.5, w - 3, h - 3, 2);
    cairo_set_source_rgb(cr, 0.03, 0.03, 0.035);
    cairo_fill(cr);
    // Each 4 px segment takes 6 px including its gap, starting at x = 4. E.g. w = 100 gives 94 / 6
    // = 15 segments.
    const int segments = (w - 6) / 6;
    for (int k = 0; k < segments; ++k) {
        // t runs from 0 to 1 across the segments: the first half blends amber to orange, the
        // second orange to red. With 15 segments, k = 7 gives t = 0.5, which is pure orange.
        const double t = static_cast<double>(k) / (segments - 1);
        Colour c = t < 0.5 ? mix(Colour{1.0, 0.78, 0.20}, Colour{1.0, 0.52, 0.10}, t * 2)
                           : mix(Colour{1.0, 0.52, 0.10}, Colour{0.95, 0.18, 0.10}, (t - 0.5) * 2);
        // Unlit segments are mixed heavily (0.82) toward near-black, so the pattern stays faintly
        // visible.
        if (!lit) c = mix(c, {0.05, 0.05, 0.05}, 0.82);
        setColour(cr, c);
        cairo_rectangle(cr, 4 + 6 * k, 3, 4, h - 6);
        cairo_fill(cr);
    }
    return canvas.toBitmap();
}

// A meter face, dark (unlit) or lit; bars run along the meter's length, from green over amber to red.
qwxBitmap meter(const skin::MeterKind& kind, bool lit) {
    const int w = kind.size.width;
    const int h = kind.size.height;
    // Type 4 takes the segmented strip and the lamp type takes a lamp in a well; every other type
    // gets bars.
    if (kind.type == 4) return gainReductionMeter(w, h, lit);
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    if (kind.type == skin::kLampMeterType) {
        well(cr, 1, 1, w - 2, h - 2, 3, family(FamilyId::Header).face);
        lamp(cr, w / 2.0, h / 2.0, w * 0.32, {0.95, 0.15, 0.10}, lit);
        return canvas.toBitmap();
    }
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source_rgb(cr, 0.04, 0.04, 0.05);
    cairo_fill(cr);
    const int length = kind.vertical ? h : w;
    const int across = kind.vertical ? w : h;
    // Bars are 2 px wide with a 3 px step, starting at 1, while a whole bar still fits. E.g.
    // length 20 gives bars at 1, 4, 7, 10, 13 and 16.
    for (int at = 1; at + 2 < length; at += 3) {
        // For vertical meters t counts up from the bottom, so green sits low and red at the top.
        const double t = kind.vertical ? 1.0 - static_cast<double>(at) / length : static_cast<double>(at) / length;
        Colour c = t < 0.7 ? Colour{0.25, 0.85, 0.35} : (t < 0.9 ? Colour{0.95, 0.70, 0.15} : Colour{0.95, 0.20, 0.15});
        if (!lit) c = mix(c, {0.05, 0.05, 0.05}, 0.8);
        setColour(cr, c);
        if (kind.vertical)
            cairo_rectangle(cr, 1, at, across - 2, 2);
        else
            cairo_rectangle(cr, at, 1, 2, across - 2);
        cairo_fill(cr);
    }
    return canvas.toBitmap();
}

qwxBitmap dropDownIcon(skin::Size size, int variant) {
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Family& look = family(FamilyId::Header);
    // Variant 0 takes the caption colour; the others take the accent.
    setColour(cr, variant == 0 ? look.caption : look.accent);
    const double cx = size.width / 2.0;
    const double cy = size.height / 2.0;
    const double d = variant == 2 ? -1 : 1;  // c points up
    // The triangle is 8 px wide, with its flat side 2 px to one side of the centre and its tip 3
    // px to the other; d picks the side.
    cairo_move_to(cr, cx - 4, cy - 2 * d);
    cairo_line_to(cr, cx + 4, cy - 2 * d);
    cairo_line_to(cr, cx, cy + 3 * d);
    cairo_close_path(cr);
    cairo_fill(cr);
    return canvas.toBitmap();
}

qwxBitmap dropDownOverlay() {
    const skin::Size size = skin::kDropDownOverlay;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    // The gloss fades from 14% white at the top to 3% at mid-height, then to 10% black at the
    // bottom.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 0, 0, size.height);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.14);
    cairo_pattern_add_color_stop_rgba(gloss, 0.5, 1, 1, 1, 0.03);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 0, 0, 0, 0.10);
    roundedRectangle(cr, 0, 0, size.width, size.height, 3);
    fillWith(cr, gloss);
    return canvas.toBitmap();
}

qwxBitmap graphHighlight() {
    const skin::Size size = skin::kGraphHighlight;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    // kGraphFace holds bytes, scaled here to cairo's 0..1 range.
    const Colour face{skin::kGraphFace[0] / 255.0, skin::kGraphFace[1] / 255.0, skin::kGraphFace[2] / 255.0};
    // The glow spreads from a 10 px circle at (30%, 25%) of the image out to a circle around the
    // centre with a radius of 70% of the width.
    cairo_pattern_t* glow = cairo_pattern_create_radial(size.width * 0.3, size.height * 0.25, 10, size.width * 0.5,
                                                        size.height * 0.5, size.width * 0.7);
    const Colour bright = mix(face, {1, 1, 1}, 0.35);
    addStop(glow, 0, bright);
    addStop(glow, 1, face);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
    // Grid lines every 32 px sit on half-pixel offsets so each 1 px line covers whole pixels; all
    // of them are stroked at once.
    for (int x = 32; x < size.width; x += 32) {
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, size.height);
    }
    for (int y = 32; y < size.height; y += 32) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, size.width, y + 0.5);
    }
    cairo_stroke(cr);
    return canvas.toBitmap();
}

qwxBitmap graphCircle() {
    const skin::Size size = skin::kGraphCircle;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, skin::kGraphFace[0] / 255.0, skin::kGraphFace[1] / 255.0, skin::kGraphFace[2] / 255.0);
    cairo_paint(cr);
    // The marker is a circle of radius 3.5 centred at (4.5, 4.5); fill_preserve keeps the path so
    // the dark 1 px outline can follow it.
    cairo_arc(cr, 4.5, 4.5, 3.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.85, 0.25, 0.10);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.2, 0.05, 0.02);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    return canvas.toBitmap();
}

// A lit LCD face for black text.
qwxBitmap textDisplayFace() {
    const skin::Size size = skin::kTextDisplay;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    roundedRectangle(cr, 0, 0, size.width, size.height, 4);
    cairo_set_source_rgb(cr, 0.10, 0.10, 0.11);
    cairo_fill(cr);
    const Colour lcd{0.66, 0.80, 0.42};
    // The gradient spans only the inner glass area, from y = 3 to height − 3.
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, 3, 0, size.height - 3);
    const Colour top = mix(lcd, {1, 1, 1}, 0.15);
    addStop(glass, 0, top);
    addStop(glass, 1, lcd);
    roundedRectangle(cr, 3, 3, size.width - 6, size.height - 6, 3);
    fillWith(cr, glass);
    return canvas.toBitmap();
}

// The glass over the text: a soft reflection across the upper part of the face, transparent elsewhere.
qwxBitmap textDisplayGlass() {
    const skin::Size size = skin::kTextDisplay;
    Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    // The reflection covers the top 45% of the face height, fading from 30% white to nothing.
    cairo_pattern_t* reflection = cairo_pattern_create_linear(0, 3, 0, size.height * 0.45);
    cairo_pattern_add_color_stop_rgba(reflection, 0, 1, 1, 1, 0.30);
    cairo_pattern_add_color_stop_rgba(reflection, 1, 1, 1, 1, 0.0);
    roundedRectangle(cr, 3, 3, size.width - 6, size.height * 0.45, 3);
    cairo_set_source(cr, reflection);
    cairo_fill(cr);
    cairo_pattern_destroy(reflection);
    return canvas.toBitmap();
}

}  // namespace

void writeSlidersMetersAndDisplays(SkinOutput& out) {
    // File names embed the type numbers, e.g. "slider_" + type + "_h_top.png".
    const std::string s = std::to_string(skin::kSliderType);
    out.write("slider_" + s + "_h_top.png", sliderThumb(skin::kSliderHorizontalThumb, true), FamilyId::Tool,
              SheetKind::Alpha);
    out.write("slider_" + s + "_h_bottom.png", sliderThumb(skin::kSliderHorizontalThumb, false), FamilyId::Tool,
              SheetKind::Alpha);
    out.write("slider_" + s + "_top.png", sliderThumb(skin::kSliderVerticalThumb, true), FamilyId::Tool,
              SheetKind::Alpha);
    out.write("slider_" + s + "_bottom.png", sliderThumb(skin::kSliderVerticalThumb, false), FamilyId::Tool,
              SheetKind::Alpha);
    const std::string rack = std::to_string(skin::kRackSliderType);
    out.write("slider_" + rack + "_h_top.png", sliderThumb(skin::kRackSliderThumb, true, FamilyId::Rack),
              FamilyId::Rack, SheetKind::Alpha);
    out.write("slider_" + rack + "_h_bottom.png", sliderThumb(skin::kRackSliderThumb, false, FamilyId::Rack),
              FamilyId::Rack, SheetKind::Alpha);
    for (const skin::MeterKind& kind : skin::kMeterKinds) {
        const std::string n = std::to_string(kind.type);
        // Vertical meters use the lit face as the minimum image and horizontal ones use the unlit
        // face.
        out.write("progress_min_" + n + ".png", meter(kind, kind.vertical), FamilyId::Tool, SheetKind::Alpha);
        out.write("progress_max_" + n + ".png", meter(kind, !kind.vertical), FamilyId::Tool, SheetKind::Alpha);
    }
    const std::string d = std::to_string(skin::kDropDownType);
    out.write("graph_icon_" + d + ".png", dropDownIcon(skin::kDropDownIcon, 0), FamilyId::Header, SheetKind::Alpha);
    out.write("graph_icon_" + d + "b.png", dropDownIcon(skin::kDropDownSmallIcon, 1), FamilyId::Header,
              SheetKind::Alpha);
    out.write("graph_icon_" + d + "c.png", dropDownIcon(skin::kDropDownSmallIcon, 2), FamilyId::Header,
              SheetKind::Alpha);
    out.write("graph_overlay_" + d + ".png", dropDownOverlay(), FamilyId::Header, SheetKind::Alpha);
    const std::string g = std::to_string(skin::kGraphType);
    // The graph images go out as JPEG, which has no alpha; both fill every pixel.
    out.write("graph_highlight_" + g + ".jpg", graphHighlight(), FamilyId::Tool);
    out.write("graph_circle_" + g + ".jpg", graphCircle(), FamilyId::Tool);
    const std::string t = std::to_string(skin::kTextDisplayType);
    out.write("textdisplay_background_" + t + ".png", textDisplayFace(), FamilyId::Tool);
    out.write("textdisplay_highlight_" + t + ".png", textDisplayGlass(), FamilyId::Tool);
}

}  // namespace tmn::skingen
