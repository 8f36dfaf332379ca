#pragma once

#include <cstddef>
#include <vector>

// Shares a flow of boxes out over pages of one height. Display-free.
namespace tmn::userguide {

// One piece of the flow. A box of one line never splits; a box of several lines splits between lines, leaving at
// least two lines on each page where it can.
struct FlowBox {
    std::vector<double> lineHeights;  // heights of its lines, top to bottom; at least one
    double spaceBefore = 0;           // space above it, dropped at the top of a page
    double spaceAfter = 0;            // space below it; the larger of this and the next box's space before is used
    bool keepWithNext = false;        // goes to the next page with the first lines of the next box
    bool breakBefore = false;         // starts a new page unless the page is still empty
};

// Where a box, or the lines of it, sits on a page.
struct Placement {
    size_t box = 0;        // index into the flow
    size_t firstLine = 0;  // first line placed here
    size_t lineCount = 0;  // lines placed here
    double top = 0;        // distance of its first line from the top of the page's text area
};

struct PageLayout {
    std::vector<Placement> placements;  // top to bottom
};

// Lays the flow out on pages of the given text height. A line taller than a page gets a page of its own.
std::vector<PageLayout> paginate(const std::vector<FlowBox>& flow, double pageHeight);

}  // namespace tmn::userguide
