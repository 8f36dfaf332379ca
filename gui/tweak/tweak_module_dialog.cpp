/*
 * Shows one module as a board of component icons and opens an editor for the clicked one. The
 * constructor makes a TweakBoard named after the panel's module, with icons loaded from the skins
 * folder. buildComponentList lays out the board area and a Done button, then lets the panel
 * register its components. A left press or double click opens the hovered component's editor or
 * analyser as a modal child, or a chooser for the output transformer. Afterwards the icon is
 * refreshed, and when the kind calls for it the module is unprepared and prepared again, but only
 * if the panel still holds that same module.
 */
#include "gui/tweak/tweak_module_dialog.h"

#include <string>
#include <type_traits>

#include <wx/button.h>
#include <wx/intl.h>

#include "engine/module/module_core.h"
#include "engine/setup/process_folders.h"
#include "gui/chain/module_panel.h"
#include "gui/controls/chooser.h"
#include "gui/controls/modal_guard.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/tweak/tweak_board_area.h"
#include "gui/tweak/tweak_module_cabinet_box.h"
#include "gui/tweak/tweak_module_db.h"
#include "gui/tweak/tweak_module_frequency_response.h"
#include "gui/tweak/tweak_module_genfilter.h"
#include "gui/tweak/tweak_module_ir.h"
#include "gui/tweak/tweak_module_miking.h"
#include "gui/tweak/tweak_module_nfb.h"
#include "gui/tweak/tweak_module_oscilloscope.h"
#include "gui/tweak/tweak_module_power_supply.h"
#include "gui/tweak/tweak_module_speakers.h"
#include "gui/tweak/tweak_module_thd_analysis.h"
#include "gui/tweak/tweak_module_tonestack.h"
#include "gui/tweak/tweak_module_tube_v2.h"

wxIMPLEMENT_DYNAMIC_CLASS(tweakModuleDialog, wxDialog);

namespace {

using Kind = tmn::TweakComponentKind;

// The board loads each icon through this, from the data folder's skins subfolder joined with the
// file name.
qwxBitmap loadSkinIcon(const std::string& fileName) { return tmn::loadBitmap(dataFolder() + "/skins/" + fileName); }

// An editor or analyser of the size every one is asked for, as a child of the dialog; the speaker module's editors
// take a window id.
template <typename Window>
Window modalChild(wxWindow* parent, const wxString& title) {
    const wxSize size(tweakModuleDialog::kEditorWidth, tweakModuleDialog::kEditorHeight);
    // The test runs at compile time, so a type without the id constructor is never asked to
    // compile one.
    if constexpr (std::is_constructible_v<Window, wxWindow*, wxWindowID, const wxString&, const wxSize&>)
        return Window(parent, wxID_ANY, title, size);
    else
        return Window(parent, title, size);
}

// Makes the window, lets set fill it, shows it modally and destroys it when it returns.
template <typename Window, typename Set>
void showModalChild(wxWindow* parent, const wxString& title, Set&& set) {
    Window window = modalChild<Window>(parent, title);
    set(window);
    // The window is a local, so it is destroyed when this function returns, after the modal loop
    // has ended.
    tmn::showOwnModal(window);
}

std::string panelName(const qwxModulePanel& panel) {
    qwxModuleCore* module = panel.module();
    // A panel without a module still gets a board name, so building the board never needs a
    // module.
    return module ? module->OnGetName() : std::string("a panel without module");
}

}  // namespace

