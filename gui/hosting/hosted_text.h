#pragma once

#include <string>

#include <wx/string.h>

namespace tmn {

// A text another maker's plug-in reported (names, parameter texts), for a window: UTF-8 when it is valid UTF-8, else
// its bytes as Latin-1, so that no name shows empty.
wxString hostedText(const std::string& text);

}  // namespace tmn
