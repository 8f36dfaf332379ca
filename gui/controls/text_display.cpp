/*
 * Composes a text display's image into a cached bitmap and paints it. setType loads the skin's
 * background and highlight images, row and background changes drop the cache, and the next paint
 * rebuilds it. Composition lays down the panel's background, the skin background, the rows and
 * then the highlight, in that order. The result is converted to a wx bitmap once, so paints only
 * copy it. A size change also drops the cache.
 */
#include "gui/controls/text_display.h"

#include <filesystem>

#include <wx/dcclient.h>

#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "gui/controls/memory_dc.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/pixels/copy_region.h"

wxIMPLEMENT_DYNAMIC_CLASS(qwxTextDisplay, wxControl);

wxBEGIN_EVENT_TABLE(qwxTextDisplay, wxControl) EVT_PAINT(qwxTextDisplay::OnPaint)
    EVT_ERASE_BACKGROUND(qwxTextDisplay::OnEraseBackground) EVT_SIZE(qwxTextDisplay::OnSize) wxEND_EVENT_TABLE()

        qwxTextDisplay::qwxTextDisplay() = default;

bool qwxTextDisplay::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                            const wxString& name) {
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name)) return false;
    // The paint-only background style goes with the empty erase handler, so wx never clears the
    // window before the cached image is drawn.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    return true;
}

std::string qwxTextDisplay::imageFolder() const {
    std::string folder = bitmapFolder_.empty() ? std::string("resources/images") : bitmapFolder_;
    // Only one trailing separator is removed, so "skins/" becomes "skins" and the path built in
    // setType gets no doubled slash.
    if (folder.back() == '/' || folder.back() == '\\') folder.pop_back();
    return folder;
}

void qwxTextDisplay::setType(int type) {
    TRACE_SCOPE("qwxTextDisplay::setType");
    type_ = type;
    // For type 3 and no BITMAP_PATH, the highlight is the data folder followed by
    // /resources/images/textdisplay_highlight_3.png. An image already held is kept, so a later
    // TYPE never replaces it. The error code keeps filesystem errors from throwing; a failed check
    // counts as absent.
    const std::string stem = dataFolder() + "/" + imageFolder() + "/textdisplay_";
    const std::string suffix = "_" + std::to_string(type) + ".png";
    std::error_code error;
    if (!highlight_.hasPixelData() && std::filesystem::exists(stem + "highlight" + suffix, error))
        highlight_ = tmn::loadBitmap(stem + "highlight" + suffix);
    if (!background_.hasPixelData() && std::filesystem::exists(stem + "background" + suffix, error))
        background_ = tmn::loadBitmap(stem + "background" + suffix);
}

void qwxTextDisplay::setRow(int index, const wxString& text) {
    if (index < 0 || index >= tmn::TextDisplayLayout::kMaxRows) return;
    rows_[static_cast<size_t>(index)] = text;
    dropCache();
}

void qwxTextDisplay::setParentBackground(const qwxBitmap* const* background) {
    parentBackground_ = background;
    dropCache();
}

void qwxTextDisplay::dropCache() {
    cache_.reset();
    // Refreshes only once the window exists; before Create only the cache is dropped.
    if (GetHandle()) Refresh(false);
}

wxSize qwxTextDisplay::DoGetBestSize() const {
    if (background_.hasPixelData()) return wxSize(background_.width(), background_.height());
    return GetSize();
}

void qwxTextDisplay::compose() {
    // With both images the cache takes the background image's size, not the window's; with either
    // one missing it follows the client size.
    const wxSize size = hasImages() ? wxSize(background_.width(), background_.height()) : GetClientSize();
    cache_ = std::make_unique<qwxBitmap>(size.x, size.y);
    // An empty cache (zero size or failed allocation) stays non-null, so paints draw nothing until
    // the next drop instead of composing again.
    if (!cache_->hasPixelData()) return;
    const wxColour colour = GetBackgroundColour();
    qwxBitmap::fill(*cache_, {colour.Red(), colour.Green(), colour.Blue()}, true);
    if (hasImages()) {
        const qwxBitmap* panel = parentBackground_ ? *parentBackground_ : nullptr;
        // The panel's background under the control's position shows through where the skin
        // background is transparent; a missing or empty panel leaves the plain fill.
        if (panel && panel->hasPixelData()) tmn::copyRegion(*cache_, *panel, GetPosition().x, GetPosition().y);
        qwxBitmap::blendAll(*cache_, background_, 0, 0, 1.0f);
    }
    {
        qwxMemoryDC dc(*cache_);
        dc.SetFont(*fonts_.getFont(11, false));
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // Rows beyond rowCount_ keep their text but are not drawn.
        for (int i = 0; i < rowCount_; ++i)
            dc.DrawText(rows_[static_cast<size_t>(i)], tmn::TextDisplayLayout::kLeft, tmn::TextDisplayLayout::rowY(i));
    }
    // Blended last so the highlight lies over the text.
    if (hasImages()) qwxBitmap::blendAll(*cache_, highlight_, 0, 0, 1.0f);
    drawable_ = tmn::toWxBitmap(*cache_);
    ++composeCount_;
}

void qwxTextDisplay::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // Composes lazily, at most once per drop of the cache.
    if (!cache_) compose();
    if (cache_ && cache_->hasPixelData() && drawable_.IsOk()) dc.DrawBitmap(drawable_, 0, 0, false);
}

void qwxTextDisplay::OnEraseBackground(wxEraseEvent&) {}

void qwxTextDisplay::OnSize(wxSizeEvent& event) {
    cache_.reset();
    Refresh(false);
    // Skipped so the base class also handles the size change.
    event.Skip();
}
