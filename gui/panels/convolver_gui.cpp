#include <filesystem>
#include <optional>
#include <string>

#include <wx/xrc/xmlres.h>

#include "engine/bridge/message.h"
#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "gui/controls/chooser.h"
#include "gui/controls/drop_down.h"
#include "gui/controls/modal_guard.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/stress_knob.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/impulse_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/cabinets/convolver.h"

using tmn::panels::Binding;
using tmn::panels::ControlRow;

// The impulse panel: a list of the factory impulses, a file dialog for a user's impulse (opened in the folder of the
// last one loaded by any impulse panel), the resampling switches, the tone knobs and the stress knobs that restart
// the engine's fades. GUI thread.
class convolver_gui : public TablePanel {
public:
    convolver_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::convolverGuiSpec()) {}

    bool OnCreatePanelAndControls() override;
    void refreshControls() override;

protected:
    void onDialogRow(const ControlRow& row) override;
    void onSpecialRow(const ControlRow& row) override;

private:
    qwxDropDown* impulseList() {
        return dynamic_cast<qwxDropDown*>(FindWindow(wxXmlResource::GetXRCID("IDS_DROPDOWN_FILES")));
    }
    void fillImpulseList();
    void loadUserImpulse();
    void chooseFactoryImpulse();
};

namespace {

// The folder of the last user impulse loaded by any impulse panel; empty until the first. GUI thread.
std::string& lastImpulseFolder() {
    static std::string folder;
    return folder;
}

constexpr const char* kUserImpulseWildcard = "Impulse files (*.wav)|*.wav;*.WAV";

}  // namespace

bool convolver_gui::OnCreatePanelAndControls() {
    const bool loaded = TablePanel::OnCreatePanelAndControls();
    fillImpulseList();
    return loaded;
}

void convolver_gui::fillImpulseList() {
    qwxDropDown* list = impulseList();
    if (!list) return;
    const std::string folder = tmn::panels::impulseFolderOf(installationFolder());
    for (const std::string& file : tmn::panels::collectImpulseFiles(folder))
        list->addItem(wxString::FromUTF8(tmn::panels::impulseRowOf(folder, file)), 0);
}

void convolver_gui::onDialogRow(const ControlRow&) { loadUserImpulse(); }

void convolver_gui::onSpecialRow(const ControlRow& row) {
    if (row.kind == tmn::panels::ControlKind::DropDown)
        chooseFactoryImpulse();
    else
        sendStressKnob(*this, row);
}

void convolver_gui::chooseFactoryImpulse() {
    qwxDropDown* list = impulseList();
    if (!list) return;
    const std::string row(list->getSelectedText().utf8_str());
    setSwitchParameter(convolver::kFactoryId, true);
    if (module()) setStringParameter(tmn::panels::storedNameOfImpulseRow(row));
}

// A path the module's name field would cut is refused before anything is sent, so the impulse playing stays.
void convolver_gui::loadUserImpulse() {
    const tmn::ModalEditScope scope;
    std::string& folder = lastImpulseFolder();
    if (folder.empty()) folder = installationFolder() + "/impulses";
    const std::optional<std::string> path = tmn::chooser().chooseFile(
        {.message = "Load impulse files", .folder = folder, .fileName = "", .wildcard = kUserImpulseWildcard});
    if (!path) return;
    if (!tmn::panels::impulsePathFits(*path)) {
        qwxMessageText(tmn::msg::kOk | tmn::msg::kIconError,
                       "The path\n" + *path + "\nis too long to be stored in a preset. The impulse was not loaded.");
        return;
    }
    TRACE_SCOPE("Loading...");
    setSwitchParameter(convolver::kFactoryId, false);
    if (module()) setStringParameter(*path);
    if (qwxDropDown* list = impulseList()) {
        list->showUnselectedText(wxString::FromUTF8(*path));
        list->Update();
    }
    folder = std::filesystem::path(*path).parent_path().string();
}

void convolver_gui::refreshControls() {
    TablePanel::refreshControls();
    if (qwxDropDown* list = impulseList()) {
        std::string stored;
        if (module()) getStringParameter(stored);
        list->selectByText(wxString::FromUTF8(tmn::panels::impulseRowOfStoredName(stored)));
    }
    for (const ControlRow& row : spec().controls)
        if (row.binding == Binding::Special && row.kind == tmn::panels::ControlKind::Knob)
            refreshStressKnob(*this, row);
}

namespace tmn::panels {

template <>
ModulePanel* newPanel<convolver_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<convolver_gui>(module, owner, position);
}

}  // namespace tmn::panels
