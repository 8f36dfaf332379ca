/*
 * Decodes a plug-in's text as UTF-8, falling back to Latin-1 when it is invalid.
 */
#include "gui/hosting/hosted_text.h"

namespace tmn {

wxString hostedText(const std::string& text) {
    const wxString utf8 = wxString::FromUTF8(text.data(), text.size());
    // An empty result from non-empty input marks invalid UTF-8.
    if (!utf8.empty() || text.empty()) return utf8;
    return wxString(text.data(), wxConvISO8859_1, text.size());
}

}  // namespace tmn
