// The pictures the tuner panels draw into, at the sizes their tables give: the tuner's cents scale (a light meter
// face for the black needle and name) and the strobes (dark windows for the red and green bars).

#include <cmath>
#include <functional>
#include <string>

#include "gui/models/tuner_display.h"
#include "gui/panels/tables/panel_spec.h"
#include "tools/skingen/canvas.h"
#include "tools/skingen/shapes.h"
#include "tools/skingen/skin_output.h"

namespace tmn::skingen {
namespace {

// The scale's printed arc and its labels lie this far from the pivot.
constexpr double kArcRadius = 91.5;
// The end labels stand this far below the arc's ends.
constexpr double kLabelDrop = 11.0;
// The in-tune zone, +-5 cents, under the marks.
constexpr float kInTuneCents = 5.0f;

void lineTo(cairo_t* cr, const ScalePoint& p) { cairo_line_to(cr, p.x, p.y); }
void moveTo(cairo_t* cr, const ScalePoint& p) { cairo_move_to(cr, p.x, p.y); }

// A cream meter face lit from the top left, the arc from -50 to +50 cents, a green in-tune zone, a pointer over 0
// and the end labels under the arc's ends. The marks every 10 cents are the panel's.
qwxBitmap tunerScale(int w, int h) {
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const Colour face{0.93, 0.91, 0.84};
    cairo_pattern_t* light = cairo_pattern_create_radial(w * 0.3, h * 0.2, 4, w * 0.5, h * 0.6, w * 0.8);
    addStop(light, 0, mix(face, {1, 1, 1}, 0.4));
    addStop(light, 1, mix(face, {0.55, 0.50, 0.40}, 0.25));
    cairo_rectangle(cr, 0, 0, w, h);
    fillWith(cr, light);

    const double cx = w / 2;
    const double cy = h - 5;
    const auto arcAngle = [](float cents) { return scaleAngle(cents); };
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, kArcRadius - 3.5, arcAngle(-kInTuneCents), arcAngle(kInTuneCents));
    cairo_arc_negative(cr, cx, cy, kArcRadius - 9.5, arcAngle(kInTuneCents), arcAngle(-kInTuneCents));
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.20, 0.62, 0.28, 0.75);
    cairo_fill(cr);

    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, kArcRadius, arcAngle(-50), arcAngle(50));
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, 0.15, 0.14, 0.12, 0.8);
    cairo_stroke(cr);

    moveTo(cr, scalePoint(w, h, 0, static_cast<float>(kArcRadius) + 1.5f));
    lineTo(cr, scalePoint(w, h, -1.6f, static_cast<float>(kArcRadius) + 8.0f));
    lineTo(cr, scalePoint(w, h, 1.6f, static_cast<float>(kArcRadius) + 8.0f));
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.75, 0.12, 0.08);
    cairo_fill(cr);

    cairo_set_source_rgb(cr, 0.22, 0.20, 0.17);
    useFace(cr, Face::Bold, 10);
    for (float cents : {-50.0f, 50.0f}) {
        const ScalePoint end = scalePoint(w, h, cents, static_cast<float>(kArcRadius));
        drawCentredText(cr, cents < 0 ? "-50" : "+50", end.x, end.y + kLabelDrop);
    }

    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_stroke(cr);
    return canvas.toBitmap();
}

// A dark glass window with a faint track for the bars between their rows.
qwxBitmap strobeWindow(int w, int h, const StrobeGeometry& geometry) {
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, 0, 0, h);
    addStop(glass, 0, {0.10, 0.09, 0.09});
    addStop(glass, 1, {0.03, 0.03, 0.035});
    cairo_rectangle(cr, 0, 0, w, h);
    fillWith(cr, glass);
    cairo_rectangle(cr, kStrobeMargin, geometry.top - 1, w - 2 * kStrobeMargin, geometry.bottom - geometry.top + 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.035);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    for (double y : {geometry.top - 1.5, geometry.bottom + 2.5}) {
        cairo_move_to(cr, kStrobeMargin, y);
        cairo_line_to(cr, w - kStrobeMargin, y);
    }
    cairo_stroke(cr);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 0, 0, h * 0.5);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.07);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.0);
    cairo_rectangle(cr, 0, 0, w, h * 0.5);
    fillWith(cr, sheen);
    return canvas.toBitmap();
}

// The drawn pictures by file name.
struct InstrumentWindow {
    const char* file;
    std::function<qwxBitmap(int w, int h)> draw;
};

const InstrumentWindow kInstrumentWindows[] = {
    {"utl_tuner_scale.png", tunerScale},
    {"utl_tuner_strobe.png", [](int w, int h) { return strobeWindow(w, h, kTunerStrobe); }},
    {"utl_multi_tuner_strobe.png", [](int w, int h) { return strobeWindow(w, h, kStringStrobe); }},
};

}  // namespace

void writeInstrumentWindows(SkinOutput& out) {
    for (const panels::PanelSpec* spec : panels::allPanelSpecs())
        for (const panels::ControlRow& row : spec->controls) {
            if (row.kind != panels::ControlKind::Bitmap || out.find(row.bitmapFile)) continue;
            for (const InstrumentWindow& window : kInstrumentWindows)
                if (std::string(row.bitmapFile) == window.file)
                    out.write(window.file, window.draw(row.width, row.height), FamilyId::Tool);
        }
}

}  // namespace tmn::skingen
