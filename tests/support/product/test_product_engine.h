#pragma once

#include <bitset>
#include <memory>
#include <vector>

#include "modules/product/module_catalogue.h"
#include "modules/product/tmn_native.h"
#include "tests/support/test_modules.h"

namespace tmn::test {

// A pass-through module that answers kIds continuous ids (from the parameter table's continuous rows, lowest first)
// besides the base's enable switch.
class WideMappingModule : public RecordingModule {
public:
    static constexpr int kIds = 50;
    explicit WideMappingModule(tmn::ModuleHost* engine);
    bool OnGetParameter(int id, float* value, int* intValue, bool* switchValue) override;
    bool OnSetParameter(int id, float value, int intValue, bool switchValue) override;
    std::string OnGetName() override;

private:
    std::bitset<kParameterTableSize> answered;  // the ids answered
};

// The product engine with its registry and categories loaded, plus test rows after the catalogue's rows.
class TestProductEngine : public TMNNative {
public:
    // Registry rows of the test modules.
    static constexpr int kStereoRow = kModuleCount;           // StereoPassThrough
    static constexpr int kMonoRow = kModuleCount + 1;         // MonoPassThrough
    static constexpr int kGainRow = kModuleCount + 2;         // GainModule (id 0)
    static constexpr int kSwitchIntRow = kModuleCount + 3;    // SwitchAndIntModule (ids 19 and 14)
    static constexpr int kPresetBlockRow = kModuleCount + 4;  // PresetBlockModule
    static constexpr int kWideRow = kModuleCount + 5;         // WideMappingModule (50 continuous ids)
    static constexpr int kNullRow = kModuleCount + 6;         // a creator that fails
    // Product rows of the splitter modules.
    static constexpr int kSplitterARow = 50;
    static constexpr int kSplitterBRow = 51;
    static constexpr int kMergeRow = 52;

    // Built as the factory builds an engine (categories, registry, OnInitialize), without touching the process-wide
    // folders or theEngine.
    static std::unique_ptr<TestProductEngine> make();

    void LoadModuleCoreList() override;

    // Test-only: puts a module straight into the chain at a position with its map entries, as a stored chunk may
    // (a merge before its markers). Prepares it. GUI thread.
    void placeModule(qwxModuleCore* module, int position);
    std::vector<qwxModuleCore*> chainModules() const;
};

}  // namespace tmn::test
