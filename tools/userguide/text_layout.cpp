/*
 * Wraps Pango layouts for the user guide. TextBlock lays its markup out once at a fixed width and
 * records each line's band, baseline and left offset in points. It can then draw any run of lines,
 * so a block can be split across pages. createTextContext makes the context the blocks are built
 * on, and setColour sets the source colour they draw in.
 */
#include "tools/userguide/text_layout.h"

#include <algorithm>
#include <cstdio>

namespace tmn::userguide {
namespace {

// Pango sizes are integers in 1/PANGO_SCALE units; this turns them into points.
double points(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

// Sets the markup, or the text as it stands when the markup does not parse.
void setMarkup(PangoLayout* layout, const std::string& markup) {
    GError* error = nullptr;
    // A trial parse checks the markup before the layout is touched. On failure the raw string,
    // tags included, is shown as plain text and the parser's message is logged.
    if (pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, &error)) {
        pango_layout_set_markup(layout, markup.c_str(), -1);
        return;
    }
    std::fprintf(stderr, "user guide: markup shown as text (%s): %s\n", error ? error->message : "", markup.c_str());
    if (error) g_error_free(error);
    pango_layout_set_text(layout, markup.c_str(), -1);
}

}  // namespace

TextBlock::TextBlock(PangoContext* context, const std::string& markup, const char* font, double width,
                     PangoAlignment alignment)
    : layout_(pango_layout_new(context)) {
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout_.get(), description);
    pango_font_description_free(description);
    // The wrap width is given in Pango units, so the width is scaled up by PANGO_SCALE.
    pango_layout_set_width(layout_.get(), static_cast<int>(width * PANGO_SCALE));
    // Breaks at word boundaries, and inside a word only when that word alone is wider than the
    // line.
    pango_layout_set_wrap(layout_.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout_.get(), alignment);
    pango_layout_set_line_spacing(layout_.get(), static_cast<float>(style::kLineSpacing));
    setMarkup(layout_.get(), markup);
    PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
    // A Pango layout has at least one line even for empty text, so the do-while always records at
    // least one.
    do {
        int top = 0;
        int bottom = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &bottom);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        // Stores the line's top, the raw band height, the baseline and the logical x where the
        // alignment placed the line.
        lines_.push_back(
            {points(top), points(bottom - top), points(pango_layout_iter_get_baseline(iter)), points(logical.x)});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // Each band reaches down to the next line's band, so that split lines keep their spacing.
    for (size_t i = 0; i + 1 < lines_.size(); ++i) lines_[i].height = lines_[i + 1].top - lines_[i].top;
}

std::vector<double> TextBlock::lineHeights() const {
    std::vector<double> heights;
    for (const LineMetrics& line : lines_) heights.push_back(line.height);
    return heights;
}

// The bottom of the last band; zero only when no lines were recorded.
double TextBlock::height() const { return lines_.empty() ? 0 : lines_.back().top + lines_.back().height; }

double TextBlock::width() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout_.get(), nullptr, &logical);
    return points(logical.width);
}

void TextBlock::drawLines(cairo_t* cr, double x, double y, size_t first, size_t count) const {
    if (first >= lines_.size()) return;
    const double origin = lines_[first].top;
    const size_t end = std::min(lines_.size(), first + count);
    for (size_t i = first; i < end; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout_.get(), static_cast<int>(i));
        // Stops if the layout has fewer lines than were recorded.
        if (!line) break;
        cairo_move_to(cr, x + lines_[i].left, y + lines_[i].baseline - origin);
        pango_cairo_show_layout_line(cr, line);
    }
}

PangoContext* createTextContext(cairo_t* cr) {
    PangoContext* context = pango_cairo_create_context(cr);
    pango_cairo_context_set_resolution(context, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    // The options are copied into the context, so they can be destroyed right after.
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    return context;
}

void setColour(cairo_t* cr, style::Colour colour) { cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue); }

}  // namespace tmn::userguide
