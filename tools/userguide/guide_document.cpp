/*
 * Writes the whole guide as a PDF. writeUserGuide renders into a temporary file next to the target
 * and moves it into place only after success; on any exception it removes the temporary file and
 * rethrows. writeGuideFile builds and paginates the flow before drawing anything, because the
 * contents need every chapter's and section's page, and the first content page's number depends on
 * how many contents pages there are. It then draws the cover, the contents and the content pages
 * in that order, adds the outline, and checks the surface status after finishing. ContentPages
 * holds the paginated flow and derives from it each anchor's page, the pages that open a chapter,
 * and each page's chapter for the running head.
 */
#include "tools/userguide/guide_document.h"

#include <cairo-pdf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "tools/userguide/contents_pages.h"
#include "tools/userguide/cover_page.h"
#include "tools/userguide/flow_builder.h"
#include "tools/userguide/guide_style.h"
#include "tools/userguide/inline_markup.h"
#include "tools/userguide/text_layout.h"

namespace tmn::userguide {
namespace {

// Physical page numbers: the cover is page 1, the contents follow it.
constexpr int kCoverPages = 1;

// Deleters that let unique_ptr release the cairo context and the Pango context.
struct CairoRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct ContextRelease {
    void operator()(PangoContext* context) const { g_object_unref(context); }
};

// The content pages: the flow, where it lands and which chapter each page belongs to.
class ContentPages {
public:
    // paginate takes only the boxes; each placement's box index points back into flow_ in the same
    // order.
    ContentPages(std::vector<Element> flow) : flow_(std::move(flow)) {
        std::vector<FlowBox> boxes;
        for (const Element& element : flow_) boxes.push_back(element.box);
        pages_ = paginate(boxes, style::kTextHeight);
        std::string chapter;
        for (size_t page = 0; page < pages_.size(); ++page) {
            for (const Placement& placement : pages_[page].placements) {
                const std::optional<Anchor>& anchor = flow_[placement.box].anchor;
                // Only the placement holding an element's first line counts, so an anchor on a
                // split element maps to the page where the element starts.
                if (!anchor || placement.firstLine != 0) continue;
                anchorPages_[anchor->name] = page;
                if (anchor->level == 0) {
                    chapter = anchor->title;
                    chapterOpens_.push_back(page);
                }
            }
            // Pages before the first chapter record an empty chapter name.
            chapterOfPage_.push_back(chapter);
        }
    }

    size_t pageCount() const { return pages_.size(); }

    // Only chapters and sections, levels 0 and 1, go into the contents; module entries appear only
    // in the outline.
    std::vector<ContentsEntry> contentsEntries() const {
        std::vector<ContentsEntry> entries;
        for (const Element& element : flow_)
            if (element.anchor && element.anchor->level <= 1)
                entries.push_back({*element.anchor, anchorPages_.at(element.anchor->name)});
        return entries;
    }

    std::vector<Anchor> anchors() const {
        std::vector<Anchor> anchors;
        for (const Element& element : flow_)
            if (element.anchor) anchors.push_back(*element.anchor);
        return anchors;
    }

    void drawPage(cairo_t* cr, PangoContext* context, size_t page, int number, const std::string& runningTitle) const {
        for (const Placement& placement : pages_[page].placements) {
            const Element& element = flow_[placement.box];
            const bool anchored = element.anchor && placement.firstLine == 0;
            // The destination wraps the element on the page where it starts. Its name is the same
            // one the outline's dest refers to.
            const std::string destination = anchored ? "name='" + element.anchor->name + "'" : "";
            if (anchored) cairo_tag_begin(cr, CAIRO_TAG_DEST, destination.c_str());
            element.draw(cr, style::kMarginLeft, style::kMarginTop + placement.top, placement.firstLine,
                         placement.lineCount);
            if (anchored) cairo_tag_end(cr, CAIRO_TAG_DEST);
        }
        // Pages that open a chapter get no running head, because the chapter heading is already on
        // them.
        if (!opensChapter(page)) drawRunningHead(cr, context, chapterOfPage_[page], runningTitle);
        drawFolio(cr, context, number);
    }

private:
    bool opensChapter(size_t page) const {
        for (size_t open : chapterOpens_)
            if (open == page) return true;
        return false;
    }

    static void drawRunningHead(cairo_t* cr, PangoContext* context, const std::string& chapter,
                                const std::string& runningTitle) {
        const double y = style::kMarginTop - 34;
        setColour(cr, style::kMuted);
        TextBlock(context, escapedMarkup(chapter), style::kSmallFont, style::kTextWidth / 2)
            .draw(cr, style::kMarginLeft, y);
        TextBlock(context, escapedMarkup(runningTitle), style::kSmallFont, style::kTextWidth / 2, PANGO_ALIGN_RIGHT)
            .draw(cr, style::kMarginLeft + style::kTextWidth / 2, y);
        cairo_set_line_width(cr, 0.5);
        setColour(cr, style::kRule);
        cairo_move_to(cr, style::kMarginLeft, y + 14);
        cairo_line_to(cr, style::kMarginLeft + style::kTextWidth, y + 14);
        cairo_stroke(cr);
    }

