/*
 * Turns a module panel's mouse presses and menu commands into chain and module changes. A press
 * outside the face area starts a drag: startDrag builds a snapshot of the column from the panels'
 * buffers and shows it in an overlay, onMouseMotion tracks the drop target and repaints the
 * changed band, and endDrag asks the engine to move the module. A right press on the face opens a
 * menu whose choice is sent back through the panel as a menu event. Inserts, replaces and deletes
 * are posted to the column as pending events, and preset changes run under the engine lock before
 * the controls are refreshed. Handlers check for a module and a detached panel, and check again
 * after a modal dialog, because the panel may be detached while the dialog runs.
 */
#include "gui/chain/panel_commands.h"

#include <algorithm>

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "engine/bridge/message.h"
#include "engine/generic_native.h"
#include "engine/log/pblog.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "engine/setup/process_folders.h"
#include "gui/chain/chain_edit_event.h"
#include "gui/chain/choose_module_dialog.h"
#include "gui/chain/drag_overlay.h"
#include "gui/chain/main_panel.h"
#include "gui/chain/module_panel.h"
#include "gui/controls/chooser.h"
#include "gui/controls/compose.h"
#include "gui/controls/control.h"
#include "gui/controls/modal_guard.h"
#include "gui/controls/popup_menus.h"
#include "gui/controls/push_button.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/models/module_preset_file.h"
#include "gui/models/panel_command_rules.h"
#include "platform/locks.h"

namespace tmn {
namespace {

// Height of the module chooser dialog; its width is -1, so the dialog picks it.
constexpr int kChooserHeight = 512;
// Module index handed to the MIDI dialogs when the panel shows no module, as the chain header
// does.
constexpr int kChainHeaderModule = -2;

// XRC id for a resource name, matching the ids of the menu items and buttons loaded from
// resources.
int xrcId(const char* name) { return wxXmlResource::GetXRCID(name); }

// File dialog filter by the module's name, e.g. a module named "Echo" gives "Module
// parameters|*.Echo".
std::string presetWildcard(qwxModuleCore& module) { return "Module parameters|*." + module.OnGetName(); }

}  // namespace

// Binding in the constructor makes the handlers live as soon as the panel creates this object.
PanelCommands::PanelCommands(qwxModulePanel& owner) : panel(owner) { bind(); }

// The panel goes (a chain loaded meanwhile) while it may hold the pointer for a drag: the pointer is given back.
PanelCommands::~PanelCommands() {
    if (panel.HasCapture()) panel.ReleaseMouse();
    // The overlay is a child of the main panel, not of this panel, so it would outlive the panel
    // unless destroyed here.
    if (overlay) overlay->Destroy();
}

// Both buttons share one press handler, which tells them apart, and either release ends a drag.
void PanelCommands::bind() {
    panel.Bind(wxEVT_LEFT_DOWN, &PanelCommands::onMouseDown, this);
    panel.Bind(wxEVT_RIGHT_DOWN, &PanelCommands::onMouseDown, this);
    panel.Bind(wxEVT_MOTION, &PanelCommands::onMouseMotion, this);
    panel.Bind(wxEVT_LEFT_UP, &PanelCommands::onMouseUp, this);
    panel.Bind(wxEVT_RIGHT_UP, &PanelCommands::onMouseUp, this);
    panel.Bind(wxEVT_MOUSE_CAPTURE_LOST, &PanelCommands::onCaptureLost, this);
    // Insert before, insert after and replace differ only in the edit id they post and in whether
    // the chooser opens on the shown module's category.
    panel.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& e) { onChainEdit(e, "IDS_INSERT_MODULE_BEFORE_BY_MODULECORE_WITH_ID", false); },
        xrcId("IDS_INSERT_MODULE_BEFORE"));
    panel.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& e) { onChainEdit(e, "IDS_INSERT_MODULE_AFTER_BY_MODULECORE_WITH_ID", false); },
        xrcId("IDS_INSERT_MODULE_AFTER"));
    panel.Bind(
        wxEVT_MENU, [this](wxCommandEvent& e) { onChainEdit(e, "IDS_REPLACE_MODULE_BY_MODULECORE_WITH_ID", true); },
        xrcId("IDS_REPLACE_MODULE"));
    panel.Bind(wxEVT_MENU, &PanelCommands::onDeleteModule, this, xrcId("IDS_DELETE_MODULE"));
    // Insert-last comes from a button, not from a menu.
    panel.Bind(wxEVT_BUTTON, &PanelCommands::onInsertModuleLast, this, xrcId("IDS_INSERT_MODULE_LAST"));
    panel.Bind(wxEVT_MENU, &PanelCommands::onSavePreset, this, xrcId("IDS_SAVE_PRESET"));
    panel.Bind(wxEVT_MENU, &PanelCommands::onLoadPreset, this, xrcId("IDS_LOAD_PRESET"));
    panel.Bind(wxEVT_MENU, &PanelCommands::onResetPreset, this, xrcId("IDS_RESET"));
    // IDS_TWEAK is bound twice: the toggle button and the menu item of the same id take different
    // paths.
    panel.Bind(wxEVT_BUTTON, &PanelCommands::onTweakButton, this, xrcId("IDS_TWEAK"));
    panel.Bind(wxEVT_MENU, &PanelCommands::onTweakMenu, this, xrcId("IDS_TWEAK"));
    panel.Bind(wxEVT_MENU, &PanelCommands::onMidiLearn, this, xrcId("IDS_QWX_CONTROL_MIDI_LEARN"));
    panel.Bind(wxEVT_MENU, &PanelCommands::onMidiClear, this, xrcId("IDS_QWX_CONTROL_MIDI_CLEAR"));
}

