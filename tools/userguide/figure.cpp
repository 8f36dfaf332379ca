/*
 * Builds a figure element: the picture scaled to fit the text width, numbered badges in a band
 * above and/or below it, each tied by a leader line to its callout, and a centred caption under
 * it. placeBadges converts callout rectangles from picture pixels into points and spreads the
 * badges within each band. figureElement reserves a band only when some badge uses it. It returns
 * a box with a single line, and its draw closure holds the shared surface, the placed badges and
 * the caption. drawBadge runs at draw time, with positions relative to the picture's left edge and
 * top.
 */
#include "tools/userguide/figure.h"

#include <algorithm>
#include <memory>
#include <numbers>

#include "tools/userguide/cairo_picture.h"
#include "tools/userguide/guide_style.h"
#include "tools/userguide/text_layout.h"

namespace tmn::userguide {
namespace {

// Width a picture's pixel takes at most: a 96 dpi screen's.
constexpr double kPointsPerPixel = 0.75;
constexpr double kBadgeRadius = 6.5;
// Height of a band of badges, the leader lines' room included.
constexpr double kBadgeBand = 2 * kBadgeRadius + 9;
constexpr double kCaptionGap = 6;

// A badge placed in its band, with the point of the control its leader line reaches.
struct PlacedBadge {
    int number;
    double x;        // badge centre, points from the figure's left
    bool above;      // in the band above the picture
    double targetX;  // the control's centre, points from the picture's left
    double targetY;  // the control's near edge, points from the picture's top
};

// Badges in their bands, moved apart where they would touch and kept inside the width.
std::vector<PlacedBadge> placeBadges(const std::vector<Callout>& callouts, double scale, double imageHeight,
                                     double width) {
    std::vector<PlacedBadge> badges;
    for (const Callout& callout : callouts) {
        // A callout whose centre lies above the picture's mid-height goes to the upper band and
        // its leader reaches the callout's top edge; otherwise it goes to the lower band and
        // reaches the bottom edge. Example: scale 0.5, callout y 40 and height 20, image height
        // 100: the centre is 50 × 0.5 = 25, which is below 50, so the badge goes above with
        // targetY 20.
        const bool above = (callout.y + callout.height / 2) * scale < imageHeight / 2;
        const double targetX = (callout.x + callout.width / 2) * scale;
        const double targetY = (above ? callout.y : callout.y + callout.height) * scale;
        // Each badge starts straight over or under its callout, with x equal to targetX, and moves
        // only if it crowds a neighbour.
        badges.push_back({callout.number, targetX, above, targetX, targetY});
    }
    for (bool above : {true, false}) {
        std::vector<PlacedBadge*> band;
        for (PlacedBadge& badge : badges)
            if (badge.above == above) band.push_back(&badge);
        std::sort(band.begin(), band.end(), [](const PlacedBadge* a, const PlacedBadge* b) { return a->x < b->x; });
        // The left-to-right pass pushes each badge at least a diameter plus 3 points past the one
        // before it, and no closer than one radius to the left edge. Example with radius 6.5:
        // badges at 5 and 10 become 6.5 and 22.5.
        double lowest = kBadgeRadius;
        for (PlacedBadge* badge : band) {
            badge->x = std::max(badge->x, lowest);
            lowest = badge->x + 2 * kBadgeRadius + 3;
        }
        // The right-to-left pass then pulls badges back inside the width less one radius, keeping
        // the same spacing towards the right.
        double highest = width - kBadgeRadius;
        for (auto badge = band.rbegin(); badge != band.rend(); ++badge) {
            (*badge)->x = std::min((*badge)->x, highest);
            highest = (*badge)->x - 2 * kBadgeRadius - 3;
        }
    }
    return badges;
}

void drawBadge(cairo_t* cr, PangoContext* context, const PlacedBadge& badge, double left, double imageTop,
               double imageHeight) {
    // The badge circle touches the outer edge of its band, leaving the rest of the band's height
    // between the badge and the picture for the leader line.
    const double centreY =
        badge.above ? imageTop - kBadgeBand + kBadgeRadius : imageTop + imageHeight + kBadgeBand - kBadgeRadius;
    cairo_set_line_width(cr, 0.8);
    style::Colour line = style::kAccent;
    setColour(cr, line);
    // The leader starts on the side of the circle that faces the picture and ends on the callout's
    // edge, where a small dot is filled.
    cairo_move_to(cr, left + badge.x, centreY + (badge.above ? kBadgeRadius : -kBadgeRadius));
    cairo_line_to(cr, left + badge.targetX, imageTop + badge.targetY);
    cairo_stroke(cr);
    cairo_arc(cr, left + badge.targetX, imageTop + badge.targetY, 1.4, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_arc(cr, left + badge.x, centreY, kBadgeRadius, 0, 2 * std::numbers::pi);
    setColour(cr, style::kAccent);
    cairo_fill(cr);
    // The number is centred in a box four radii wide. Drawing that box at two radii left of the
    // centre puts the number over the badge's centre.
    const TextBlock label(context, "<b>" + std::to_string(badge.number) + "</b>", "DejaVu Sans 7", 4 * kBadgeRadius,
                          PANGO_ALIGN_CENTER);
    cairo_set_source_rgb(cr, 1, 1, 1);
    label.draw(cr, left + badge.x - 2 * kBadgeRadius, centreY - label.height() / 2);
}

}  // namespace

Element figureElement(PangoContext* context, const GuidePicture& picture, const std::string& captionMarkup) {
    // The surface is moved into a shared_ptr so that every copy of the draw closure shares one
    // surface, which SurfaceRelease frees with the last copy.
    auto surface = std::shared_ptr<cairo_surface_t>(imageSurface(picture.image).release(), SurfaceRelease());
    // The width never goes above 0.75 points per pixel, so a small picture is not scaled up past
    // its size at 96 dpi. Example: a 400-pixel picture takes at most 300 points.
    const double width = std::min(style::kTextWidth, picture.image.width() * kPointsPerPixel);
    const double imageHeight = scaledHeight(surface.get(), width);
    // For a zero-pixel-wide image the divisor becomes 1.
    const double scale = width / std::max(1, picture.image.width());
    const std::vector<PlacedBadge> badges = placeBadges(picture.callouts, scale, imageHeight, width);
    const bool bandAbove = std::any_of(badges.begin(), badges.end(), [](const PlacedBadge& b) { return b.above; });
    const bool bandBelow = std::any_of(badges.begin(), badges.end(), [](const PlacedBadge& b) { return !b.above; });
    const double imageTop = bandAbove ? kBadgeBand : 0;
    // The caption's top is below the picture, below the lower band if there is one, and a fixed
    // gap further down.
    const double captionTop = imageTop + imageHeight + (bandBelow ? kBadgeBand : 0) + kCaptionGap;
    auto caption =
        std::make_shared<TextBlock>(context, captionMarkup, style::kCaptionFont, style::kTextWidth, PANGO_ALIGN_CENTER);

    Element element;
    // A single line height means pagination moves the whole figure to the next page rather than
    // splitting it. An empty caption adds no height, but the gap before it is still counted.
    element.box.lineHeights = {captionTop + (captionMarkup.empty() ? 0 : caption->height())};
    element.box.spaceBefore = style::kFigureSpace;
    element.box.spaceAfter = style::kFigureSpace;
    element.draw = [=](cairo_t* cr, double x, double y, size_t, size_t) {
        // The picture and its badges are centred on the text width; the caption block spans the
        // whole text width and centres itself.
        const double left = x + (style::kTextWidth - width) / 2;
        paintImage(cr, surface.get(), left, y + imageTop, width);
        for (const PlacedBadge& badge : badges) drawBadge(cr, context, badge, left, y + imageTop, imageHeight);
        setColour(cr, style::kMuted);
        caption->draw(cr, x, y + captionTop);
    };
    return element;
}

}  // namespace tmn::userguide
