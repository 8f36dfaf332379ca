#pragma once

#include <cairo.h>

#include <functional>
#include <optional>
#include <string>

#include "tools/userguide/pagination.h"

namespace tmn::userguide {

// Where the contents and the outline lead to: a chapter, a section or a module entry.
struct Anchor {
    int level = 0;       // 0 chapter, 1 section, 2 module entry
    std::string title;   // plain text
    std::string name;    // the PDF destination's name
    std::string number;  // a chapter's number, else empty
};

// A box of the flow and what draws it.
struct Element {
    FlowBox box;
    // Draws the lines [first, first + count) with the top of the first at (x, y).
    std::function<void(cairo_t* cr, double x, double y, size_t first, size_t count)> draw;
    std::optional<Anchor> anchor;
};

}  // namespace tmn::userguide
