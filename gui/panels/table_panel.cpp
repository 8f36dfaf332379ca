/*
 * Drives a module panel from its PanelSpec table. Creation loads the resource, caches the window
 * of each looked-up row in fields and binds a handler per row index. A changed control reaches
 * onRowChanged, which sends by the row's binding, runs the hooks and refreshes when the row asks.
 * refreshControls reads each row back, and each constant-button group once, through its first row.
 * Until creation fills fields, refreshes pass over every row.
 */
#include "gui/panels/table_panel.h"

#include <climits>

#include <wx/thread.h>
#include <wx/xrc/xmlres.h>

#include "engine/module/module_core.h"
#include "gui/controls/drop_down.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/panels/tables/tweak_rows.h"

using tmn::panels::Binding;
using tmn::panels::ControlKind;
using tmn::panels::ControlRow;
using tmn::panels::Greying;

namespace {

// The meter's resource name, destroyed at creation under RectifierRule::DestroyedWhenPresent.
constexpr const char* kRectifierMeter = "IDS_PROGRESS_RECTIFIER";

// The nine scroll events a knob row answers: top, bottom, line up, line down, page up, page down, thumb track, thumb
// release and end scroll.
const wxEventTypeTag<wxScrollEvent> kKnobEvents[] = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED,
};

bool isConstant(Binding binding) {
    return binding == Binding::Constant || binding == Binding::ConstantOn || binding == Binding::ConstantOff;
}

// Whether the constant row at index is the first of its id in the table.
bool firstOfGroup(std::span<const ControlRow> rows, size_t index) {
    // Only earlier constant rows count: with rows 2 and 4 both on id 5, row 2 is first and row 4
    // is not, so the group is read once.
    for (size_t i = 0; i < index; ++i)
        if (isConstant(rows[i].binding) && rows[i].parameterId == rows[index].parameterId) return false;
    return true;
}

}  // namespace

// fields starts with one null per table row, so a row's index is also its field's index.
TablePanel::TablePanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                       const tmn::panels::PanelSpec& spec)
    : qwxModulePanel(owner, module, engine, position), table(spec), fields(spec.controls.size(), nullptr) {}

std::string TablePanel::backgroundImageName() { return table.background; }

int TablePanel::buttonOffsetY() { return table.enableButtonY; }

bool TablePanel::hasTweakComponents() { return table.hasTweakComponents; }

bool TablePanel::OnCreatePanelAndControls() {
    auto* parent = dynamic_cast<wxWindow*>(owner());
    // When there is no parent or the load fails, the rows are still looked up and bound; the
    // failure shows only in the return value.
    const bool loaded = parent && wxXmlResource::Get()->LoadPanel(this, parent, table.resource);
    for (size_t i = 0; i < table.controls.size(); ++i) {
        const ControlRow& row = table.controls[i];
        // A row that is not looked up keeps a null field; controlOf finds it by id on each event,
        // and refreshes pass over it.
        if (row.lookedUp) fields[i] = FindWindow(wxXmlResource::GetXRCID(row.resource));
        bindRow(i);
    }
    if (table.rectifier == tmn::panels::RectifierRule::DestroyedWhenPresent) {
        if (wxWindow* meter = FindWindow(wxXmlResource::GetXRCID(kRectifierMeter))) meter->Destroy();
    }
    Layout();
    return loaded;
}

void TablePanel::bindRow(size_t index) {
    const ControlRow& row = table.controls[index];
    const int id = wxXmlResource::GetXRCID(row.resource);
    if (row.binding == Binding::Display) return;
    switch (row.kind) {
    case ControlKind::Knob:
        // All nine events reach the same handler, so a thumb drag sends on every track step as
        // well as on release.
        for (const auto& type : kKnobEvents)
            Bind(
                type, [this, index](wxScrollEvent&) { onRowChanged(index); }, id);
        break;
    case ControlKind::Button:
        Bind(
            wxEVT_BUTTON, [this, index](wxCommandEvent&) { onRowChanged(index); }, id);
        break;
    case ControlKind::DropDown:
        Bind(
            wxEVT_COMBOBOX, [this, index](wxCommandEvent&) { onRowChanged(index); }, id);
        break;
    default:
        // Rows of any other kind are bound only when Special, and then to a button click.
        if (row.binding == Binding::Special)
            Bind(
                wxEVT_BUTTON, [this, index](wxCommandEvent&) { onRowChanged(index); }, id);
        break;
    }
}

wxWindow* TablePanel::controlOf(size_t index) const {
    const ControlRow& row = table.controls[index];
    return row.lookedUp ? fields[index] : FindWindow(wxXmlResource::GetXRCID(row.resource));
}

