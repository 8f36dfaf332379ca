#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/window.h>

#include "gui/controls/font_bunch.h"
#include "gui/controls/pixel_source.h"
#include "gui/models/tweak_board.h"
#include "gui/pixels/bitmap.h"

// The circuit board of the tweak dialog. It composes the board picture and the icons once into a buffer, and paints
// that buffer with the hovered icon's dotted frame and caption box drawn into a copy, so the server shows what the
// buffer holds. Moving the pointer from one icon to another repaints once; clicks go to the parent dialog, which
// binds the window's wxEVT_LEFT_DOWN and wxEVT_LEFT_DCLICK. GUI thread.
class TweakBoardArea : public wxWindow, public tmn::PixelSource {
public:
    static constexpr int kCaptionFontHeight = 12;

    TweakBoardArea(wxWindow* parent, tmn::TweakBoard& board, qwxFontBunch& fonts);

    const qwxBitmap* pixelBuffer() const override { return shown.hasPixelData() ? &shown : nullptr; }
    // Drops the composed board after an icon changed; the next paint composes it again.
    void invalidateBoard();
    // Paint events handled so far.
    int paintCount() const { return paints; }

private:
    // Loads the board picture, places the icons and composes them, once.
    void composeBoard();
    // The composed board with the hover marks, and its wx bitmap.
    void render();
    void drawHover(int index);
    void hoverAt(int index);

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);

    tmn::TweakBoard& board;               // the dialog's records
    qwxFontBunch& fonts;                  // the dialog's fonts; the caption's comes from here
    std::unique_ptr<qwxBitmap> composed;  // board picture and icons; null until composed and after an icon change
    qwxBitmap shown;                      // composed plus the hover marks: what is painted
    wxBitmap drawable;                    // shown, converted once per render
    int paints = 0;                       // paint events handled

    wxDECLARE_EVENT_TABLE();
};
