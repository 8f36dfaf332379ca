// Bytes in as the preset data of every module class: each module takes them, is prepared and processes one block.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/generic_native.h"
#include "engine/module_core.h"
#include "tests/modules/contract/contract_rows.h"

namespace {

// An engine with no GUI and no registry; the modules are made and owned by the caller.
class HeadlessEngine : public qwxGenericNative {
public:
    MainPanel* OnCreateGUI(GuiParent) override { return nullptr; }
    void OnDestroyGUI() override {}
    void OnGetEditorSize(int& width, int& height) override { width = height = 0; }
    void OnRefreshGUI() override {}
    int OnGetChannelCount() override { return 2; }
    std::string OnGetUniqueId() override { return "FUZZ"; }
    void LoadModuleCoreCategories() override {}
    void LoadModuleCoreList() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<tmn::test::ContractRow> rows = tmn::test::contractRows();
    static HeadlessEngine engine;
    // An exactly sized copy, so that a read past the input is caught (one byte that is never read when empty).
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size > 0 ? size : 1]);
    if (size > 0) {
        std::memcpy(bytes.get(), data, size);
    }
    const int length = static_cast<int>(size);
    for (const tmn::test::ContractRow& row : rows) {
        std::unique_ptr<qwxModuleCore> module(row.create(&engine));
        module->OnSetPreset(bytes.get(), length);
        module->prepare();
        std::vector<float> left(64, 0.25f), right(64, -0.25f);
        float* channels[2] = {left.data(), right.data()};
        module->OnProcess(channels, 64, 2);
        module->unprepare();
    }
    return 0;
}