void TablePanel::onRowChanged(size_t index) {
    const ControlRow& row = table.controls[index];
    wxWindow* control = controlOf(index);
    // A missing control sends nothing and skips both the hook and the refresh.
    if (!control) return;
    auto* knob = dynamic_cast<qwxControl*>(control);
    auto* button = dynamic_cast<qwxPushButton*>(control);
    switch (row.binding) {
    case Binding::Value:
        if (knob) setParameter(row.parameterId, knob->getValue());
        break;
    case Binding::Integer:
        // For an Integer row a drop-down's selected index is preferred; otherwise a knob's integer
        // value is sent.
        if (auto* list = dynamic_cast<qwxDropDown*>(control))
            setIntParameter(row.parameterId, list->selectedIndex());
        else if (knob)
            setIntParameter(row.parameterId, knob->getIntValue());
        break;
    case Binding::Switch:
        if (button) setSwitchParameter(row.parameterId, button->state());
        break;
    case Binding::Constant:
    case Binding::ConstantOn:
    case Binding::ConstantOff:
        if (!button) break;
        // The pressed button is forced on; the other buttons of its group are only turned off by
        // the next refresh of the group.
        button->setState(true, false);
        // A Constant row sends its own value; ConstantOn sends true and ConstantOff false.
        if (row.binding == Binding::Constant)
            setIntParameter(row.parameterId, row.constant);
        else
            setSwitchParameter(row.parameterId, row.binding == Binding::ConstantOn);
        break;
    case Binding::Dialog:
    case Binding::Action:
        onDialogRow(row);
        break;
    case Binding::Special:
        onSpecialRow(row);
        break;
    case Binding::Display:
        break;
    }
    // Runs after every bound row's handler, before the refresh the row may ask for.
    afterRowSent(row, control);
    if (row.refreshAfterSend) refreshControls();
}

void TablePanel::refreshControls() {
    wxASSERT(wxIsMainThread());
    for (size_t i = 0; i < table.controls.size(); ++i) refreshRow(i);
}

// Each read starts from the control's own value, so an id that nobody answers leaves the control as it was, and a
// module that writes its value but answers false still shows that value.
void TablePanel::refreshRow(size_t index) {
    const ControlRow& row = table.controls[index];
    wxWindow* control = fields[index];
    // A row with no field or a negative parameter id is left as it is.
    if (!control || row.parameterId < 0) return;
    switch (row.binding) {
    case Binding::Value:
        if (auto* knob = dynamic_cast<qwxControl*>(control)) {
            float value = knob->getValue();
            getParameter(row.parameterId, &value);
            knob->setValue(value);
        }
        break;
    case Binding::Integer:
        if (auto* list = dynamic_cast<qwxDropDown*>(control)) {
            int selected = list->selectedIndex();
            getIntParameter(row.parameterId, &selected);
            list->select(selected, false);
        } else if (auto* knob = dynamic_cast<qwxControl*>(control)) {
            int value = knob->getIntValue();
            getIntParameter(row.parameterId, &value);
            knob->setValue(value);
        }
        break;
    case Binding::Switch:
        if (auto* button = dynamic_cast<qwxPushButton*>(control)) {
            bool on = button->state();
            getSwitchParameter(row.parameterId, &on);
            button->setState(on, false);
        }
        break;
    case Binding::Constant:
    case Binding::ConstantOn:
    case Binding::ConstantOff:
        // Only the group's first row reads it; later rows of the same id pass.
        if (firstOfGroup(table.controls, index)) refreshConstantGroup(index);
        break;
    default:
        break;
    }
}

// Example: buttons with constants 0, 2 and 4 on id 7, with 2 pressed. The first pass leaves
// current at 2; if the module answers 4, only the third button is set on. With none pressed and no
// answer, current stays INT_MIN and every button goes off.
void TablePanel::refreshConstantGroup(size_t first) {
    const int id = table.controls[first].parameterId;
    // The group is a switch group unless its first row is a plain Constant; the kinds of later
    // rows are not consulted for this.
    const bool switchGroup = table.controls[first].binding != Binding::Constant;
    int current = INT_MIN;
    bool on = false;
    for (size_t i = first; i < table.controls.size(); ++i) {
        const ControlRow& row = table.controls[i];
        auto* button = dynamic_cast<qwxPushButton*>(fields[i]);
        // If several buttons are on, the last one in table order sets the starting value.
        if (!isConstant(row.binding) || row.parameterId != id || !button || !button->state()) continue;
        current = row.constant;
        on = row.binding == Binding::ConstantOn;
    }
    if (switchGroup)
        getSwitchParameter(id, &on);
    else
        getIntParameter(id, &current);
    for (size_t i = first; i < table.controls.size(); ++i) {
        const ControlRow& row = table.controls[i];
        auto* button = dynamic_cast<qwxPushButton*>(fields[i]);
        if (!isConstant(row.binding) || row.parameterId != id || !button) continue;
        const bool chosen = switchGroup ? (row.binding == Binding::ConstantOn) == on : row.constant == current;
        button->setState(chosen, false);
    }
}

void TablePanel::updateControlsEnabled() {
    switch (table.greying) {
    case Greying::Base:
        doUpdateControlsEnabled();
        break;
    case Greying::BaseThenRefresh:
        doUpdateControlsEnabled();
        refreshControls();
        break;
    case Greying::Own:
        updateOwnGreying();
        break;
    }
}

void TablePanel::onDialogRow(const ControlRow&) {}

void TablePanel::onSpecialRow(const ControlRow&) {}

// The Own rule falls back to the base greying unless a panel overrides it.
void TablePanel::updateOwnGreying() { doUpdateControlsEnabled(); }

void TablePanel::afterRowSent(const ControlRow&, wxWindow*) {}

bool TablePanel::registerTweakComponents(tmn::TweakRegistrar& registrar, int* columnCounter) {
    tmn::panels::registerTweakRows(table, module(), registrar, columnCounter);
    return true;
}

void TablePanel::removeControl(const char* resource) {
    const int id = wxXmlResource::GetXRCID(resource);
    // Every field holding a window of that id is cleared before the window is destroyed, so no
    // field keeps a pointer to it.
    for (wxWindow*& kept : fields)
        if (kept && kept->GetId() == id) kept = nullptr;
    if (wxWindow* control = FindWindow(id)) control->Destroy();
}
