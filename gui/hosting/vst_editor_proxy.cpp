/*
 * A dialog that shows a VST plug-in's editor. When the effect's flags say it has its own editor,
 * that editor is embedded in an X11 child window, opened, sized from the rectangle it reports and
 * given periodic idle calls. Otherwise a scrolling column of sliders, one per parameter up to 512,
 * sets parameters directly. Slider entries are kept by window id, so one thumb-track handler
 * serves them all. closePluginEditor ends the session by closing the plug-in editor, dropping the
 * effect and telling the link, and only its first call does anything.
 */
#include "gui/hosting/vst_editor_proxy.h"

#include <algorithm>
#include <cmath>

#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "engine/log/trace_log.h"
#include "gui/controls/slider.h"
#include "gui/hosting/hosted_text.h"
#include "gui/hosting/native_child_window.h"
#include "gui/skin/skin_types.h"
#include "modules/hosting/vst_host.h"

namespace {

using tmn::LogLevel::TextDump;
using tmn::LogLevel::Verbose;
using Text = qwxVSThost::ParameterText;

// Sliders beyond this many parameters are not made: the column would outgrow what a window can hold.
constexpr int kMaxGenericSliders = 512;
// An editor rectangle side beyond this is not believed.
constexpr int kMaxEditorSide = 8192;
constexpr int kSliderBorder = 5;

}  // namespace

// ownEditor is computed from editedEffect, so editedEffect must be declared, and thus initialised,
// before it.
qwxVSTEditorProxy::qwxVSTEditorProxy(wxWindow* parent, qwxVSThost& host)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
               "dialog"),
      editedEffect(host.effectRecord()),
      link(host.editorLink()),
      ownEditor(editedEffect && (editedEffect->flags & effFlagsHasEditor) != 0),
      timer(this, kIdleTimerId) {
    TRACE_SCOPE("qwxVSTEditorProxy::qwxVSTEditorProxy");
    Bind(wxEVT_CLOSE_WINDOW, &qwxVSTEditorProxy::OnClose, this);
    Bind(wxEVT_TIMER, &qwxVSTEditorProxy::OnIdleTimer, this, kIdleTimerId);
    Bind(wxEVT_SCROLL_THUMBTRACK, &qwxVSTEditorProxy::OnSlider, this);
    // Without an effect record the dialog still shows, with its title and no content.
    if (editedEffect) {
        if (ownEditor)
            openOwnEditor();
        else
            buildGenericEditor();
    }
    SetTitle(tmn::hostedText(host.getName()));
    Show();
    // OnIdleTimer sends nothing unless an own editor has opened.
    timer.Start(kIdlePeriodMs, wxTIMER_CONTINUOUS);
}

qwxVSTEditorProxy::~qwxVSTEditorProxy() {
    TRACE_SCOPE("qwxVSTEditorProxy::~qwxVSTEditorProxy");
    // Stopping first keeps an idle call from arriving after the editor is closed.
    timer.Stop();
    closePluginEditor();
}

