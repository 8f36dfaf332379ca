/*
 * Draws the tweak dialog's circuit board lazily. The first paint or pointer move loads the board
 * picture, lays it out and composes it into composed, which stays until invalidateBoard drops it.
 * render copies composed into shown, adds the hover frame and caption, and converts the result
 * into drawable, which OnPaint draws. Pointer moves hit-test the board and re-render only when the
 * hover changes.
 */
#include "gui/tweak/tweak_board_area.h"

#include <wx/dcclient.h>

#include "engine/setup/process_folders.h"
#include "gui/controls/hover_frame.h"
#include "gui/controls/memory_dc.h"
#include "gui/controls/wx_bitmap.h"

// clang-format off
wxBEGIN_EVENT_TABLE(TweakBoardArea, wxWindow)
    EVT_PAINT(TweakBoardArea::OnPaint)
    EVT_ERASE_BACKGROUND(TweakBoardArea::OnEraseBackground)
    EVT_MOTION(TweakBoardArea::OnMouseMove)
    EVT_LEAVE_WINDOW(TweakBoardArea::OnMouseLeave)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakBoardArea::TweakBoardArea(wxWindow* parent, tmn::TweakBoard& board, qwxFontBunch& fonts)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(tmn::TweakBoard::kWidth, tmn::TweakBoard::kHeight)),
      board(board),
      fonts(fonts) {
    // Keeps sizers from shrinking the window below the board's size.
    SetMinSize(wxSize(tmn::TweakBoard::kWidth, tmn::TweakBoard::kHeight));
}

void TweakBoardArea::invalidateBoard() {
    composed.reset();
    Refresh(false);
}

void TweakBoardArea::composeBoard() {
    if (composed) return;
    const qwxBitmap picture = tmn::loadBitmap(dataFolder() + "/skins/circuitboard.jpg");
    // Without a readable picture, the layout falls back to the nominal board size.
    board.layout(picture.hasPixelData() ? picture.width() : tmn::TweakBoard::kWidth,
                 picture.hasPixelData() ? picture.height() : tmn::TweakBoard::kHeight);
    composed = std::make_unique<qwxBitmap>(board.compose(picture));
    render();
}

void TweakBoardArea::render() {
    shown = *composed;
    if (board.hover() >= 0) drawHover(board.hover());
    drawable = tmn::toWxBitmap(shown);
}

void TweakBoardArea::drawHover(int index) {
    const tmn::TweakComponent& component = board.at(index);
    // Picture components get no dotted frame, only their caption.
    if (component.kind != tmn::TweakComponentKind::Picture) {
        const auto [left, top, width, height] = board.iconRect(index);
        tmn::drawDottedFrame(shown, tmn::kHoverFrameColour, left, top, width, height);
    }
    const wxString text = wxString::FromUTF8(board.caption(index));
    if (text.empty()) return;
    wxFont* font = fonts.getFont(kCaptionFontHeight, false);
    int textWidth = 0;
    int textHeight = 0;
    // Measured with the caption font so that captionBox can size the box around the text.
    GetTextExtent(text, &textWidth, &textHeight, nullptr, nullptr, font);
    const tmn::TweakCaptionBox box = board.captionBox(index, textWidth, textHeight);
    tmn::drawCaptionBox(shown, box);
    qwxMemoryDC dc(shown);
    dc.SetFont(*font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(text, box.textX, box.textY);
}

void TweakBoardArea::hoverAt(int index) {
    // When setHover returns false, the re-render and the repaint are skipped.
    if (!board.setHover(index)) return;
    if (composed) render();
    Refresh(false);
}

void TweakBoardArea::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    ++paints;
    // Composed here so that drawable exists at the first paint.
    composeBoard();
    dc.DrawBitmap(drawable, 0, 0, false);
}

void TweakBoardArea::OnEraseBackground(wxEraseEvent& event) { event.Skip(); }

void TweakBoardArea::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    // Composed before the hit test so that the icons have already been laid out.
    composeBoard();
    hoverAt(board.hitTest(event.GetX(), event.GetY()));
}

void TweakBoardArea::OnMouseLeave(wxMouseEvent& event) {
    event.Skip();
    board.setHover(-1);
    // render needs the composed board; without it, the next paint composes and renders.
    if (composed) render();
    Refresh(false);
}
