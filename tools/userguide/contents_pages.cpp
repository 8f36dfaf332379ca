/*
 * Lays out and draws the table-of-contents pages of the guide. The constructor makes one Line for
 * the title and one per entry, gives each a FlowBox, and paginates them to the text height, so the
 * Nth box of the flow is lines_[N]. drawPage walks one page's placements and draws each entry as a
 * link to its anchor, with its number, title, dotted leader and page number.
 */
#include "tools/userguide/contents_pages.h"

#include "tools/userguide/guide_style.h"
#include "tools/userguide/inline_markup.h"
#include "tools/userguide/text_layout.h"

namespace tmn::userguide {
namespace {

// Left edges of chapter and section titles, and the width of the page numbers' column.
constexpr double kChapterIndent = 22;
constexpr double kSectionIndent = 34;
constexpr double kNumberColumn = 34;
constexpr const char* kChapterEntryFont = "DejaVu Sans Bold 10";
constexpr const char* kSectionEntryFont = "DejaVu Sans 9";

}  // namespace

struct ContentsPages::Line {
    std::unique_ptr<TextBlock> text;  // title, or number and title of the entry
    double indent = 0;                // left edge of the text
    const ContentsEntry* entry;       // null for the title line
    FlowBox box;                      // its place in the flow
};

ContentsPages::ContentsPages(PangoContext* context, std::vector<ContentsEntry> entries)
    : entries_(std::move(entries)), context_(context) {
    auto title = std::make_unique<Line>();
    title->text = std::make_unique<TextBlock>(context, "Contents", style::kChapterFont, style::kTextWidth);
    title->entry = nullptr;
    // The title line gets 18 pixels of space below its text; entry lines get 2.
    title->box.lineHeights = {title->text->height() + 18};
    lines_.push_back(std::move(title));
    for (const ContentsEntry& entry : entries_) {
        auto line = std::make_unique<Line>();
        line->entry = &entry;
        const bool chapter = entry.anchor.level == 0;
        line->indent = chapter ? kChapterIndent : kSectionIndent;
        // The title's wrap width leaves room for the indent, the number column and a 30-pixel gap
        // for the leader dots.
        line->text = std::make_unique<TextBlock>(context, escapedMarkup(entry.anchor.title),
                                                 chapter ? kChapterEntryFont : kSectionEntryFont,
                                                 style::kTextWidth - line->indent - kNumberColumn - 30);
        line->box.lineHeights = {line->text->height() + 2};
        // Chapters get 10 pixels above them and are marked keepWithNext; sections get no extra
        // space.
        line->box.spaceBefore = chapter ? 10 : 0;
        line->box.keepWithNext = chapter;
        lines_.push_back(std::move(line));
    }
    // Boxes are copied in lines_ order, so placement.box indexes lines_ directly.
    std::vector<FlowBox> flow;
    for (const std::unique_ptr<Line>& line : lines_) flow.push_back(line->box);
    pages_ = paginate(flow, style::kTextHeight);
}

ContentsPages::~ContentsPages() = default;

void ContentsPages::drawPage(cairo_t* cr, size_t page, int firstContentNumber) const {
    // A page index past the last page draws nothing.
    if (page >= pages_.size()) return;
    const double left = style::kMarginLeft;
    for (const Placement& placement : pages_[page].placements) {
        const Line& line = *lines_[placement.box];
        const double top = style::kMarginTop + placement.top;
        if (!line.entry) {
            setColour(cr, style::kText);
            line.text->draw(cr, left, top);
            continue;
        }
        const Anchor& anchor = line.entry->anchor;
        const std::string link = "dest='" + anchor.name + "'";
        // The link tag wraps the whole row, so in PDF output the number, title, leader and page
        // number all jump to the anchor's destination.
        cairo_tag_begin(cr, CAIRO_TAG_LINK, link.c_str());
        const bool chapter = anchor.level == 0;
        const char* font = chapter ? kChapterEntryFont : kSectionEntryFont;
        setColour(cr, chapter ? style::kAccent : style::kText);
        // Only chapters show their number, in the accent colour, in the space left of the chapter
        // indent.
        if (chapter) TextBlock(context_, escapedMarkup(anchor.number), font, kChapterIndent).draw(cr, left, top);
        setColour(cr, style::kText);
        line.text->draw(cr, left + line.indent, top);
        // The printed page is the entry's page counted from firstContentNumber: page 3 with first
        // number 5 prints 8.
        const TextBlock number(context_, std::to_string(firstContentNumber + static_cast<int>(line.entry->page)), font,
                               kNumberColumn, PANGO_ALIGN_RIGHT);
        number.draw(cr, left + style::kTextWidth - kNumberColumn, top);
        // The leader follows the last line of a wrapped title, one pixel above its baseline. It
        // runs from 6 pixels past the text to 4 pixels into the number column, and a title that
        // reaches the column gets none.
        const LineMetrics& last = line.text->lines().back();
        const double leaderY = top + last.baseline - 1;
        const double leaderStart = left + line.indent + line.text->width() + 6;
        const double leaderEnd = left + style::kTextWidth - kNumberColumn + 4;
        if (leaderEnd > leaderStart) {
            // Dashes 0.8 long with round caps and gaps of 3.2 draw as dots.
            const double dots[] = {0.8, 3.2};
            cairo_set_dash(cr, dots, 2, 0);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_width(cr, 0.9);
            setColour(cr, style::kMuted);
            cairo_move_to(cr, leaderStart, leaderY);
            cairo_line_to(cr, leaderEnd, leaderY);
            cairo_stroke(cr);
            // The dash is cleared so later strokes on this context are solid.
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        cairo_tag_end(cr, CAIRO_TAG_LINK);
    }
}

}  // namespace tmn::userguide
