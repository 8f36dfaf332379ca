#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/userguide/flow_element.h"

namespace tmn::userguide {

// One line of the contents: a chapter or a section, and the index of the content page it starts on.
struct ContentsEntry {
    Anchor anchor;    // what it leads to
    size_t page = 0;  // index among the content pages
};

class TextBlock;

// The contents: a title, then one line per chapter and section with a dotted leader, the page number and a link.
class ContentsPages {
public:
    ContentsPages(PangoContext* context, std::vector<ContentsEntry> entries);
    ~ContentsPages();

    size_t pageCount() const { return pages_.size(); }
    // Draws one page of the contents in the text area; page numbers are the content page index plus
    // firstContentNumber.
    void drawPage(cairo_t* cr, size_t page, int firstContentNumber) const;

private:
    struct Line;
    std::vector<ContentsEntry> entries_;        // in reading order
    std::vector<std::unique_ptr<Line>> lines_;  // the title's, then one per entry
    std::vector<PageLayout> pages_;             // where the lines sit
    PangoContext* context_;                     // lays out the page numbers
};

}  // namespace tmn::userguide
