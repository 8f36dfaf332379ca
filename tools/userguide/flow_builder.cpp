/*
 * Converts the parsed source blocks into the flat list of Elements that pagination places and
 * draws. build hands each block, by its kind, to a member that lays the text out with Pango, sets
 * a FlowBox (line heights, space before and after, keep-with-next, break-before), and appends an
 * Element whose draw closure captures shared TextBlocks. Chapters and sections also carry an
 * Anchor, whose name comes from a counter shared with module entries; chapter numbers come from a
 * second counter. build clears the flow but not these counters, so a second build on the same
 * builder keeps counting from where the first stopped. A Modules block expands into one section
 * per category, each followed by its module entries.
 */
#include "tools/userguide/flow_builder.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <stdexcept>

#include "tools/userguide/figure.h"
#include "tools/userguide/guide_pictures.h"
#include "tools/userguide/guide_style.h"
#include "tools/userguide/inline_markup.h"
#include "tools/userguide/module_entry.h"
#include "tools/userguide/text_layout.h"

namespace tmn::userguide {
namespace {

using std::make_shared;

// Inner space of table cells and notes.
constexpr double kCellPaddingX = 5;
constexpr double kCellPaddingY = 3.5;
constexpr double kNotePadding = 8;
// Where a chapter's title starts when its number is narrow.
constexpr double kChapterTitleIndent = 48;

// The box has a single line height, so pagination places it whole on a page. The caller sets draw
// and any anchor.
Element singleLine(double height, double spaceBefore, double spaceAfter, bool keepWithNext = false) {
    Element element;
    element.box.lineHeights = {height};
    element.box.spaceBefore = spaceBefore;
    element.box.spaceAfter = spaceAfter;
    element.box.keepWithNext = keepWithNext;
    return element;
}

// Column widths that fill the text width: natural widths where they fit their share, the rest shared out in
// proportion to what the other columns would like.
std::vector<double> columnWidths(const std::vector<double>& natural, double available) {
    // Example of spare room: natural widths {100, 300} with 600 available total 400, and the extra
    // 200 is shared in proportion, giving {150, 450}.
    const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
    std::vector<double> widths = natural;
    // If every natural width is zero, the columns share the space equally. An empty list yields an
    // empty result, and the max avoids dividing by zero.
    if (total <= 0) return std::vector<double>(natural.size(), available / std::max<size_t>(1, natural.size()));
    if (total <= available) {
        for (double& width : widths) width += (available - total) * width / total;
        return widths;
    }
    // Example of a squeeze: natural widths {50, 400, 350} with 300 available give a fair share of
    // 100. The 50 column keeps its width, and the other two share the remaining 250 in proportion
    // to 400 and 350, giving {50, 133.3, 116.7}.
    const double fairShare = available / natural.size();
    double kept = 0;
    double wanting = 0;
    for (double width : natural) (width <= fairShare ? kept : wanting) += width;
    for (double& width : widths)
        if (width > fairShare) width = (available - kept) * width / wanting;
    return widths;
}

}  // namespace

std::string plainText(const std::string& markup) {
    char* text = nullptr;
    // If Pango rejects the markup, the string comes back unchanged, tags included. Accelerator
    // processing is off because the marker character is 0.
    if (!pango_parse_markup(markup.c_str(), -1, 0, nullptr, &text, nullptr, nullptr)) return markup;
    std::string plain(text);
    g_free(text);
    return plain;
}

// The counter is incremented before use, so names run "anchor1", "anchor2", and so on, and are
// unique within one builder.
std::string FlowBuilder::nextAnchorName() { return "anchor" + std::to_string(++anchors_); }

std::vector<Element> FlowBuilder::build(const std::vector<Block>& blocks) {
    flow_.clear();
    for (const Block& block : blocks) {
        switch (block.kind) {
        case BlockKind::Chapter:
            chapter(block);
            break;
        case BlockKind::Section:
            section(pangoMarkup(block.text), nextAnchorName());
            break;
        case BlockKind::Subsection:
            subsection(block);
            break;
        case BlockKind::Paragraph:
            paragraph(pangoMarkup(block.text), style::kParagraphSpace, style::kParagraphSpace);
            break;
        case BlockKind::Bullet:
        case BlockKind::Numbered:
            item(block);
            break;
        case BlockKind::Note:
            note(block);
            break;
        case BlockKind::Table:
            table(block);
            break;
        case BlockKind::Picture:
            picture(block);
            break;
        case BlockKind::Modules:
            modules();
            break;
        }
    }
    // The flow is moved out. flow_ is then cleared at the start of the next build.
    return std::move(flow_);
}

void FlowBuilder::chapter(const Block& block) {
    const std::string number = std::to_string(++chapters_);
    const std::string markup = pangoMarkup(block.text);
    // The numeral is laid out in a 60-point-wide box, and its measured width then decides where
    // the title starts.
    auto numeral = make_shared<TextBlock>(context_, number, style::kChapterNumberFont, 60);
    // The title starts at 48 points, or 16 points past the numeral if the numeral is wider than
    // 32. Example: a numeral 40 points wide puts the title at 56.
    const double titleX = std::max(kChapterTitleIndent, numeral->width() + 16);
    auto title = make_shared<TextBlock>(context_, markup, style::kChapterFont, style::kTextWidth - titleX);
    // The 14 extra points leave room for the rule, which is drawn 4 points above the bottom of the
    // box.
    const double height = std::max(numeral->height(), title->height()) + 14;
    Element element = singleLine(height, 0, 12, true);
    // A chapter always starts a new page, and keep-with-next stops it from being left alone at the
    // foot of a page.
    element.box.breakBefore = true;
    element.draw = [numeral, title, height, titleX](cairo_t* cr, double x, double y, size_t, size_t) {
        setColour(cr, style::kAccent);
        numeral->draw(cr, x, y);
        setColour(cr, style::kText);
        // The title's bottom edge is aligned 2 points above the numeral's bottom edge.
        title->draw(cr, x + titleX, y + numeral->height() - title->height() - 2);
        cairo_set_line_width(cr, 1.5);
        setColour(cr, style::kAccentLight);
        cairo_move_to(cr, x, y + height - 4);
        cairo_line_to(cr, x + style::kTextWidth, y + height - 4);
        cairo_stroke(cr);
    };
    // Level 0 with the chapter's number, so the contents and the outline show "number  title". The
    // title is plain text so that it can serve both uses.
    element.anchor = Anchor{0, plainText(markup), nextAnchorName(), number};
    flow_.push_back(std::move(element));
}

void FlowBuilder::section(const std::string& markup, const std::string& anchorName) {
    auto title = make_shared<TextBlock>(context_, markup, style::kSectionFont, style::kTextWidth);
    Element element = singleLine(title->height(), style::kSectionSpaceBefore, 4, true);
    element.draw = [title](cairo_t* cr, double x, double y, size_t, size_t) {
        setColour(cr, style::kAccentLight);
        // The accent bar sits 10 points left of the text column, placed relative to the first
        // line's baseline. The title must therefore lay out at least one line.
        cairo_rectangle(cr, x - 10, y + title->lines().front().baseline - 9.5, 3.5, 10);
        cairo_fill(cr);
        setColour(cr, style::kText);
        title->draw(cr, x, y);
    };
    element.anchor = Anchor{1, plainText(markup), anchorName, ""};
    flow_.push_back(std::move(element));
}

void FlowBuilder::subsection(const Block& block) {
    auto title = make_shared<TextBlock>(context_, pangoMarkup(block.text), style::kSubsectionFont, style::kTextWidth);
    // A subsection gets no anchor, so it appears in neither the contents nor the outline.
    Element element = singleLine(title->height(), style::kSubsectionSpaceBefore, 2, true);
    element.draw = [title](cairo_t* cr, double x, double y, size_t, size_t) {
        setColour(cr, style::kText);
        title->draw(cr, x, y);
    };
    flow_.push_back(std::move(element));
}

void FlowBuilder::paragraph(const std::string& markup, double spaceBefore, double spaceAfter) {
    auto text = make_shared<TextBlock>(context_, markup, style::kBodyFont, style::kTextWidth);
    Element element;
    // Per-line heights let pagination split a paragraph across pages; draw then paints only the
    // lines given to it.
    element.box.lineHeights = text->lineHeights();
    element.box.spaceBefore = spaceBefore;
    element.box.spaceAfter = spaceAfter;
    element.draw = [text](cairo_t* cr, double x, double y, size_t first, size_t count) {
        setColour(cr, style::kText);
        text->drawLines(cr, x, y, first, count);
    };
    flow_.push_back(std::move(element));
}

void FlowBuilder::item(const Block& block) {
    const double indent = block.kind == BlockKind::Bullet ? style::kBulletIndent : style::kNumberIndent;
    auto text = make_shared<TextBlock>(context_, pangoMarkup(block.text), style::kBodyFont, style::kTextWidth - indent);
    // A bullet uses U+2022. A numbered item uses the block's own number followed by a dot, so the
    // source fixes the numbering.
    const std::string marker = block.kind == BlockKind::Bullet ? "\u2022" : std::to_string(block.number) + ".";
    auto mark =
        make_shared<TextBlock>(context_, escapedMarkup(marker),
                               block.kind == BlockKind::Bullet ? style::kBodyFont : "DejaVu Sans Bold 9", indent - 3);
    Element element;
    element.box.lineHeights = text->lineHeights();
    element.box.spaceBefore = style::kItemSpace;
    element.box.spaceAfter = style::kItemSpace;
    element.draw = [text, mark, indent](cairo_t* cr, double x, double y, size_t first, size_t count) {
        // The marker is drawn only with the part that holds the first line, so a continued item
        // carries no marker on its next page. The marker's baseline is aligned with the first
        // line's baseline.
        if (first == 0) {
            setColour(cr, style::kAccent);
            mark->draw(cr, x + 2, y + text->lines().front().baseline - mark->lines().front().baseline);
        }
        setColour(cr, style::kText);
        text->drawLines(cr, x + indent, y, first, count);
    };
    flow_.push_back(std::move(element));
}

void FlowBuilder::note(const Block& block) {
    // The inner width leaves padding on both sides plus 4 points for the accent bar and its gap.
    // The text is drawn at that same 4 + padding offset.
    const double inner = style::kTextWidth - 2 * kNotePadding - 4;
    auto text = make_shared<TextBlock>(context_, pangoMarkup(block.text), style::kBodyFont, inner);
    const double height = text->height() + 2 * kNotePadding;
    // The note is a single line, so it is never split across pages.
    Element element = singleLine(height, style::kFigureSpace, style::kFigureSpace);
    element.draw = [text, height](cairo_t* cr, double x, double y, size_t, size_t) {
        setColour(cr, style::kNoteFill);
        cairo_rectangle(cr, x, y, style::kTextWidth, height);
        cairo_fill(cr);
        setColour(cr, style::kAccentLight);
        cairo_rectangle(cr, x, y, 3, height);
        cairo_fill(cr);
        setColour(cr, style::kText);
        text->draw(cr, x + 4 + kNotePadding, y + kNotePadding);
    };
    flow_.push_back(std::move(element));
}

void FlowBuilder::table(const Block& block) {
    // The column count comes from the first row. Rows must therefore be non-empty, and every row
    // must have at least that many cells.
    const size_t columns = block.rows.front().size();
    // The available width excludes the padding on both sides of each column; widths are for cell
    // content only.
    const double available = style::kTextWidth - 2 * kCellPaddingX * columns;
    std::vector<double> natural(columns, 0);
    for (size_t row = 0; row < block.rows.size(); ++row)
        for (size_t column = 0; column < columns; ++column) {
            const std::string markup = pangoMarkup(block.rows[row][column]);
            // Cells are measured at a width of 10000 so nothing wraps, giving their natural
            // one-line width. The header row is measured in bold, as it is drawn.
            const TextBlock cell(context_, row == 0 ? "<b>" + markup + "</b>" : markup, style::kTableFont, 10000);
            natural[column] = std::max(natural[column], cell.width() + 1);
        }
    const std::vector<double> widths = columnWidths(natural, available);
    // Each row is its own element, so a table can break between rows. The header keeps with the
    // next row, and extra space is added only before the first row and after the last row.
    for (size_t row = 0; row < block.rows.size(); ++row) {
        auto cells = make_shared<std::vector<TextBlock>>();
        double tallest = 0;
        for (size_t column = 0; column < columns; ++column) {
            const std::string markup = pangoMarkup(block.rows[row][column]);
            cells->emplace_back(context_, row == 0 ? "<b>" + markup + "</b>" : markup, style::kTableFont,
                                widths[column]);
            tallest = std::max(tallest, cells->back().height());
        }
        const double height = tallest + 2 * kCellPaddingY;
        const bool head = row == 0;
        Element element = singleLine(height, head ? style::kParagraphSpace + 2 : 0,
                                     row + 1 == block.rows.size() ? style::kParagraphSpace + 4 : 0, head);
        element.draw = [cells, widths, height, head](cairo_t* cr, double x, double y, size_t, size_t) {
            if (head) {
                setColour(cr, style::kTableHeadFill);
                cairo_rectangle(cr, x, y, style::kTextWidth, height);
                cairo_fill(cr);
            }
            setColour(cr, style::kText);
            double cellX = x;
            for (size_t column = 0; column < cells->size(); ++column) {
                (*cells)[column].draw(cr, cellX + kCellPaddingX, y + kCellPaddingY);
                cellX += widths[column] + 2 * kCellPaddingX;
            }
            cairo_set_line_width(cr, head ? 1.0 : 0.5);
            setColour(cr, head ? style::kMuted : style::kRule);
            cairo_move_to(cr, x, y + height);
            cairo_line_to(cr, x + style::kTextWidth, y + height);
            cairo_stroke(cr);
        };
        flow_.push_back(std::move(element));
    }
}

void FlowBuilder::picture(const Block& block) {
    try {
        flow_.push_back(figureElement(context_, guidePicture(skin_, block.picture), pangoMarkup(block.text)));
    } catch (const std::runtime_error& error) {
        // Skin errors are reported against the picture block's source line.
        throw GuideSourceError(block.line, error.what());
    }
}

// Category names are plain text, so they are escaped before being used as section markup. Each
// module entry gets its own anchor name, which the outline uses to hang it below its category.
void FlowBuilder::modules() {
    for (const GuideCategory& category : categories_) {
        section(escapedMarkup(category.name), nextAnchorName());
        for (const GuideModule& module : category.modules)
            flow_.push_back(moduleEntry(context_, skin_, module, category.name, nextAnchorName()));
    }
}

}  // namespace tmn::userguide
