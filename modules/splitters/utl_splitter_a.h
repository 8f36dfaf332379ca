#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/module/module_core.h"
#include "modules/family/preset_layout.h"

// The 80-byte preset-data block shared by the three splitter modules; only the merger reads it.
struct SplitterPresetData {
    float mix;             // blend between the branches in per cent: 0 only A, 100 only B (id 141)
    float panA;            // pan of branch A, 0..100, 50 centre (id 230)
    float panB;            // pan of branch B, 0..100 (id 231)
    int32_t invertB;       // phase inversion of branch B: 2006 on, 0 off (id 19)
    uint8_t reserved[64];  // written as zero, not read
};
static_assert(std::is_standard_layout_v<SplitterPresetData>);
static_assert(sizeof(SplitterPresetData) == 80);
static_assert(offsetof(SplitterPresetData, mix) == 0);
static_assert(offsetof(SplitterPresetData, panA) == 4);
static_assert(offsetof(SplitterPresetData, panB) == 8);
static_assert(offsetof(SplitterPresetData, invertB) == 12);
static_assert(offsetof(SplitterPresetData, reserved) == 16);

// Marks the start of splitter branch A; the engine's chain walk does the routing.
class utl_splitter_a : public qwxModuleCore, public tmn::PresetLayoutOwner {
public:
    static constexpr int kMixId = 141;
    static constexpr int kPanAId = 230;
    static constexpr int kPanBId = 231;
    static constexpr int kInvertBId = 19;

    explicit utl_splitter_a(tmn::ModuleHost* host);

    void OnPrepare() override;
    ModulePanel* OnCreateGUI(MainPanel* owner, PanelPosition position) override;
    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    void OnSetPreset(const void* data, int size) override;
    int OnGetPresetSize() override;
    std::vector<std::uint8_t> OnGetPreset() override;
    std::string OnGetName() override;
    int OnGetSplitterType() override;

    tmn::PresetLayout presetLayout() const override;

protected:
    SplitterPresetData presetData;  // the stored settings
};