void PanelCommands::onMouseDown(wxMouseEvent& event) {
    // Skipped first so the panel's other handlers still see the press.
    event.Skip();
    qwxModuleCore* module = panel.module();
    pbLog(LogLevel::Verbose, "Mouse click on client position  %dx%d, module %s", event.GetX(), event.GetY(),
          module ? module->OnGetName().c_str() : "Unknown");
    // The header, the empty panels and a detached panel get neither a face menu nor a drag.
    if (!module || panel.isDetached()) return;
    // In the face area only a right press does something here; a left press there never starts a
    // drag.
    if (isFaceArea(event.GetX(), module->OnGetSplitterType() != 0)) {
        if (event.RightDown()) showFaceMenu(event.GetPosition());
        return;
    }
    // A press during a running drag, such as the other button, does not restart it.
    if (!feedback.isRunning()) startDrag(event.GetY());
}

// Null when the owner is not a TMNGUI; every caller then does nothing.
TMNGUI* PanelCommands::column() const { return dynamic_cast<TMNGUI*>(panel.owner()); }

// The snapshot is the column composed from the panels' own buffers at their places in the view (no screen read).
void PanelCommands::startDrag(int y) {
    TMNGUI* mainPanel = column();
    if (!mainPanel) return;
    const wxSize view = mainPanel->GetClientSize();
    // At least 1 x 1 even when the view has no size.
    qwxBitmap snapshot(std::max(view.x, 1), std::max(view.y, 1));
    // Cleared to black so any area no panel covers stays black.
    qwxBitmap::fill(snapshot, Rgb{0, 0, 0}, true);
    for (wxWindow* shown : mainPanel->columnPanels()) {
        const qwxBitmap part = composeFromBuffers(*shown);
        const wxPoint at = shown->GetPosition();
        qwxBitmap::blend(snapshot, part, at.x, at.y, part.width(), part.height(), 0, 0, 1.0f);
    }
    // The dragged panel's own image, drawn at the pointer on each motion.
    draggedImage = composeFromBuffers(panel);
    feedback.start(std::move(snapshot), loadBitmap(dataFolder() + "/skins/move_here.png"));
    // The grab point inside the panel: onMouseMotion puts the image top at panelTop + y - pressY,
    // so pressing at y 20 with the panel at 300 and the pointer at panel y 50 gives an image top
    // of 330.
    pressY = y;
    // Cleared so a release before any motion passes an empty target.
    target = {};
    // Capture keeps motion and release coming while the pointer leaves the panel.
    if (!panel.HasCapture()) panel.CaptureMouse();
    // Made once and reused; endDrag only hides it.
    if (!overlay) overlay = new qwxDragOverlay(mainPanel);
    overlay->showOver(*mainPanel, feedback.workImage());
}

