#pragma once

#include <string>
#include <string_view>

namespace tmn::userguide {

// Turns the guide's inline Markdown into Pango markup: **bold**, *italic*, `code` (in the monospaced face) and
// backslash escapes; &, < and > are escaped, and a marker without its closing partner stays as written. Display-free.
std::string pangoMarkup(std::string_view text);

// Escapes &, <, > and double quotes for Pango markup.
std::string escapedMarkup(std::string_view text);

}  // namespace tmn::userguide
