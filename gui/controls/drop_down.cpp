/*
 * A skinned drop-down field whose model holds items as code-point text with an int value. It draws
 * the selected item's text, or a dimmed placeholder, beside an optional square with the item's
 * value. The arrow zone steps to the previous or next item, and the all-items zone opens a modal
 * list. Each selection the user makes posts wxEVT_COMBOBOX to the parent. When the model allows
 * editing, mouse and keys edit the text, and a timer blinks the caret.
 */
#include "gui/controls/drop_down.h"

#include <wx/cursor.h>
#include <wx/dcmemory.h>

#include "engine/log/trace_log.h"
#include "gui/controls/drop_down_expanded.h"
#include "gui/controls/memory_dc.h"
#include "gui/controls/modal_guard.h"
#include "gui/controls/wx_bitmap.h"

namespace {

constexpr int kTextFontHeight = 12;
constexpr int kNumberFontHeight = 14;

tmn::Rgb dropDownRgbOf(const wxColour& colour) { return {colour.Red(), colour.Green(), colour.Blue()}; }

wxColour wxColourOf(tmn::Rgb colour) { return {colour.red, colour.green, colour.blue}; }

// The model counts characters in code points, so each wxUniChar becomes one char32_t and one text
// cell.
std::u32string codePoints(const wxString& text) {
    std::u32string out;
    out.reserve(text.length());
    for (const wxUniChar character : text) out.push_back(static_cast<char32_t>(character.GetValue()));
    return out;
}

wxString wxStringOf(const std::u32string& text) {
    wxString out;
    for (const char32_t character : text) out += wxUniChar(static_cast<wxUint32>(character));
    return out;
}

// The keys that edit or move; they never insert a character.
bool isEditingKey(long code) {
    return code == WXK_BACK || code == WXK_TAB || code == WXK_RETURN || code == WXK_ESCAPE || code == WXK_DELETE;
}

// "<stem>.png" as "<stem><suffix>.png".
std::string withSuffix(const std::string& path, const char* suffix) {
    // Drops the last four characters, so "graph_icon_3.png" with "b" gives "graph_icon_3b.png".
    return path.substr(0, path.size() - 4) + suffix + ".png";
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(qwxDropDown, qwxControl);

wxBEGIN_EVENT_TABLE(qwxDropDown, qwxControl) EVT_KILL_FOCUS(qwxDropDown::onKillFocus)
    EVT_SET_FOCUS(qwxDropDown::onSetFocus) EVT_TIMER(qwxDropDown::kCaretTimerId, qwxDropDown::onCaretTimer)
        EVT_KEY_DOWN(qwxDropDown::onKeyDown) EVT_CHAR(qwxDropDown::onChar) wxEND_EVENT_TABLE()

            qwxDropDown::qwxDropDown() {
    // Item names go into the tip, so the tip is shown literally and a "%" in a name is never read
    // as a format.
    setTipMode(TipMode::Literal);
}

// Destroys the caret timer first, so it stops before the control goes.
qwxDropDown::~qwxDropDown() { caretTimer_.reset(); }

void qwxDropDown::addItem(const wxString& text, int value) { model_.addItem(codePoints(text), value); }

void qwxDropDown::clearItems() { model_.clearItems(); }

wxString qwxDropDown::itemText(int index) const { return wxStringOf(model_.item(index).text); }

wxString qwxDropDown::getSelectedText() const { return wxStringOf(model_.selectedText()); }

// A refused index is logged. Either way, any placeholder is cleared and the caret stops. With
// clearTip the tip is emptied. Otherwise, while tips are enabled, it reads "No items", the
// selected text or "Available items".
void qwxDropDown::select(int index, bool clearTip) {
    unselectedText_.clear();
    if (!model_.select(index))
        pbLog(tmn::LogLevel::Warning, "qwxDropDown: there is no item %d of %d; nothing is selected", index,
              model_.count());
    stopCaret();
    if (clearTip)
        setToolTipFormat(wxString(), false);
    else if (tipsEnabled_)
        setToolTipFormat(model_.count() == 0        ? wxString("No items")
                         : model_.hasItemSelected() ? getSelectedText()
                                                    : wxString("Available items"),
                         false);
}

// Deselects first, so an unknown value leaves nothing selected; unlike selectByText, a miss keeps
// any placeholder text.
bool qwxDropDown::selectByValue(int value) {
    model_.select(-1);
    const int index = model_.findValue(value);
    if (index >= 0) select(index, false);
    markDirty(true);
    return model_.hasItemSelected();
}

bool qwxDropDown::selectByText(const wxString& text) {
    unselectedText_.clear();
    model_.select(-1);
    const int index = model_.findText(codePoints(text));
    if (index >= 0) select(index, false);
    markDirty(true);
    return model_.hasItemSelected();
}

// The placeholder is drawn only while no item is selected, in the half-mixed colour.
void qwxDropDown::showUnselectedText(const wxString& text) {
    model_.select(-1);
    unselectedText_ = codePoints(text);
    markDirty(true);
}

// Queued, so the parent handles the change after the current event returns.
void qwxDropDown::postSelection() { postToParent(wxCommandEvent(wxEVT_COMBOBOX, GetId())); }

void qwxDropDown::setEditable(bool editable) {
    model_.setEditable(editable);
    markDirty(false);
}

void qwxDropDown::setExtra(bool extra) {
    extra_ = extra;
    markDirty(false);
}

// The overlay is scaled to the client size, so it is skipped while that size is zero. Returning
// true on the first load lets the base apply modifiers that were waiting for bitmaps.
bool qwxDropDown::loadBitmaps() {
    if (imagesLoaded_) return false;
    imagesLoaded_ = true;
    const wxSize size = GetClientSize();
    width_ = size.x;
    height_ = size.y;
    const qwxBitmap overlay = tmn::loadBitmap(skinFile("graph_overlay"));
    if (overlay.hasPixelData() && width_ > 0 && height_ > 0) {
        wxImage image = tmn::toWxImage(overlay);
        image.Rescale(width_, height_, wxIMAGE_QUALITY_HIGH);
        images_.overlay = tmn::bitmapFromImage(image);
    }
    const std::string icon = skinFile("graph_icon");
    images_.icon = tmn::loadBitmap(icon);
    images_.iconB = tmn::loadBitmap(withSuffix(icon, "b"));
    images_.iconC = tmn::loadBitmap(withSuffix(icon, "c"));
    return true;
}

bool qwxDropDown::applyHslModifiers() {
    bool any = false;
    // Only images that loaded are recoloured; the result tells whether any was.
    for (qwxBitmap* image : {&images_.icon, &images_.iconB, &images_.iconC, &images_.overlay}) {
        if (!image->hasPixelData()) continue;
        qwxBitmap::modifyHsl(*image, hue_, saturation_, lightness_, 1.0f);
        any = true;
    }
    return any;
}

void qwxDropDown::measureCharacters() {
    // Measures once per model; the width of "O" in the text font sets the cell grid for caret,
    // selection and scrolling.
    if (model_.measured()) return;
    if (width_ == 0 || height_ == 0) {
        const wxSize size = GetClientSize();
        width_ = size.x;
        height_ = size.y;
    }
    int charWidth = 0;
    int charHeight = 0;
    GetTextExtent("O", &charWidth, &charHeight, nullptr, nullptr, fonts_.getFont(kTextFontHeight, false));
    model_.measure(width_, height_, charWidth, charHeight);
}

bool qwxDropDown::render() {
    renderBackground();
    qwxBitmap& buffer = backBuffer();
    // While disabled, a copy of the bare background is kept so it can be blended back over the
    // finished field.
    const qwxBitmap backgroundOnly = alpha_ != 1.0f ? buffer : qwxBitmap();
    // Scrolls so the cursor is in view before cells, selection and caret are placed.
    model_.scrollToCursor();
    measureCharacters();
    tmn::drawDropDownField(buffer, dropDownRgbOf(GetBackgroundColour()));
    drawTexts(buffer);
    // Inversion runs after the texts, so selected characters show inverted.
    tmn::invertSelectedCells(buffer, model_);
    tmn::drawDropDownButtons(buffer, model_, images_, presses_);
    if (caretShown_) tmn::drawCaret(buffer, model_);
    // With alpha_ 0.33 the background goes back in with factor 0.67, fading the whole field toward
    // it.
    if (backgroundOnly.hasPixelData())
        qwxBitmap::blend(buffer, backgroundOnly, 0, 0, buffer.width(), buffer.height(), 0, 0, 1.0f - alpha_);
    return true;
}

void qwxDropDown::drawTexts(qwxBitmap& buffer) {
    qwxMemoryDC dc(buffer);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(*fonts_.getFont(kTextFontHeight, false));
    const tmn::Rgb foreground = dropDownRgbOf(GetForegroundColour());
    dc.SetTextForeground(wxColourOf(
        model_.hasItemSelected() ? foreground
                                 : qwxBitmap::mixColours(foreground, dropDownRgbOf(GetBackgroundColour()), 0.5f)));
    // Centres one text line vertically, e.g. height 20 and charHeight 14 give y = 3.
    const int y = height_ / 2 - model_.charHeight() / 2;
    const std::u32string text = model_.hasItemSelected() ? model_.selectedText() : unselectedText();
    // Read-only fields draw the text elided to fit; editable ones draw one code point per cell,
    // each centred in its cell width.
    if (!model_.editable()) {
        dc.DrawText(elidedText(dc), model_.textX(), y);
    } else {
        // Scrolling applies to the selected text only; the placeholder always starts at its first
        // character.
        const int start = model_.hasItemSelected() ? model_.scrollStart() : 0;
        for (int cell = 0; cell < model_.visibleChars() && start + cell < static_cast<int>(text.size()); ++cell) {
            const wxString character(wxUniChar(static_cast<wxUint32>(text[static_cast<size_t>(start + cell)])));
            const int x = model_.cellX(cell) + model_.charWidth() / 2 - dc.GetTextExtent(character).x / 2;
            dc.DrawText(character, x, y);
        }
    }
    const int square = model_.numberSquareWidth();
    if (square <= 0) return;
    dc.SetFont(*fonts_.getFont(kNumberFontHeight, true));
    // The square shows the selected item's value, or "-" when nothing is selected.
    const wxString number =
        model_.hasItemSelected() ? wxString::Format("%d", model_.item(model_.selected()).value) : wxString("-");
    const wxSize extent = dc.GetTextExtent(number);
    dc.DrawText(number, square / 2 - extent.x / 2, height_ / 2 - extent.y / 2);
}

wxString qwxDropDown::elidedText(wxDC& dc) const {
    const std::u32string text = model_.hasItemSelected() ? model_.selectedText() : unselectedText();
    // The model tries candidate strings and measures each in the DC's current font to find one
    // within textWidth.
    const auto measure = [&dc](const std::u32string& candidate) { return dc.GetTextExtent(wxStringOf(candidate)).x; };
    return wxStringOf(tmn::DropDownModel::elide(text, model_.textWidth(), measure));
}

wxString qwxDropDown::fieldText() {
    measureCharacters();
    // A 1x1 scratch bitmap gives a DC for measuring with the field's font outside a render.
    wxBitmap scratch(1, 1, 24);
    wxMemoryDC dc(scratch);
    dc.SetFont(*fonts_.getFont(kTextFontHeight, false));
    return elidedText(dc);
}

void qwxDropDown::setTip(const wxString& text) {
    // Tips stay off while the list dialog is open.
    if (tipsEnabled_) setToolTipFormat(text, false);
}

void qwxDropDown::onMouseMove(wxMouseEvent& event) {
    // Clears the tip first, so a zone that sets none leaves no tip.
    setTip(wxString());
    const int x = event.GetX();
    const int y = event.GetY();
    if (selecting_) {
        if (model_.canEdit()) {
            model_.dragText(x);
            // Once the drag selects characters the caret is hidden.
            if (model_.selectionLength() > 0) stopCaret();
        }
        markDirty(false);
        SetCursor(wxCursor(wxCURSOR_IBEAM));
        return;
    }
    const tmn::DropDownZone zone = model_.zoneAt(x, width_);
    const bool editing = model_.canEdit();
    wxStockCursor cursor = wxCURSOR_ARROW;
    // The top and bottom edge rows of an editable field get the arrow cursor and no tip.
    if (editing && (y < 1 || y > height_ - 1)) {
    } else if (zone == tmn::DropDownZone::AllItems) {
        setTip("All items...");
    } else if (zone == tmn::DropDownZone::Arrows) {
        setTip(y < height_ / 2 ? "Previous" : "Next");
    } else if (editing && zone == tmn::DropDownZone::Text) {
        setTip(getSelectedText());
        cursor = wxCURSOR_IBEAM;
    } else if (!editing && model_.hasItemSelected()) {
        setTip(getSelectedText());
    }
    SetCursor(wxCursor(cursor));
}

void qwxDropDown::onLeftDown(wxMouseEvent& event) {
    // Zones and text positions depend on the cell measurements, so they are made before hit
    // testing.
    measureCharacters();
    const int x = event.GetX();
    const int y = event.GetY();
    switch (model_.zoneAt(x, width_)) {
    case tmn::DropDownZone::Text:
        if (y < 1 || y >= height_ || !model_.canEdit()) return;
        model_.pressText(x);
        selecting_ = true;
        markDirty(true);
        restartCaret();
        return;
    case tmn::DropDownZone::AllItems:
        if (model_.count() == 0) {
            // With no items, only the short press timer runs, so the press ends without the
            // pressed look.
            startPressTimer(kEndPressMs);
            return;
        }
        presses_.all = true;
        markDirty(true);
        startPressTimer(kPressMs);
        return;
    case tmn::DropDownZone::Arrows: {
        const int target = model_.arrowTarget(y, height_);
        // A negative target means no item to step to, e.g. already at the end.
        if (target < 0) {
            startPressTimer(kEndPressMs);
            return;
        }
        (y > height_ / 2 ? presses_.next : presses_.previous) = true;
        // The tip is cleared, so the old text is not shown for the new item.
        select(target, true);
        hideValueTip();
        markDirty(true);
        postSelection();
        // The press timer ends the press and clears the pressed arrow.
        startPressTimer(kPressMs);
        return;
    }
    default:
        markDirty(true);
    }
}

void qwxDropDown::onLeftUp(wxMouseEvent&) {
    const bool allPressed = presses_.all;
    // Every pressed look is cleared and redrawn before the list opens, so the dialog never sees a
    // pressed button.
    presses_ = {};
    selecting_ = false;
    markDirty(true);
    if (allPressed) showList();
}

void qwxDropDown::showList() {
    TRACE_SCOPE("Expanding qwxDropDown with dialog + listctrl");
    hideValueTip();
    // Capture is released so the modal dialog gets the mouse.
    if (HasCapture()) ReleaseMouse();
    wxCommandEvent opening(wxEVT_COMBOBOX_DROPDOWN, GetId());
    opening.SetEventObject(this);
    // The parent handles this before the items are copied, so any changes it makes to the items
    // show in the list.
    if (wxWindow* parent = GetParent()) parent->GetEventHandler()->ProcessEvent(opening);
    std::vector<qwxDropDownExpanded::Item> items;
    for (int i = 0; i < itemCount(); ++i) items.push_back({itemText(i), itemValue(i)});
    qwxDropDownExpanded dialog(this, items, extra(), selectedIndex());
    tipsEnabled_ = false;
    const int result = tmn::showOwnModal(dialog);
    tipsEnabled_ = true;
    const int chosen = dialog.chosenIndex();
    // -1 means the dialog closed without a choice: no selection change and no event.
    if (chosen == -1) {
        pbLog(tmn::LogLevel::Verbose, "User did not select an item from the list. iEndCode = %d", result);
        return;
    }
    pbLog(tmn::LogLevel::Status, "User selected item %d from the list", chosen);
    select(chosen, false);
    hideValueTip();
    markDirty(true);
    postSelection();
}

void qwxDropDown::onKeyDown(wxKeyEvent& event) {
    // Skipped so the key still reaches other handlers and can produce a char event.
    event.Skip();
    if (!model_.canEdit()) return;
    hideValueTip();
    switch (event.GetKeyCode()) {
    case WXK_DELETE:
        model_.deleteForward();
        break;
    case WXK_BACK:
        model_.deleteBackward();
        break;
    case WXK_HOME:
        model_.home();
        break;
    case WXK_END:
        model_.end();
        break;
    case WXK_LEFT:
        model_.left();
        break;
    case WXK_RIGHT:
        model_.right();
        break;
    default:
        break;
    }
    // Every key in an editable field redraws and restarts the caret, even one with no edit.
    markDirty(true);
    restartCaret();
}

void qwxDropDown::onChar(wxKeyEvent& event) {
    event.Skip();
    const wxChar unicode = event.GetUnicodeKey();
    // Without a Unicode value, a key code below WXK_START still counts as a character.
    const long code = unicode != WXK_NONE ? static_cast<long>(unicode) : static_cast<long>(event.GetKeyCode());
    const bool character = unicode != WXK_NONE || code < WXK_START;
    // Control combinations and editing keys never insert text.
    if (!model_.canEdit() || !character || isEditingKey(code) || event.ControlDown()) return;
    hideValueTip();
    model_.insert(static_cast<char32_t>(code));
    markDirty(true);
    restartCaret();
}

void qwxDropDown::stopCaret() {
    caretTimer_.reset();
    // Only a visible caret needs a redraw to disappear.
    if (!caretShown_) return;
    caretShown_ = false;
    markDirty(false);
}

void qwxDropDown::restartCaret() {
    stopCaret();
    const bool pressed = presses_.all || presses_.previous || presses_.next;
    // No caret while an arrow or the all-items button is pressed, or while the text cannot be
    // edited.
    if (!model_.canEdit() || pressed) return;
    measureCharacters();
    // No caret when its position falls outside the field's width.
    if (!model_.caretInside(width_)) return;
    caretTimer_ = std::make_unique<wxTimer>(this, kCaretTimerId);
    if (!caretTimer_->Start(kCaretPeriodMs)) pbLog(tmn::LogLevel::Error, "Could not start timer");
    // Ticks once at once: stopCaret left the caret hidden, so the toggle shows it without waiting
    // a period.
    wxTimerEvent tick(*caretTimer_);
    onCaretTimer(tick);
}

void qwxDropDown::onCaretTimer(wxTimerEvent&) {
    caretShown_ = !caretShown_;
    markDirty(false);
}

void qwxDropDown::onSetFocus(wxFocusEvent& event) {
    restartCaret();
    event.Skip();
}

void qwxDropDown::onKillFocus(wxFocusEvent&) {
    // Stops the blink and redraws, so no caret stays on the field after focus leaves.
    stopCaret();
    markDirty(false);
}
