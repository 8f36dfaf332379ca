/*
 * Runs the speaker_01 cabinet panel on the table frame. A dialog row builds one of three editors
 * over the module's settings and shows it modally. Afterwards the module is prepared again under
 * the engine lock, if the engine still finds it with the serial read beforehand. refreshControls
 * copies the settings under the lock, repaints the pictures and the cabinet tip, then reads back
 * the table and stress knobs.
 */
#include <memory>

#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/xrc/xmlres.h>

#include "engine/generic_native.h"
#include "gui/controls/modal_guard.h"
#include "gui/controls/push_button.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/stress_knob.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/speaker_pictures.h"
#include "gui/tweak/tweak_module_cabinet_box.h"
#include "gui/tweak/tweak_module_miking.h"
#include "gui/tweak/tweak_module_speakers.h"
#include "modules/cabinets/speaker_01.h"
#include "platform/locks.h"

using tmn::panels::Binding;
using tmn::panels::ControlRow;

// The cabinet panel: its speakers, microphone and cabinet buttons open their editors on the module's records (the
// module prepares again afterwards) and show the records on their pictures and tip; the stress knobs restart the
// engine's fades. GUI thread.
class speaker_01_gui : public TablePanel {
public:
    // The one id that all three editors are created with.
    static constexpr int kDialogId = 10014;

    speaker_01_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::speaker01GuiSpec()) {}

    void refreshControls() override;

protected:
    void onDialogRow(const ControlRow& row) override;
    void onSpecialRow(const ControlRow& row) override;

private:
    speaker_01* cabinet() const { return dynamic_cast<speaker_01*>(module()); }
    qwxPushButton* button(const char* resource) {
        return dynamic_cast<qwxPushButton*>(FindWindow(wxXmlResource::GetXRCID(resource)));
    }
    // The editor of a dialog row bound to the module's records, or null for another row.
    wxDialog* editorFor(const ControlRow& row, speaker_01& module);
    void showPicture(const char* resource, int type);
};

wxDialog* speaker_01_gui::editorFor(const ControlRow& row, speaker_01& module) {
    const wxSize size(400, 300);
    // Copied into a std::string so the comparisons below match text rather than pointers.
    const std::string resource = row.resource;
    if (resource == "IDS_CABINET") {
        auto* editor = new TweakModuleCabinetBox(this, kDialogId, wxGetTranslation("Cabinet dimensions"), size);
        editor->set(&module.cabinetSettings());
        return editor;
    }
    if (resource == "IDS_SPEAKERS") {
        auto* editor = new TweakModuleSpeakers(this, kDialogId, wxGetTranslation("Speakers"), size);
        editor->set(&module.speakerSettings().modelNumber, &module.cabinetSettings());
        return editor;
    }
    if (resource == "IDS_MICROPHONE") {
        auto* editor = new TweakModuleMiking(this, kDialogId, wxGetTranslation("Microphone"), size);
        editor->set(&module.mikingSettings());
        return editor;
    }
    return nullptr;
}

// A program change that arrives while the editor is open waits for the scope's end, so the module and its records
// stay alive for the editor and the preparation after it.
void speaker_01_gui::onDialogRow(const ControlRow& row) {
    const tmn::ModalEditScope scope;
    speaker_01* module = cabinet();
    if (!module) return;
    // Read before the modal loop so that, after it, the engine can be asked whether this same
    // module with this serial is still in place.
    const std::uint64_t serial = module->getSerial();
    wxDialog* editor = editorFor(row, *module);
    // A row that names none of the three resources returns here with nothing shown or prepared.
    if (!editor) return;
    tmn::showOwnModal(*editor);
    {
        // Held across both the identity check and the preparation, so both see the same engine
        // state.
        const std::unique_lock<std::recursive_mutex> lock = lockEngine();
        if (cabinet() == module && engine()->positionOfModule(module, serial) >= 0) {
            module->unprepare();
            module->prepare();
        }
    }
    // Runs whether or not the module was prepared again; the editor is destroyed only after this
    // refresh.
    refreshControls();
    editor->Destroy();
}

void speaker_01_gui::onSpecialRow(const ControlRow& row) {
    // A Special row with a negative parameter id sends nothing.
    if (row.parameterId >= 0) sendStressKnob(*this, row);
}

void speaker_01_gui::showPicture(const char* resource, int type) {
    qwxPushButton* picture = button(resource);
    if (!picture) return;
    if (picture->skinType() != type) picture->setType(type);
    picture->markDirty(true);
}

void speaker_01_gui::refreshControls() {
    CabinetSettings box{};
    MikingSettings microphone{};
    {
        const std::unique_lock<std::recursive_mutex> lock = lockEngine();
        speaker_01* module = cabinet();
        // With no module the whole refresh returns here, so the table rows and stress knobs are
        // not read either.
        if (!module) return;
        box = module->cabinetSettings();
        microphone = module->mikingSettings();
    }
    // The pictures are chosen from the copies, outside the lock: speakers from the speaker count,
    // microphone from whether one is in use and its model.
    showPicture("IDS_SPEAKERS", tmn::panels::speakersPictureType(box.speakerCount));
    showPicture("IDS_MICROPHONE", tmn::panels::microphonePictureType(microphone.inUse, microphone.model));
    if (qwxPushButton* size = button("IDS_CABINET")) {
        size->setTipMode(qwxControl::TipMode::Literal);
        size->setToolTipFormat(wxString::FromUTF8(tmn::panels::cabinetTip(box)), false);
        size->markDirty(true);
    }
    TablePanel::refreshControls();
    // refreshRow passes over Special rows, so the stress knobs, which are Special rows with a
    // parameter id, are read back here after the table refresh.
    for (const ControlRow& row : spec().controls)
        if (row.binding == Binding::Special && row.parameterId >= 0) refreshStressKnob(*this, row);
}

namespace tmn::panels {

template <>
ModulePanel* newPanel<speaker_01_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<speaker_01_gui>(module, owner, position);
}

}  // namespace tmn::panels
