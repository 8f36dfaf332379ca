/*
 * Caches fonts of one face per clamped pixel height and weight, creating each one on its first
 * request. Changing the face empties the cache, so no font of an earlier face is handed out.
 */
#include "gui/controls/font_bunch.h"

#include <algorithm>

#include <wx/fontenum.h>
#include <wx/settings.h>

qwxFontBunch::qwxFontBunch(const wxString& face) { setFace(face); }

qwxFontBunch::~qwxFontBunch() = default;

void qwxFontBunch::setFace(const wxString& face) {
    // An empty face never counts as a match, so setFace with an empty face always drops the cache
    // and checks the face again.
    if (!face_.empty() && face_ == face) return;
    for (auto& slots : fonts_)
        for (auto& font : slots) font.reset();
    face_ = face;
    // GTK's fonts report the asked face even when it is missing: ask the font list as well.
    const wxFont probe(wxFontInfo(12).Family(wxFONTFAMILY_DEFAULT).FaceName(face));
    const bool missing = !face.empty() && !wxFontEnumerator::IsValidFacename(face);
    if (missing || probe.GetFaceName() != face) face_ = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
}

wxFont* qwxFontBunch::getFont(int pixelHeight, bool bold) {
    // A height of 0 or 200 uses row 1 or 127, since fonts_ has kMaxHeight + 1 rows.
    const int height = std::clamp(pixelHeight, kMinHeight, kMaxHeight);
    std::unique_ptr<wxFont>& slot = fonts_[static_cast<size_t>(height)][bold ? 1 : 0];
    if (!slot) {
        slot = std::make_unique<wxFont>(wxFontInfo(wxSize(0, height))
                                            .Family(wxFONTFAMILY_DEFAULT)
                                            .FaceName(face_)
                                            .Weight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL)
                                            .AntiAliased());
    }
    return slot.get();
}