void PanelCommands::onMouseMotion(wxMouseEvent& event) {
    event.Skip();
    qwxModuleCore* module = panel.module();
    // The sizing cursor marks where a drag can start (a non-splitter module outside its face) and
    // stays on during a drag.
    const bool dragArea = module && module->OnGetSplitterType() == 0 && !isFaceArea(event.GetX(), false);
    panel.SetCursor(feedback.isRunning() || dragArea ? wxCursor(wxCURSOR_SIZING) : *wxSTANDARD_CURSOR);
    if (!feedback.isRunning()) return;
    const int panelTop = panel.GetPosition().y;
    const int imageTop = panelTop + event.GetY() - pressY;
    pbLog(LogLevel::Verbose, "Dragging mouse over main window. Parent coordinates, y = %d", panelTop + event.GetY());
    pbLog(LogLevel::Verbose, "Dragging mouse over main window. Our coordinates %dx%d", event.GetX(), event.GetY());
    // Hit-tested in column coordinates: the panel's top plus the pointer's y within the panel.
    target = dropTargetAt(panelTop + event.GetY());
    // Hovering over nothing or over the dragged panel itself counts as not over another panel.
    const bool overAnother = target.kind != DropTarget::Kind::none && target.kind != DropTarget::Kind::itself;
    const DragFeedback::Band changed = feedback.step(draggedImage, panel.GetPosition().x, imageTop, overAnother);
    // Only the band of rows that step changed is repainted.
    if (overlay) overlay->repaintRows(changed.top, changed.bottom);
}

DropTarget PanelCommands::dropTargetAt(int row) const {
    TMNGUI* mainPanel = column();
    if (!mainPanel) return {};
    const std::vector<wxWindow*> panels = mainPanel->columnPanels();
    // Only the row decides, tested at x 1. The first panel of the column counts as the chain
    // header, a panel without a module as empty, and a module target carries its engine index and
    // splitter type.
    for (std::size_t k = 0; k < panels.size(); ++k) {
        if (!panels[k]->GetRect().Contains(1, row)) continue;
        if (panels[k] == &panel) return {DropTarget::Kind::itself};
        if (k == 0) return {DropTarget::Kind::chainHeader};
        auto* other = dynamic_cast<qwxModulePanel*>(panels[k]);
        qwxModuleCore* module = other ? other->module() : nullptr;
        if (!module) return {DropTarget::Kind::emptyPanel};
        return {DropTarget::Kind::modulePanel, panel.engine()->indexOfModule(module), module->OnGetSplitterType()};
    }
    // A row outside every panel, or no column, gives the empty target.
    return {};
}

void PanelCommands::onMouseUp(wxMouseEvent& event) {
    event.Skip();
    if (feedback.isRunning()) endDrag(true);
}

void PanelCommands::onCaptureLost(wxMouseCaptureLostEvent&) {
    // Losing the capture, for instance to another window, ends the drag without moving anything.
    if (feedback.isRunning()) endDrag(false);
}

void PanelCommands::endDrag(bool drop) {
    // The cleanup runs before any check, so a detached or moduleless panel still releases the
    // pointer and hides the overlay.
    feedback.stop();
    draggedImage = qwxBitmap();
    if (panel.HasCapture()) panel.ReleaseMouse();
    if (overlay) overlay->Hide();
    TMNGUI* mainPanel = column();
    if (mainPanel) mainPanel->Refresh(false);
    qwxModuleCore* module = panel.module();
    if (!drop || !module || panel.isDetached()) return;
    qwxGenericNative* engine = panel.engine();
    // The move needs the module's current index and only happens when it is 0 or more and
    // dropDestination gives a place.
    const int from = engine->indexOfModule(module);
    const std::optional<int> to = dropDestination(from, target, engine->getModuleCount());
    if (from >= 0 && to) engine->moveModule(from, *to);
}

void PanelCommands::showFaceMenu(const wxPoint& position) {
    std::unique_ptr<wxMenu> menu(wxXmlResource::Get()->LoadMenu("IDS_POPUP_ON_MODULE_FACE"));
    if (!menu) return;
    // Mode 1 checks the mono item and mode 2 the stereo item; items are only ever checked, never
    // cleared.
    const int mode = panel.module()->getChannelMode();
    const auto check = [&menu](const char* name, bool on) {
        wxMenuItem* item = menu->FindItem(xrcId(name));
        if (item && item->IsCheckable() && on) item->Check(true);
    };
    check("IDS_FORCE_MONO", mode == 1);
    check("IDS_FORCE_STEREO", mode == 2);
    // The choice is sent back through the panel as a menu event, so the same bound handlers run as
    // for any menu command.
    const std::optional<int> chosen = popupMenus().popUp(panel, *menu, position);
    if (!chosen) return;
    wxCommandEvent command(wxEVT_MENU, *chosen);
    command.SetEventObject(menu.get());
    panel.ProcessWindowEvent(command);
}

