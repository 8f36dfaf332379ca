#pragma once

#include <array>
#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/control.h>

#include "gui/controls/font_bunch.h"
#include "gui/controls/pixel_source.h"
#include "gui/models/text_display_layout.h"
#include "gui/pixels/bitmap.h"

// A small read-only display of up to eight rows of black text over a skin background (laid over the panel's
// background where it is transparent), with a highlight image (glass, reflections) over the text. It composes its image
// once into a cache and composes again only after a size change, a background hand-over or a row change. Without its
// images the cache is the control's size in its background colour with the rows on top. No value, no mouse handling, no
// events. GUI thread only.
class qwxTextDisplay : public wxControl, public tmn::PixelSource {
public:
    qwxTextDisplay();
    // Creates the window without border and with paint-only background; for the default constructor's instances.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name);

    void setBitmapPath(const wxString& folder) { bitmapFolder_ = std::string(folder.utf8_str()); }
    // The folder the images are looked for in: BITMAP_PATH, or "resources/images" when it is empty.
    std::string imageFolder() const;
    // Loads the images of the type that are not held yet; the cache is kept.
    void setType(int type);
    // Limited to 0..8.
    void setRowCount(long rows) { rowCount_ = tmn::TextDisplayLayout::limitRows(rows); }
    int rowCount() const { return rowCount_; }
    // Changes one row (0..7; others are ignored) and drops the cache.
    void setRow(int index, const wxString& text);
    const wxString& row(int index) const { return rows_.at(static_cast<size_t>(index)); }
    // The panel's background; handing one over drops the cache.
    void setParentBackground(const qwxBitmap* const* background);
    bool hasImages() const { return background_.hasPixelData() && highlight_.hasPixelData(); }
    int composeCount() const { return composeCount_; }

    const qwxBitmap* pixelBuffer() const override { return cache_.get(); }

protected:
    wxSize DoGetBestSize() const override;

private:
    void dropCache();
    void compose();

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnSize(wxSizeEvent& event);

    qwxFontBunch fonts_;                // the rows' font
    std::unique_ptr<qwxBitmap> cache_;  // background, rows, highlight; null when dropped
    wxBitmap drawable_;                 // cache_ converted once per composition
    qwxBitmap background_;              // textdisplay_background
    qwxBitmap highlight_;               // textdisplay_highlight
    std::array<wxString, tmn::TextDisplayLayout::kMaxRows> rows_{"Welcome..."};  // the lines of text
    const qwxBitmap* const* parentBackground_ = nullptr;                         // the panel's background; not owned
    std::string bitmapFolder_;                                                   // BITMAP_PATH as given
    int type_ = 0;                                                               // TYPE
    int rowCount_ = 1;                                                           // ROWS, 0..8
    int composeCount_ = 0;                                                       // compositions so far

    wxDECLARE_DYNAMIC_CLASS(qwxTextDisplay);
    wxDECLARE_EVENT_TABLE();
};
