#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/generic_native.h"
#include "engine/module/module_core.h"

namespace tmn::test {

// An engine with no GUI and no registry, for tests, benchmarks and fuzz targets. Deletes the modules left in its
// chain.
class HeadlessEngine : public qwxGenericNative {
public:
    explicit HeadlessEngine(std::string uniqueId = "TEST") : uniqueId(std::move(uniqueId)) {}
    // With this bridge instead of one from the process-wide factory.
    explicit HeadlessEngine(std::unique_ptr<EngineGuiBridge> bridge)
        : qwxGenericNative(std::move(bridge)), uniqueId("TEST") {}
    ~HeadlessEngine() override {
        for (qwxModuleCore* module : editableChain()) delete module;
    }

    MainPanel* OnCreateGUI(GuiParent) override { return nullptr; }
    void OnDestroyGUI() override {}
    void OnGetEditorSize(int& width, int& height) override { width = height = 0; }
    void OnRefreshGUI() override {}
    int OnGetChannelCount() override { return 2; }
    std::string OnGetUniqueId() override { return uniqueId; }
    void LoadModuleCoreCategories() override {}
    void LoadModuleCoreList() override {}

private:
    std::string uniqueId;  // the four-character id the engine reports
};

}  // namespace tmn::test
