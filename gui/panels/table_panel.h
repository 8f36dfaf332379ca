#pragma once

#include <vector>

#include <wx/window.h>

#include "gui/chain/module_panel.h"
#include "gui/panels/tables/panel_spec.h"

// The frame every table-driven module panel runs on: it loads the table's resource into itself, keeps one field per
// looked-up row, binds each row's handler by id (ahead of the base's own handlers), reads every bound parameter back
// without sending, greys by the table's rule and hands the tweak rows to the registrar. A panel class is a thin class
// over it that names its table; bespoke panels override the hooks. Created and used on the GUI thread.
class TablePanel : public qwxModulePanel {
public:
    TablePanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
               const tmn::panels::PanelSpec& spec);

    void updateControlsEnabled() override;
    std::string backgroundImageName() override;
    bool OnCreatePanelAndControls() override;
    int buttonOffsetY() override;
    // Reads every row into its control. GUI thread only (asserted): another thread posts a reflect instead.
    void refreshControls() override;
    bool hasTweakComponents() override;
    bool registerTweakComponents(tmn::TweakRegistrar& registrar, int* columnCounter) override;

    const tmn::panels::PanelSpec& spec() const { return table; }
    // The control of the table's row at index, or null when the skin lacks it or the row is only bound.
    wxWindow* field(size_t row) const { return row < fields.size() ? fields[row] : nullptr; }
    // Destroys the child control of the resource name, when there is one, and empties the field of its row, so that
    // refreshes and greying pass over it. GUI thread, after the resource is loaded.
    void removeControl(const char* resource);

protected:
    // Hooks of the bespoke panels: a Dialog or Action row was pressed, a Special row's control changed, the Own
    // greying rule. The defaults do nothing, except the greying, which keeps the base rule.
    virtual void onDialogRow(const tmn::panels::ControlRow& row);
    virtual void onSpecialRow(const tmn::panels::ControlRow& row);
    virtual void updateOwnGreying();
    // A row's handler has run (sent its value, or opened its dialog), before the refresh the row asks for; the control
    // is the row's. The default does nothing.
    virtual void afterRowSent(const tmn::panels::ControlRow& row, wxWindow* control);

    // Reads the row's parameter into its control as refreshControls does; nothing for a row without a field.
    void refreshRow(size_t index);

private:
    void bindRow(size_t index);
    // The row's handler: reads the control through its field and sends.
    void onRowChanged(size_t index);
    // The control a row handles: its field, or for a row that is only bound, the child with the row's id.
    wxWindow* controlOf(size_t index) const;
    // Sets every button of the constant group that starts at index from one read of its id.
    void refreshConstantGroup(size_t index);

    const tmn::panels::PanelSpec& table;  // the panel's table; static data
    std::vector<wxWindow*> fields;        // per row: the looked-up child window, or null
};