    static void drawFolio(cairo_t* cr, PangoContext* context, int number) {
        setColour(cr, style::kMuted);
        TextBlock(context, std::to_string(number), style::kSmallFont, style::kTextWidth, PANGO_ALIGN_CENTER)
            .draw(cr, style::kMarginLeft, style::kPageHeight - style::kMarginBottom + 30);
    }

    std::vector<Element> flow_;                  // every element in reading order
    std::vector<PageLayout> pages_;              // where the elements land
    std::map<std::string, size_t> anchorPages_;  // page index of each destination
    std::vector<size_t> chapterOpens_;           // pages on which a chapter starts
    std::vector<std::string> chapterOfPage_;     // the chapter each page belongs to
};

// The outline: chapters at the root, their sections below them and the module entries below their category.
void addOutline(cairo_surface_t* surface, const std::vector<Anchor>& anchors) {
    // Both parents start at the root. A chapter resets section to its own id, so module entries
    // that come before any section hang directly from the chapter.
    int chapter = CAIRO_PDF_OUTLINE_ROOT;
    int section = CAIRO_PDF_OUTLINE_ROOT;
    for (const Anchor& anchor : anchors) {
        const std::string destination = "dest='" + anchor.name + "'";
        const std::string title = anchor.number.empty() ? anchor.title : anchor.number + "  " + anchor.title;
        // Example: chapter id 3 and then section id 4 make a following module entry a child of 4,
        // while a later section becomes a child of 3.
        const int parent = anchor.level == 0 ? CAIRO_PDF_OUTLINE_ROOT : anchor.level == 1 ? chapter : section;
        const int id = cairo_pdf_surface_add_outline(
            surface, parent, title.c_str(), destination.c_str(),
            anchor.level == 0 ? CAIRO_PDF_OUTLINE_FLAG_OPEN : static_cast<cairo_pdf_outline_flags_t>(0));
        if (anchor.level == 0) chapter = section = id;
        if (anchor.level == 1) section = id;
    }
}

void setMetadata(cairo_surface_t* surface, const GuideSource& source) {
    const std::string title = source.title + " " + source.subtitle;
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, source.maker.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, source.tagline.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "tmn_userguide");
}

}  // namespace

namespace {

void writeGuideFile(const GuideSource& source, SkinFolder& skin, const std::vector<GuideCategory>& categories,
                    const std::string& path) {
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_pdf_surface_create(path.c_str(), style::kPageWidth, style::kPageHeight), cairo_surface_destroy);
    // A failed creation is reported through the surface status rather than a null pointer, so it
    // is checked here before anything is drawn.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot create " + path);
    setMetadata(surface.get(), source);
    const std::unique_ptr<cairo_t, CairoRelease> cr(cairo_create(surface.get()));
    const std::unique_ptr<PangoContext, ContextRelease> context(createTextContext(cr.get()));

    // The whole flow is built and paginated before any page is drawn, because the contents need
    // every chapter's and section's page.
    const ContentPages content(FlowBuilder(context.get(), skin, categories).build(source.blocks));
    const ContentsPages contents(context.get(), content.contentsEntries());
    // The cover takes one page and the contents take N, so content page 0 is numbered N + 2.
    // Example: two contents pages make the first content page number 4.
    const int firstContentNumber = kCoverPages + static_cast<int>(contents.pageCount()) + 1;
    const std::string runningTitle = source.title + " \u00b7 " + source.subtitle;

    drawCover(cr.get(), context.get(), source, skin);
    cairo_show_page(cr.get());
    for (size_t page = 0; page < contents.pageCount(); ++page) {
        contents.drawPage(cr.get(), page, firstContentNumber);
        cairo_show_page(cr.get());
    }
    for (size_t page = 0; page < content.pageCount(); ++page) {
        content.drawPage(cr.get(), context.get(), page, firstContentNumber + static_cast<int>(page), runningTitle);
        cairo_show_page(cr.get());
    }
    // The outline is added after all pages are drawn, so every destination it names already
    // exists, and before the surface is finished.
    addOutline(surface.get(), content.anchors());
    // Finishing flushes the file, so write errors show up only in the status read after this call.
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path + ": " + cairo_status_to_string(status));
}

}  // namespace

void writeUserGuide(const GuideSource& source, SkinFolder& skin, const std::vector<GuideCategory>& categories,
                    const std::string& pdfPath) {
    // Writing to a temporary path keeps a failed run from overwriting an existing guide.
    const std::string temporary = pdfPath + ".tmp";
    try {
        writeGuideFile(source, skin, categories, temporary);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
    // The rename is reached only after a complete write; if it fails, it throws, and the temporary
    // file is left in place.
    std::filesystem::rename(temporary, pdfPath);
}

}  // namespace tmn::userguide
