#pragma once

#include <memory>

#include "engine/generic_native.h"

// The product's engine: the module registry with its creators, the categories, the parameter table, the product
// strings and the main-panel and tweak-dialog hooks (through the engine's GUI bridge). Hosts obtain it from
// createNative. The GUI operations run on the GUI thread.
class TMNNative : public qwxGenericNative {
public:
    // The bridge as qwxGenericNative takes it: from the process-wide factory, or the one given.
    TMNNative();
    explicit TMNNative(std::unique_ptr<EngineGuiBridge> bridge);
    ~TMNNative() override;

    void OnInitialize() override;
    MainPanel* OnCreateGUI(GuiParent parent) override;
    void OnDestroyGUI() override;
    void OnGetEditorSize(int& width, int& height) override;
    void OnRefreshGUI() override;
    int OnGetChannelCount() override;
    std::string OnGetProductString() override;
    void OnBankChanged() override;
    void OnProgramChanged() override;
    bool OnReservedFlagA() override;
    std::string OnGetUniqueId() override;
    void LoadModuleCoreCategories() override;
    void LoadModuleCoreList() override;
    bool OnReservedFlagB() override;
    bool OnShowTweakDialog(ModulePanel* panel) override;

    // Writes the 512 rows of the mappable parameter table; the constructor's last step.
    void fillParameterTable();
};
