#pragma once

#include <array>
#include <memory>

#include <wx/font.h>
#include <wx/string.h>

// A per-window cache of fonts of one face by pixel height (1..127, others clamped) and weight. The light slot asks
// for the normal weight. GUI thread.
class qwxFontBunch {
public:
    static constexpr int kMinHeight = 1;
    static constexpr int kMaxHeight = 127;

    explicit qwxFontBunch(const wxString& face = wxString());
    virtual ~qwxFontBunch();

    // Keeps the cache when the face is the current non-empty one; otherwise drops every font and takes the face,
    // or the default GUI font's face when the platform does not have it.
    void setFace(const wxString& face);
    const wxString& face() const { return face_; }
    // The font stays owned by the bunch.
    wxFont* getFont(int pixelHeight, bool bold);

private:
    std::array<std::array<std::unique_ptr<wxFont>, 2>, kMaxHeight + 1> fonts_;  // [height][0 light, 1 bold]
    wxString face_;                                                             // face of every font here
};
