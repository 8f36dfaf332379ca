#pragma once

#include "engine/generic_native.h"

namespace tmn::test {

// An engine with trivial GUI slots and no registry, for tests. Owns the modules placed in its chain.
class TestEngine : public qwxGenericNative {
public:
    TestEngine() = default;
    ~TestEngine() override;

    MainPanel* OnCreateGUI(GuiParent parent) override;
    void OnDestroyGUI() override;
    void OnGetEditorSize(int& width, int& height) override;
    void OnRefreshGUI() override;
    int OnGetChannelCount() override;
    std::string OnGetUniqueId() override;
    void LoadModuleCoreCategories() override;
    void LoadModuleCoreList() override;

    // Stands in for the product's main panel (the engine then posts its level reflects). Not owned.
    void setMainPanel(MainPanel* panel);

    // Test-only chain editing, as an insert or a delete would do it: with the audio skipped and engineLock held,
    // the module gets its default channel mode and is prepared (insert), or unprepared and deleted (remove).
    // Any thread but the audio thread. A negative position means the end of the chain.
    void insertModule(qwxModuleCore* module, int position = -1);
    void removeModule(int position);
    int moduleCount() const;
    qwxModuleCore* moduleAt(int position) const;
};

}  // namespace tmn::test