// Answers the dialog's result; callers treat -1 as nothing chosen.
int PanelCommands::chooseModule(bool replace) {
    qwxGenericNative* engine = panel.engine();
    chooseModuleDialog dialog(&panel, wxGetTranslation("Modules"), wxSize(-1, kChooserHeight));
    std::vector<moduleCoreEntry> registry = engine->copyModuleRegistry();
    bool splitterInChain = false;
    {
        // The chain is scanned under the engine lock so the count and the modules stay valid
        // together; the scan stops at the first splitter.
        LockGuard lock(engine->engineLock());
        for (int position = 0; position < engine->getModuleCount() && !splitterInChain; ++position)
            splitterInChain = engine->getModuleAt(position)->OnGetSplitterType() >= 1;
    }
    if (splitterInChain) {
        pbLog(LogLevel::Status, "Chain contains a splitter - remove that from GUI in Choose Module");
        // Only the local registry copy is pruned before it goes to the dialog.
        if (withholdSplitterMerge(registry)) pbLog(LogLevel::Status, "Found splitter in vCores. Removing it.");
    }
    qwxModuleCore* module = panel.module();
    // Replace opens the chooser on the shown module's category; anything else passes -1.
    const int category = replace && module ? engine->getModuleCategory(module->OnGetName()) : -1;
    dialog.buildCategoryButtons(category, engine->getModuleCategories(), std::move(registry));
    showOwnModal(dialog);
    return dialog.result;
}

void PanelCommands::onChainEdit(wxCommandEvent&, const char* editId, bool replace) {
    if (!panel.module() || panel.isDetached()) return;
    const ModalEditScope editing;
    const int index = chooseModule(replace);
    // Read again after the modal dialog: the panel may have been detached while it ran.
    qwxModuleCore* module = panel.module();
    auto* column = dynamic_cast<TMNGUI*>(panel.owner());
    if (index == -1 || !module || panel.isDetached() || !column) return;
    // Posted, not run here, so the column performs the edit after this handler has returned.
    column->GetEventHandler()->AddPendingEvent(chainEditEvent(editId, module, index));
}

void PanelCommands::onDeleteModule(wxCommandEvent&) {
    qwxModuleCore* module = panel.module();
    auto* column = dynamic_cast<TMNGUI*>(panel.owner());
    if (!module || panel.isDetached() || !column) return;
    column->GetEventHandler()->AddPendingEvent(chainEditEvent("IDS_DELETE_MODULE_BY_MODULECORE", module, 0));
}

// No module check: the header and the empty panels can also append a module to the chain.
void PanelCommands::onInsertModuleLast(wxCommandEvent&) {
    const ModalEditScope editing;
    const int index = chooseModule(false);
    if (index != -1) panel.engine()->insertModuleLast(index);
}

void PanelCommands::onSavePreset(wxCommandEvent&) {
    TRACE_SCOPE("qwxModulePanel::OnSavePreset");
    qwxModuleCore* module = panel.module();
    if (!module || panel.isDetached()) return;
    const ModalEditScope editing;
    // The block is built before the dialog, so the file holds the values at the time of the
    // command.
    const std::vector<std::uint8_t> block = module->buildPresetBlock();
    const std::string folder = modulePresetFolder();
    // Created first so the dialog can open in the folder.
    makeModulePresetFolder(folder);
    FileRequest request;
    request.message = "Save module parameters";
    request.folder = folder;
    request.wildcard = presetWildcard(*module);
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    const std::optional<std::string> path = chooser().chooseFile(request);
    if (!path) return;
    TRACE_SCOPE("Saving...");
    // Success returns quietly; a failed write is logged and reported.
    if (writeModulePresetFile(*path, block)) return;
    pbLog(LogLevel::Error, "Could not save module parameters to %s", path->c_str());
    qwxMessage(msg::kOk | msg::kIconError, "Could not save file.");
}

