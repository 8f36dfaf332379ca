#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/userguide/guide_style.h"

namespace tmn::userguide {

struct LayoutRelease {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutRelease>;

// One line of a laid-out text, in points from the layout's top.
struct LineMetrics {
    double top;       // top of the line's band, spacing included
    double height;    // height of the band
    double baseline;  // the baseline
    double left;      // x of the line's start, which alignment moves
};

// A text laid out with Pango: its markup in a font, wrapped at a width.
class TextBlock {
public:
    TextBlock(PangoContext* context, const std::string& markup, const char* font, double width,
              PangoAlignment alignment = PANGO_ALIGN_LEFT);

    const std::vector<LineMetrics>& lines() const { return lines_; }
    std::vector<double> lineHeights() const;
    double height() const;
    // Width of the widest line.
    double width() const;
    // Draws the lines [first, first + count) with the top of the first at (x, y) in the current source colour.
    void drawLines(cairo_t* cr, double x, double y, size_t first, size_t count) const;
    void draw(cairo_t* cr, double x, double y) const { drawLines(cr, x, y, 0, lines_.size()); }

private:
    LayoutPtr layout_;                // the Pango layout
    std::vector<LineMetrics> lines_;  // its lines, top to bottom
};

// A Pango context for the surface of cr: 72 units per inch, no hinting, so that layouts match on every surface.
PangoContext* createTextContext(cairo_t* cr);

void setColour(cairo_t* cr, style::Colour colour);

}  // namespace tmn::userguide
