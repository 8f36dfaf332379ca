/*
 * Builds one flow element for a module's reference entry. It lays out four text blocks up front:
 * the display name, a right-aligned category and registry tag, the description, and a designer and
 * presets line. It takes the module's panel picture when there is one, and otherwise a Placeholder
 * drawn in the category family's colours. The parts' heights are summed into a single line height,
 * so the paginator never splits the entry. The draw lambda repeats the same vertical order and
 * gaps as that sum, so the two must change together.
 */
#include "tools/userguide/module_entry.h"

#include <memory>
#include <numbers>

#include "tools/skingen/theme.h"
#include "tools/userguide/cairo_picture.h"
#include "tools/userguide/guide_pictures.h"
#include "tools/userguide/guide_style.h"
#include "tools/userguide/inline_markup.h"
#include "tools/userguide/text_layout.h"

namespace tmn::userguide {
namespace {

using std::make_shared;

// Gaps below the name, below the picture and below the description; moduleEntry adds them into the
// entry's height, and the draw lambda steps down by the same amounts.
constexpr double kNameGap = 5;
constexpr double kPictureGap = 7;
constexpr double kMetaGap = 3;
// Fixed height of the placeholder box; it also stands in for the picture height when the module
// has no panel picture.
constexpr double kPlaceholderHeight = 62;
// The chooser logo's width on the placeholder.
constexpr double kLogoWidth = 66;

// Copies the channels across unchanged, so both colour types must share one channel scale.
style::Colour themeColour(const skingen::Colour& colour) { return {colour.red, colour.green, colour.blue}; }

// What stands where a panel picture would: the family's face with the chooser's logo and a line saying the panel is
// still to come.
class Placeholder {
public:
    // The wrap width is kTextWidth − 102. With a logo the text starts at x + 14 + 74 = x + 88, so
    // it ends 14 points short of the right edge, matching the 14-point left margin. Without a logo
    // the same width is kept.
    Placeholder(PangoContext* context, SkinFolder& skin, const GuideModule& module)
        : look_(skingen::family(skingen::familyOfCategory(module.category))),
          text_(context,
                "<b>No panel of its own yet</b>\nIn the chain it shows a blank panel; the panel's right-click menu "
                "works, its controls are still to come.",
                "DejaVu Sans 8", style::kTextWidth - kLogoWidth - 36) {
        // Looks for "<module name>_logo.jpg" in the skin folder; when it is missing or unreadable
        // logo_ stays empty and draw keeps the text at the left margin.
        if (const qwxBitmap* logo = skin.image(module.name + "_logo.jpg")) logo_.reset(imageSurface(*logo).release());
    }

