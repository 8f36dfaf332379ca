#include <cstring>

#include "engine/audio/scoped_skip_processing.h"
#include "engine/log/trace_log.h"
#include "gui/controls/drop_down.h"
#include "gui/controls/modal_guard.h"
#include "gui/controls/static_text.h"
#include "gui/hosting/hosted_text.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/vsthost_program_rows.h"
#include "modules/hosting/vsthost.h"

using tmn::panels::ControlRow;

// The face of the plug-in host: the hosted plug-in's name, its program list, the editor and load buttons and the
// input and output levels. The name, the list and the editor button follow the hosted plug-in at each refresh; the
// editor window belongs to the module's host, so the panel only asks whether it is open. GUI thread.
class vsthost_gui : public TablePanel {
public:
    vsthost_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::vsthostGuiSpec()) {}

    // The editor button, the name, the program list (no row selected), then the levels.
    void refreshControls() override;

protected:
    // The editor button toggles the editor window; the load button runs the plug-in list.
    void onDialogRow(const ControlRow& row) override;
    // The program list sends the chosen row's program, 0 without a row.
    void onSpecialRow(const ControlRow& row) override;

private:
    static constexpr const char* kNoPlugInName = "Tormalin Mk II VST host";

    vsthost* hostModule() const { return dynamic_cast<vsthost*>(module()); }
    wxWindow* control(const char* resource) const;
    void toggleEditor();
    void loadPlugIn();
};

namespace {

bool isRow(const ControlRow& row, const char* resource) { return std::strcmp(row.resource, resource) == 0; }

}  // namespace

wxWindow* vsthost_gui::control(const char* resource) const {
    for (size_t i = 0; i < spec().controls.size(); ++i)
        if (isRow(spec().controls[i], resource)) return field(i);
    return nullptr;
}

void vsthost_gui::refreshControls() {
    vsthost* hosted = hostModule();
    if (!hosted) return;
    qwxVSThost& plugIn = hosted->host();
    if (wxWindow* editorButton = control("IDS_OPEN_GUI"))
        editorButton->Enable(hosted->isEnabled() && plugIn.isLoaded());
    if (auto* name = dynamic_cast<qwxStaticText*>(control("IDS_PRODUCTNAME"))) {
        name->setLabelText(plugIn.getName().empty() ? wxString(kNoPlugInName) : tmn::hostedText(plugIn.getName()));
        name->Refresh();
        name->Update();
    }
    if (auto* programs = dynamic_cast<qwxDropDown*>(control("IDS_DROPDOWN_PRESETS"))) {
        programs->clearItems();
        programs->select(-1, false);
        for (const tmn::panels::ProgramRow& row :
             tmn::panels::programRows([&plugIn](int program) { return plugIn.getProgramName(program); }))
            programs->addItem(tmn::hostedText(row.text), row.value);
        programs->Refresh();
        programs->Update();
    }
    TablePanel::refreshControls();
}

void vsthost_gui::onDialogRow(const ControlRow& row) {
    if (isRow(row, "IDS_OPEN_GUI")) toggleEditor();
    if (isRow(row, "IDS_LOAD")) loadPlugIn();
}

void vsthost_gui::toggleEditor() {
    TRACE_SCOPE("GUI button pressed");
    vsthost* hosted = hostModule();
    if (!hosted) return;
    qwxVSThost& plugIn = hosted->host();
    if (plugIn.isEditorOpen())
        plugIn.closeGUI();
    else
        plugIn.openGUI(static_cast<ModulePanel*>(this));
}

// The switch call holds the engine lock while the modal plug-in list is open, so the audio is skipped meanwhile; a
// program change that arrives then waits until this handler is done with its module.
void vsthost_gui::loadPlugIn() {
    vsthost* hosted = hostModule();
    if (!hosted || !engine()) return;
    const std::uint64_t serial = hosted->getSerial();
    const tmn::ModalEditScope modal;
    const tmn::ScopedSkipProcessing skip(*engine());
    setSwitchParameter(vsthost::kManageId, true);
    if (engine()->positionOfModule(hosted, serial) >= 0 && module() == hosted) refreshControls();
}

void vsthost_gui::onSpecialRow(const ControlRow& row) {
    auto* programs = dynamic_cast<qwxDropDown*>(control(row.resource));
    if (!programs) return;
    const int selected = programs->selectedIndex();
    setIntParameter(row.parameterId, selected >= 0 ? programs->itemValue(selected) : 0);
}

namespace tmn::panels {

template <>
ModulePanel* newPanel<vsthost_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<vsthost_gui>(module, owner, position);
}

}  // namespace tmn::panels
