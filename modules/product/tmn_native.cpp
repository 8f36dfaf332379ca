/*
 * Implements the product engine's hooks on qwxGenericNative. Construction fills the parameter
 * table. The registry is loaded from the catalogue, followed by any extra rows. The GUI hooks
 * forward to the engine's GUI bridge and act only while mainPanel is set, and both creating and
 * destroying the panel write mainPanel under engineLock.
 */
#include "modules/product/tmn_native.h"

#include <utility>

#include "engine/log/trace_log.h"
#include "modules/product/extra_module_rows.h"
#include "modules/product/module_catalogue.h"
#include "platform/locks.h"

// Delegates, so the bridge-taking constructor, and with it fillParameterTable, runs on both paths.
TMNNative::TMNNative() : TMNNative(makeGuiBridge()) {}

TMNNative::TMNNative(std::unique_ptr<EngineGuiBridge> bridge) : qwxGenericNative(std::move(bridge)) {
    TRACE_SCOPE("ctor TMNNative");
    fillParameterTable();
}

TMNNative::~TMNNative() {
    TRACE_SCOPE("dtor TMNNative");
    // The modules are deleted while the derived engine still exists, before qwxGenericNative's
    // destructor runs.
    deleteCurrentModules();
}

void TMNNative::OnInitialize() {}

// The main panel is built with the lock free and published under it (the audio thread reads the pointer).
MainPanel* TMNNative::OnCreateGUI(GuiParent parent) {
    TRACE_SCOPE("TMNNative::OnCreateGUI");
    MainPanel* built = getGuiBridge().createMainPanel(parent);
    LockGuard lock(engineLock());
    mainPanel = built;
    return mainPanel;
}

void TMNNative::OnDestroyGUI() {
    TRACE_SCOPE("TMNNative::OnDestroyGUI");
    LockGuard lock(engineLock());
    // A second call, or a call when no panel was built, returns without touching the bridge.
    if (!mainPanel) return;
    getGuiBridge().destroyMainPanel();
    mainPanel = nullptr;
}

void TMNNative::OnGetEditorSize(int& width, int& height) {
    // The width leaves room for the bridge's vertical scrollbar beside the 750-wide body: a
    // scrollbar width of 16 gives 766 by 512.
    width = getGuiBridge().verticalScrollbarWidth() + 750;
    height = 512;
}

void TMNNative::OnRefreshGUI() {
    TRACE_SCOPE("TMNNative::OnRefreshGUI");
    if (mainPanel) getGuiBridge().refreshMainPanel();
}

int TMNNative::OnGetChannelCount() { return 2; }
std::string TMNNative::OnGetProductString() { return "Tormalin Mk II"; }

void TMNNative::OnBankChanged() {
    if (mainPanel) getGuiBridge().refreshProgramLists();
}

void TMNNative::OnProgramChanged() {
    // The parameter map is checked before the panel is told of the new program and bank.
    verifyParamMap();
    if (mainPanel) getGuiBridge().selectProgramAndBank(getCurrentProgram(), getBankId());
}

bool TMNNative::OnReservedFlagA() { return true; }
std::string TMNNative::OnGetUniqueId() { return "TL2a"; }

void TMNNative::LoadModuleCoreCategories() {
    for (const tmn::ModuleCategoryRow& row : tmn::moduleCategories())
        addModuleCategory({row.id, row.name, row.buttonImage});
    pbLog(tmn::LogLevel::Verbose, "Loaded categories: %d", static_cast<int>(getModuleCategories().size()));
}

void TMNNative::LoadModuleCoreList() {
    // Catalogue rows go first, so a module's registry index equals its catalogue index and any
    // extra rows start at kModuleCount.
    for (const tmn::ModuleCatalogueRow& row : tmn::moduleCatalogue())
        addModuleRow({row.name, row.category, row.creator, row.available});
    for (const moduleCoreEntry& row : tmn::extraModuleRows()) addModuleRow(row);
    pbLog(tmn::LogLevel::Verbose, "Loaded module cores: %d", static_cast<int>(getModuleRegistry().size()));
}

bool TMNNative::OnReservedFlagB() { return true; }

// One tweak dialog at a time; a second request while one is shown does nothing.
bool TMNNative::OnShowTweakDialog(ModulePanel* panel) {
    if (tweakDialogOpen) return true;
    TRACE_SCOPE("tweakModuleDialog");
    tweakDialogOpen = true;
    getGuiBridge().showTweakDialog(panel, "Module Tweak GUI", 400, 300);
    // The flag covers only the showTweakDialog call. The result is true whether or not a dialog
    // was shown.
    tweakDialogOpen = false;
    return true;
}