void qwxVSTEditorProxy::openOwnEditor() {
    auto* area = new wxWindow(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(area, 1, wxEXPAND);
    SetSizer(sizer);
    // Realises the area so the plug-in gets a window the X server already knows. A result of 0
    // leaves the dialog empty and editorOpened false, so no idle or close call is ever sent.
    const std::uint64_t windowId = tmn::nativeChildWindowId(*area);
    if (windowId == 0) {
        pbLog(tmn::LogLevel::Error, "Could not open the VST editor: the GUI has no X11 window to embed it in");
        return;
    }
    editedEffect->dispatcher(editedEffect, effEditOpen, 0, 0, reinterpret_cast<void*>(windowId), 0.0f);
    // Set right after the open so the close is still sent when the size below is not believed.
    editorOpened = true;
    ERect* rect = nullptr;
    editedEffect->dispatcher(editedEffect, effEditGetRect, 0, 0, &rect, 0.0f);
    // Example: left 0, right 640, top 0, bottom 480 gives 640 x 480. A null rectangle or a side
    // outside 1..8192 keeps the dialog's default size.
    const int width = rect ? rect->right - rect->left : 0;
    const int height = rect ? rect->bottom - rect->top : 0;
    if (width <= 0 || height <= 0 || width > kMaxEditorSide || height > kMaxEditorSide) {
        pbLog(Verbose, "Unknown size of VST editor");
        return;
    }
    pbLog(Verbose, "Size of VST editor is %d x %d", width, height);
    // The minimum size keeps the sizer from shrinking the area below the editor's size.
    area->SetMinSize(wxSize(width, height));
    SetClientSize(width, height);
    area->SetSize(width, height);
}

void qwxVSTEditorProxy::buildGenericEditor() {
    // A negative parameter count counts as none.
    const int count = std::max(editedEffect->numParams, 0);
    pbLog(TextDump, "Enumerating %d VST parameters", count);
    if (count > kMaxGenericSliders)
        pbLog(tmn::LogLevel::Warning, "The generic VST editor shows the first %d parameters", kMaxGenericSliders);
    auto* column = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    auto* sliderSizer = new wxBoxSizer(wxVERTICAL);
    column->SetSizer(sliderSizer);
    for (int parameter = 0; parameter < std::min(count, kMaxGenericSliders); ++parameter) addSlider(*column, parameter);
    const wxSize content = sliderSizer->GetMinSize();
    // The column stops at kMaxColumnHeight and scrolls beyond it; only then is the scroll bar's
    // width added, so the bar does not cover the sliders.
    const bool scrolls = content.y > kMaxColumnHeight;
    const int barWidth = scrolls ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) : 0;
    column->SetMinSize(wxSize(content.x + barWidth, std::min(content.y, kMaxColumnHeight)));
    // One scroll step moves by one slider height.
    column->SetScrollRate(0, kSliderHeight);
    column->FitInside();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(column, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
    Fit();
}

void qwxVSTEditorProxy::addSlider(wxScrolledWindow& column, int parameter) {
    SliderEntry entry{parameter, nullptr, 0.0f, {}, {}};
    entry.label = qwxVSThost::parameterText(editedEffect, Text::Label, parameter);
    entry.display = qwxVSThost::parameterText(editedEffect, Text::Display, parameter);
    const std::string name = qwxVSThost::parameterText(editedEffect, Text::Name, parameter);
    pbLog(TextDump, "Enumerating VST parameter: %s, %s, %s", entry.label.c_str(), entry.display.c_str(), name.c_str());
    // A missing getParameter, NaN or infinity reads as 0; other values are clamped to 0..1.
    const float value = editedEffect->getParameter ? editedEffect->getParameter(editedEffect, parameter) : 0.0f;
    entry.value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    auto* slider = new qwxSlider(&column, wxID_ANY, wxSize(kSliderWidth, kSliderHeight), "control");
    slider->setTaperCurve(-1.0);
    slider->setVertical(false);
    slider->setBitmapPath("skins");
    slider->setType(tmn::skin::kRackSliderType);
    // Unnamed parameters are numbered from 1: parameter 0 shows as "Parameter 1".
    slider->setLabel(name.empty() ? wxString::Format("Parameter %d", parameter + 1) : tmn::hostedText(name));
    slider->setMax(1.0);
    slider->setMin(0.0);
    slider->setLiteralValueText(valueTextOf(entry));
    slider->setValue(entry.value);
    column.GetSizer()->Add(slider, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kSliderBorder);
    entry.slider = slider;
    // Keyed by the slider's window id, which OnSlider looks up from the event.
    sliders.emplace(slider->GetId(), std::move(entry));
}

wxString qwxVSTEditorProxy::valueTextOf(const SliderEntry& entry) {
    wxString text = tmn::hostedText(entry.display);
    // Display text then label, so "-6.0" and "dB" give "-6.0 dB"; an empty label adds nothing.
    if (!entry.label.empty()) text += " " + tmn::hostedText(entry.label);
    return text;
}

qwxSlider* qwxVSTEditorProxy::sliderOf(int parameter) const {
    // Linear search over all entries; nullptr when no slider shows the parameter.
    for (const auto& [id, entry] : sliders)
        if (entry.parameter == parameter) return entry.slider;
    return nullptr;
}

void qwxVSTEditorProxy::closePluginEditor() {
    // Repeat calls return here, so the destructor after closeWindow sends no second close and
    // tells the link only once.
    if (!editedEffect) return;
    TRACE_SCOPE("qwxVSTEditorContainer::unprepareGUI");
    timer.Stop();
    if (editorOpened) editedEffect->dispatcher(editedEffect, effEditClose, 0, 0, nullptr, 0.0f);
    editorOpened = false;
    editedEffect = nullptr;
    link->editorClosed();
}

void qwxVSTEditorProxy::closeWindow() {
    closePluginEditor();
    // Destroy is deferred by wx; the destructor then finds the effect already dropped.
    Destroy();
}

// The close is never vetoed: every close request ends the session and destroys the dialog.
void qwxVSTEditorProxy::OnClose(wxCloseEvent&) {
    TRACE_SCOPE("qwxVSTEditorProxy::OnClose");
    closeWindow();
}

void qwxVSTEditorProxy::OnIdleTimer(wxTimerEvent&) {
    if (editedEffect && editorOpened) editedEffect->dispatcher(editedEffect, effEditIdle, 0, 0, nullptr, 0.0f);
}

void qwxVSTEditorProxy::OnSlider(wxScrollEvent& event) {
    const auto found = sliders.find(event.GetId());
    // Events from other windows and events after the session has ended are ignored.
    if (found == sliders.end() || !editedEffect) return;
    SliderEntry& entry = found->second;
    entry.value = entry.slider->getValue();
    if (editedEffect->setParameter) editedEffect->setParameter(editedEffect, entry.parameter, entry.value);
    // The display text is read again after the set, so the slider shows the plug-in's own
    // formatting of the new value.
    entry.display = qwxVSThost::parameterText(editedEffect, Text::Display, entry.parameter);
    entry.slider->setLiteralValueText(valueTextOf(entry));
    entry.slider->setValue(entry.value);
}