    void draw(cairo_t* cr, double x, double y) const {
        // Traces a rounded rectangle of radius 4, starting at the top-right corner and going
        // clockwise; the new sub-path keeps it from joining any current point.
        cairo_new_sub_path(cr);
        const double radius = 4;
        const double right = x + style::kTextWidth;
        const double bottom = y + kPlaceholderHeight;
        cairo_arc(cr, right - radius, y + radius, radius, -std::numbers::pi / 2, 0);
        cairo_arc(cr, right - radius, bottom - radius, radius, 0, std::numbers::pi / 2);
        cairo_arc(cr, x + radius, bottom - radius, radius, std::numbers::pi / 2, std::numbers::pi);
        cairo_arc(cr, x + radius, y + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
        cairo_close_path(cr);
        setColour(cr, themeColour(look_.face));
        // Preserving the path lets the dashed caption-coloured border stroke the same outline
        // after the fill.
        cairo_fill_preserve(cr);
        const double dash[] = {4, 3};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 1);
        setColour(cr, themeColour(look_.caption));
        cairo_stroke(cr);
        // Turns dashing off again, so later strokes on the same context are solid.
        cairo_set_dash(cr, nullptr, 0, 0);
        double textX = x + 14;
        if (logo_) {
            // The logo is scaled to kLogoWidth and centred vertically in the 62-point box.
            const double logoHeight = scaledHeight(logo_.get(), kLogoWidth);
            paintImage(cr, logo_.get(), x + 10, y + (kPlaceholderHeight - logoHeight) / 2, kLogoWidth);
            textX += kLogoWidth + 8;
        }
        setColour(cr, themeColour(look_.caption));
        // The text is centred vertically as a whole block, whatever its line count.
        text_.draw(cr, textX, y + (kPlaceholderHeight - text_.height()) / 2);
    }

private:
    const skingen::Family& look_;  // the category's colours
    TextBlock text_;               // what the placeholder says
    SurfacePtr logo_;              // the chooser's logo, when the skin has it
};

// Escapes the names before they go into the markup; the chooser note is appended only for modules
// the chooser does not offer.
std::string metaLine(const GuideModule& module) {
    std::string line = "Designer: " + escapedMarkup(module.maker) + "   \u00b7   Module presets: <tt>*." +
                       escapedMarkup(module.name) + "</tt>";
    if (!module.offeredByChooser) line += "   \u00b7   Placed by the Splitter; the chooser does not offer it.";
    return line;
}

}  // namespace

Element moduleEntry(PangoContext* context, SkinFolder& skin, const GuideModule& module, const std::string& categoryName,
                    const std::string& anchorName) {
    auto name =
        make_shared<TextBlock>(context, escapedMarkup(module.displayName), style::kModuleNameFont, style::kTextWidth);
    auto tag =
        make_shared<TextBlock>(context, escapedMarkup(categoryName) + "   <tt>" + escapedMarkup(module.name) + "</tt>",
                               style::kSmallFont, style::kTextWidth, PANGO_ALIGN_RIGHT);
    auto description =
        make_shared<TextBlock>(context, escapedMarkup(module.description), style::kBodyFont, style::kTextWidth);
    auto meta = make_shared<TextBlock>(context, metaLine(module), style::kSmallFont, style::kTextWidth);
    // A shared_ptr with SurfaceRelease, so the surface lives on inside the copied draw lambda
    // after this call returns.
    std::shared_ptr<cairo_surface_t> panel;
    if (std::optional<qwxBitmap> picture = modulePanelPicture(skin, module))
        panel.reset(imageSurface(*picture).release(), SurfaceRelease());
    // Exactly one of panel and placeholder is set, and draw relies on that.
    auto placeholder = panel ? nullptr : make_shared<Placeholder>(context, skin, module);
    const double pictureHeight = panel ? scaledHeight(panel.get(), style::kTextWidth) : kPlaceholderHeight;
    // Adds the same terms, in the same order, that the draw lambda walks down by.
    const double height =
        name->height() + kNameGap + pictureHeight + kPictureGap + description->height() + kMetaGap + meta->height();
    const style::Colour accent = themeColour(skingen::family(skingen::familyOfCategory(module.category)).accent);

    Element element;
    // A single line height makes the entry one box of one line. The paginator never splits such a
    // box, so the whole entry moves to the next page when it does not fit.
    element.box.lineHeights = {height};
    element.box.spaceBefore = 12;
    element.box.spaceAfter = 12;
    element.anchor = Anchor{2, module.displayName, anchorName, ""};
    // Captures by value, including the shared pointers, so the text blocks and the surface live as
    // long as the element. The line-range arguments are ignored because the entry is never split.
    element.draw = [=](cairo_t* cr, double x, double y, size_t, size_t) {
        setColour(cr, accent);
        // Draws a 22 by 1.6 accent bar 3 points below the name's first baseline, in the category
        // family's accent colour.
        cairo_rectangle(cr, x, y + name->lines().front().baseline + 3, 22, 1.6);
        cairo_fill(cr);
        setColour(cr, style::kText);
        name->draw(cr, x, y);
        setColour(cr, style::kMuted);
        // Shifts the tag so that its first baseline meets the name's first baseline, although the
        // two are set in different fonts.
        tag->draw(cr, x, y + name->lines().front().baseline - tag->lines().front().baseline);
        double top = y + name->height() + kNameGap;
        if (panel)
            paintImage(cr, panel.get(), x, top, style::kTextWidth);
        else
            placeholder->draw(cr, x, top);
        top += pictureHeight + kPictureGap;
        setColour(cr, style::kText);
        description->draw(cr, x, top);
        top += description->height() + kMetaGap;
        setColour(cr, style::kMuted);
        meta->draw(cr, x, top);
    };
    return element;
}

}  // namespace tmn::userguide
