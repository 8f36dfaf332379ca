#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/generic_native.h"
#include "engine/module/module_core.h"
#include "tests/support/headless_engine.h"

namespace tmn::fuzz {

// The smallest engine: no GUI, no registry.
class FuzzEngine : public test::HeadlessEngine {
public:
    FuzzEngine() : HeadlessEngine("TL2a") {}
};

// A module with a 24-byte preset block that traps when it is handed more bytes than it holds.
class FuzzBlockModule : public qwxModuleCore {
public:
    static constexpr int kPresetBytes = 24;
    explicit FuzzBlockModule(tmn::ModuleHost* engine) : qwxModuleCore(engine) {}
    ModulePanel* OnCreateGUI(MainPanel*, PanelPosition) override { return nullptr; }
    void OnProcess(float**, int, int) noexcept override {}
    void OnSetPreset(const void* data, int size) override {
        if (!data) {
            std::memset(block, 0, sizeof block);
            return;
        }
        if (size < 0 || size > kPresetBytes) __builtin_trap();
        std::memcpy(block, data, static_cast<std::size_t>(size));
    }
    bool OnAcceptsOlderPresets() override { return true; }
    int OnGetPresetSize() override { return kPresetBytes; }
    std::vector<std::uint8_t> OnGetPreset() override { return {block, block + kPresetBytes}; }
    std::string OnGetName() override { return "fuzz_block"; }

private:
    std::uint8_t block[kPresetBytes] = {};  // the preset data
};

}  // namespace tmn::fuzz