tweakModuleDialog::tweakModuleDialog(qwxModulePanel* panel, const wxString& title, const wxSize& size)
    : panel(panel),
      components(std::make_unique<tmn::TweakBoard>(panelName(*panel), loadSkinIcon)),
      fonts(std::make_unique<qwxFontBunch>(wxString())) {
    // wxWS_EX_BLOCK_EVENTS stops command events from this dialog and its editors from travelling
    // up to the panel.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    // Create runs in the body because the members must exist first; the default constructor leaves
    // the window uncreated for dynamic creation.
    Create(panel, kWindowId, title, wxDefaultPosition, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    buildComponentList();
    // This needs the sizer that buildComponentList set, so the order of these two calls matters.
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
}

tweakModuleDialog::~tweakModuleDialog() = default;

void tweakModuleDialog::buildComponentList() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    boardSizer = new wxBoxSizer(wxHORIZONTAL);
    area = new TweakBoardArea(this, *components, *fonts);
    area->Bind(wxEVT_LEFT_DOWN, &tweakModuleDialog::OnBoardLeftDown, this);
    // A press soon after the last one at the same place arrives as a double click: it is a click all the same.
    area->Bind(wxEVT_LEFT_DCLICK, &tweakModuleDialog::OnBoardLeftDown, this);
    boardSizer->Add(area, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(boardSizer, 0, wxALIGN_CENTER_HORIZONTAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // wxID_CANCEL lets wxDialog's own cancel handling close the dialog, so no handler is bound for
    // Done.
    auto* done = new wxButton(this, wxID_CANCEL, wxGetTranslation("Done"));
    done->SetDefault();
    buttons->Add(done, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(top);
    // The board is filled after the area exists; the panel adds its records through the registrar
    // and advances the column counter it is given.
    components->build(
        [this](tmn::TweakRegistrar& registrar, int* column) { panel->registerTweakComponents(registrar, column); });
}

void tweakModuleDialog::OnBoardLeftDown(wxMouseEvent& event) {
    // Skip lets the press also reach the area's other handlers before the editor opens.
    event.Skip();
    openComponentEditor();
}

void tweakModuleDialog::openComponentEditor() {
    const int index = components->hover();
    // A negative hover index means no icon is under the pointer.
    if (index < 0) return;
    const tmn::TweakComponent& component = components->at(index);
    if (component.kind == Kind::Picture) return;
    qwxModuleCore* module = panel->module();
    // Editors write through the module, so none opens when the panel has no module or is detached.
    if (!module || panel->isDetached()) return;
    bool transformerStored = false;
    if (component.kind == Kind::OutputTransformer)
        transformerStored = chooseTransformerSize(component.targets.transformerSize);
    else
        showEditor(component, wxString::FromUTF8(components->editorTitle(index)), module);
    // refreshIcon answers whether the icon changed; only then is the board repainted.
    if (components->refreshIcon(index)) area->invalidateBoard();
    // For the transformer, the module is prepared again only if a size was actually stored.
    if (!tmn::repreparesAfter(component.kind, transformerStored)) return;
    // The editor was modal, so the panel may have been detached or given another module meanwhile;
    // this check keeps the code from preparing a module the panel no longer holds.
    if (panel->isDetached() || panel->module() != module) return;
    // The module is unprepared before it is prepared again, never prepared twice over.
    module->unprepare();
    module->prepare();
}

// Each kind picks its editor type and hands it the targets it needs; filters, levels and tube
// stages also get the live copies and their count. Kinds not listed, such as pictures, fall to
// default and open nothing.
void tweakModuleDialog::showEditor(const tmn::TweakComponent& component, const wxString& title, qwxModuleCore* module) {
    const tmn::TweakTargets& targets = component.targets;
    switch (component.kind) {
    case Kind::Filter:
        return showModalChild<TweakModuleGenfilter>(this, title, [&](TweakModuleGenfilter& editor) {
            editor.set(module->engineLock(), targets.filter, static_cast<unsigned>(component.options),
                       targets.liveFilters, component.liveCount);
        });
    case Kind::Tonestack:
        return showModalChild<TweakModuleTonestack>(
            this, title, [&](TweakModuleTonestack& editor) { editor.set(targets.tonestack); });
    case Kind::FeedbackLoop:
        return showModalChild<TweakModuleNFB>(
            this, title, [&](TweakModuleNFB& editor) { editor.set(module, targets.feedbackCoefficient); });
    case Kind::Level:
        return showModalChild<TweakModuleDB>(this, title, [&](TweakModuleDB& editor) {
            editor.set(module->engineLock(), targets.levelDb, targets.gains, targets.inverseGains, component.liveCount);
        });
    case Kind::PowerSupply:
        return showModalChild<TweakModulePowerSupply>(
            this, title, [&](TweakModulePowerSupply& editor) { editor.set(targets.powerSupply); });
    case Kind::TubeStage:
        return showModalChild<TweakModuleTubeV2>(this, title, [&](TweakModuleTubeV2& editor) {
            editor.set(targets.tube, targets.liveStages, module, component.liveCount);
        });
    case Kind::ImpulseResponse:
        return showModalChild<TweakModuleIR>(this, title, [&](TweakModuleIR& analyser) { analyser.set(module); });
    case Kind::FrequencyResponse:
        return showModalChild<TweakModuleFrequencyResponse>(
            this, title, [&](TweakModuleFrequencyResponse& analyser) { analyser.set(module); });
    case Kind::ThdAnalysis:
        return showModalChild<TweakModuleThdAnalysis>(this, title,
                                                      [&](TweakModuleThdAnalysis& analyser) { analyser.set(module); });
    case Kind::Oscilloscope:
        return showModalChild<TweakModuleOscilloscope>(
            this, title, [&](TweakModuleOscilloscope& analyser) { analyser.set(module, nullptr); });
    case Kind::CabinetSize:
        return showModalChild<TweakModuleCabinetBox>(
            this, title, [&](TweakModuleCabinetBox& editor) { editor.set(targets.cabinet); });
    case Kind::Speakers:
        return showModalChild<TweakModuleSpeakers>(
            this, title, [&](TweakModuleSpeakers& editor) { editor.set(targets.speakerType, targets.cabinet); });
    case Kind::Microphone:
        return showModalChild<TweakModuleMiking>(this, title,
                                                 [&](TweakModuleMiking& editor) { editor.set(targets.miking); });
    default:
        return;
    }
}

// The request carries the message, the caption, an empty choice list and the entry for the current
// size word; the list is then filled with the size names in table order.
bool tweakModuleDialog::chooseTransformerSize(int* sizeWord) {
    tmn::ChoiceRequest request{
        tmn::kTransformerChoiceMessage, tmn::kTransformerChoiceCaption, {}, tmn::transformerEntry(sizeWord)};
    for (const char* name : tmn::kTransformerSizeNames) request.choices.emplace_back(name);
    // storeTransformerChoice writes the chosen size to the word and answers whether it stored one.
    return tmn::storeTransformerChoice(sizeWord, tmn::chooser().chooseOne(request));
}
