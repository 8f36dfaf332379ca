#include "tools/userguide/cover_page.h"

#include <sstream>
#include <stdexcept>

#include "tools/userguide/cairo_picture.h"
#include "tools/userguide/guide_pictures.h"
#include "tools/userguide/guide_style.h"
#include "tools/userguide/inline_markup.h"
#include "tools/userguide/text_layout.h"

namespace tmn::userguide {
namespace {

constexpr double kCoverMargin = 56;
constexpr double kRackGap = 6;

// Fills the whole page with charcoal, then paints a radial gradient centred near the top-left
// corner over it, fading to full transparency at radius 560.
void stage(cairo_t* cr) {
    setColour(cr, style::kCharcoal);
    cairo_paint(cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(120, 120, 10, 120, 120, 560);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.96, 0.62, 0.18, 0.28);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.96, 0.62, 0.18, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

// Splits on commas and strips leading spaces only, so "a, b," yields the two references "a" and
// "b". Pieces that are empty or all spaces are skipped. Trailing spaces stay in the reference.
std::vector<GuidePicture> coverPictures(SkinFolder& skin, const std::string& references) {
    std::vector<GuidePicture> pictures;
    std::istringstream list(references);
    std::string reference;
    while (std::getline(list, reference, ',')) {
        const size_t start = reference.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        try {
            pictures.push_back(guidePicture(skin, reference.substr(start)));
        } catch (const std::runtime_error& error) {
            // The skin's runtime_error is rethrown as a source error so it is reported like the
            // source's other faults, with a "cover:" prefix.
            throw GuideSourceError(1, std::string("cover: ") + error.what());
        }
    }
    return pictures;
}

}  // namespace

void drawCover(cairo_t* cr, PangoContext* context, const GuideSource& source, SkinFolder& skin) {
    stage(cr);
    const double width = style::kPageWidth - 2 * kCoverMargin;
    const TextBlock title(context, escapedMarkup(source.title), "DejaVu Sans Bold 40", width);
    const TextBlock subtitle(context, escapedMarkup(source.subtitle), "DejaVu Sans 20", width);
    const TextBlock tagline(context, escapedMarkup(source.tagline), "DejaVu Sans 10.5", width);
    // Each block's top is the previous block's top plus its height plus a fixed gap: 2 after the
    // title, 16 after the subtitle and 46 after the tagline.
    double y = 118;
    setColour(cr, style::kOffWhite);
    title.draw(cr, kCoverMargin, y);
    y += title.height() + 2;
    setColour(cr, style::kAccentLight);
    subtitle.draw(cr, kCoverMargin, y);
    y += subtitle.height() + 16;
    cairo_set_source_rgba(cr, style::kOffWhite.red, style::kOffWhite.green, style::kOffWhite.blue, 0.75);
    tagline.draw(cr, kCoverMargin, y);
    y += tagline.height() + 46;
    for (const GuidePicture& picture : coverPictures(skin, source.cover)) {
        const SurfacePtr surface = imageSurface(picture.image);
        const double height = scaledHeight(surface.get(), width);
        // Stops at the first picture that would reach into the bottom 110 points, which are kept
        // for the maker and its rule; any later pictures are dropped, even smaller ones.
        if (y + height > style::kPageHeight - 110) break;
        paintImage(cr, surface.get(), kCoverMargin, y, width);
        y += height + kRackGap;
    }
    const TextBlock maker(context, escapedMarkup(source.maker), "DejaVu Sans Bold 10", width);
    cairo_set_source_rgba(cr, style::kOffWhite.red, style::kOffWhite.green, style::kOffWhite.blue, 0.8);
    // The maker sits at a fixed distance from the page foot whatever height the pictures took,
    // with the rule 8 points above its top.
    maker.draw(cr, kCoverMargin, style::kPageHeight - 64);
    cairo_set_line_width(cr, 1.5);
    setColour(cr, style::kAccentLight);
    cairo_move_to(cr, kCoverMargin, style::kPageHeight - 72);
    cairo_line_to(cr, kCoverMargin + 40, style::kPageHeight - 72);
    cairo_stroke(cr);
}

}  // namespace tmn::userguide
