#pragma once

#include <string>
#include <string_view>

namespace tmn::skingen {

// The text with &, <, > and " written as XML entities, for element content and attribute values (the resource file,
// Pango markup).
std::string xmlEscaped(std::string_view text);

}  // namespace tmn::skingen