void PanelCommands::onLoadPreset(wxCommandEvent&) {
    TRACE_SCOPE("qwxModulePanel::OnLoadPreset");
    qwxModuleCore* module = panel.module();
    if (!module || panel.isDetached()) return;
    const ModalEditScope editing;
    FileRequest request;
    request.message = "Load module parameters";
    request.folder = modulePresetFolder();
    request.wildcard = presetWildcard(*module);
    request.style = wxFD_OPEN;
    if (const std::optional<std::string> path = chooser().chooseFile(request)) {
        TRACE_SCOPE("Loading...");
        // The expected size lets the reader reject a file of another length.
        const std::size_t expected = static_cast<std::size_t>(module->getPresetBlockSize());
        const ModulePresetRead read = readModulePresetFile(*path, expected);
        if (read.outcome == ModulePresetRead::Outcome::read) {
            // Unprepare, apply and prepare all happen under the engine lock, so a lock holder
            // never sees a half-applied preset.
            LockGuard lock(module->engineLock());
            module->unprepare();
            module->applyPresetBlock(read.block.data(), static_cast<int>(read.block.size()));
            module->prepare();
        } else if (read.outcome == ModulePresetRead::Outcome::wrongLength) {
            pbLog(LogLevel::Warning, "File length is %d, should be %d", static_cast<int>(read.fileLength),
                  static_cast<int>(expected));
            qwxMessage(msg::kOk, "Could not open file:\n%s\n\nParameter file format may have changed.", path->c_str());
        }
    }
    // Runs also after a cancel or a failed read.
    reflectAfterPresetChange();
}

void PanelCommands::onResetPreset(wxCommandEvent&) {
    TRACE_SCOPE("qwxModulePanel::OnResetPreset");
    qwxModuleCore* module = panel.module();
    if (!module || panel.isDetached()) return;
    {
        LockGuard lock(module->engineLock());
        module->unprepare();
        // The enable switch is turned on before OnSetPreset runs without data.
        module->setSwitchParameter(qwxModulePanel::kEnableSwitchId, true);
        module->OnSetPreset(nullptr, 0);
        module->prepare();
    }
    reflectAfterPresetChange();
}

void PanelCommands::reflectAfterPresetChange() {
    // A detached panel's module may already be gone, so it is not read.
    if (!panel.isDetached()) panel.reflectGUI(true);
}

void PanelCommands::onTweakButton(wxCommandEvent&) {
    // Only the button's switch to on opens the dialog; switching it off opens nothing.
    if (panel.tweakButton() && panel.tweakButton()->state()) showTweakDialog();
}

void PanelCommands::onTweakMenu(wxCommandEvent&) {
    qwxPushButton* button = panel.tweakButton();
    // The menu path shows the button pressed while the dialog runs and releases it afterwards.
    if (button) button->setState(true, false);
    showTweakDialog();
    // The button is left alone when the panel was detached during the dialog.
    if (button && !panel.isDetached()) button->setState(false, false);
}

void PanelCommands::showTweakDialog() {
    qwxGenericNative* engine = panel.engine();
    // The dialog opens only when the engine's OnReservedFlagB answers true.
    if (engine->OnReservedFlagB()) engine->OnShowTweakDialog(&panel);
}

int PanelCommands::moduleIndexForMidi() const {
    qwxModuleCore* module = panel.module();
    return module ? panel.engine()->indexOfModule(module) : kChainHeaderModule;
}

// Makes the control fire its change so the panel's setter records the parameter id. Forgetting the
// last id first means -1 afterwards shows that the control writes no parameter.
int PanelCommands::controlParameter(wxCommandEvent& event) {
    auto* control = dynamic_cast<qwxControl*>(event.GetEventObject());
    if (!control) return -1;
    panel.forgetLastParameter();
    control->fireChangeEvent();
    const int parameter = panel.lastParameterId();
    if (parameter == -1) qwxMessage(msg::kOk, "This control cannot be mapped to a midi event.");
    return parameter;
}

void PanelCommands::onMidiLearn(wxCommandEvent& event) {
    if (panel.isDetached()) return;
    const int parameter = controlParameter(event);
    if (parameter == -1) return;
    // A panel without a module passes kChainHeaderModule as its index.
    panel.engine()->showMidiMapDialog(static_cast<wxWindow*>(&panel), moduleIndexForMidi(), parameter);
}

void PanelCommands::onMidiClear(wxCommandEvent& event) {
    if (panel.isDetached()) return;
    const int parameter = controlParameter(event);
    if (parameter == -1) return;
    // Passes -1 for both mapping values of this module and parameter.
    panel.engine()->setMidiMapping(moduleIndexForMidi(), parameter, -1, -1);
}

}  // namespace tmn
