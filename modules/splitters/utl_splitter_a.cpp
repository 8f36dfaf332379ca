/*
 * Keeps the four splitter settings in the 80-byte SplitterPresetData block and leaves the audio
 * untouched. The layout table ties each field to its parameter id and coded default. The
 * constructor fills the block from those defaults, OnSetPreset overlays a stored block, OnPrepare
 * pushes the current values to the host, and OnGetPreset copies the raw bytes back out. The
 * branch-B and merge modules reuse all of this.
 */
#include "modules/splitters/utl_splitter_a.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/bridge/panel_factory.h"
#include "engine/log/trace_log.h"

namespace {

using UtlSplitterAData = SplitterPresetData;

// These defaults are what a null preset produces: 50 for the three knobs and off for the
// inversion.
constexpr std::array<tmn::LayoutField, 4> kUtlSplitterALayout{
    tmn::floatField(TMN_FIELD(UtlSplitterAData, mix), utl_splitter_a::kMixId, 50.0f),
    tmn::floatField(TMN_FIELD(UtlSplitterAData, panA), utl_splitter_a::kPanAId, 50.0f),
    tmn::floatField(TMN_FIELD(UtlSplitterAData, panB), utl_splitter_a::kPanBId, 50.0f),
    tmn::switchField(TMN_FIELD(UtlSplitterAData, invertB), utl_splitter_a::kInvertBId, false),
};
// Fails the build if the four fields do not fit inside the 80-byte block.
static_assert(tmn::fitsBlock(kUtlSplitterALayout, sizeof(UtlSplitterAData)));

}  // namespace

utl_splitter_a::utl_splitter_a(tmn::ModuleHost* host) : qwxModuleCore(host) {
    // Zeroing first means every byte, reserved ones included, is defined before the null-data
    // branch of OnSetPreset writes the coded defaults.
    std::memset(&presetData, 0, sizeof presetData);
    OnSetPreset(nullptr, 0);
}

void utl_splitter_a::OnPrepare() {
    TRACE_SCOPE("utl_splitter_a::OnPrepare");
    // Hands each stored value to the host, so the host's parameters match the block that was just
    // loaded or defaulted.
    setParameter(kPanAId, presetData.panA);
    setParameter(kPanBId, presetData.panB);
    setParameter(kMixId, presetData.mix);
    setSwitchParameter(kInvertBId, presetData.invertB == tmn::kSwitchOn);
}

ModulePanel* utl_splitter_a::OnCreateGUI(MainPanel* owner, PanelPosition position) {
    return PanelFactory::instance().create(OnGetName(), this, owner, position);
}

// The audio passes through unchanged; the module only marks a branch point.
void utl_splitter_a::OnProcess(float**, int, int) noexcept {}

// A stored block longer than ours is cut to our size; a negative size copies nothing; a non-finite value takes
// its default.
void utl_splitter_a::OnSetPreset(const void* data, int size) {
    std::span<std::uint8_t> block(reinterpret_cast<std::uint8_t*>(&presetData), sizeof presetData);
    if (!data) {
        tmn::writeCodedDefaults(kUtlSplitterALayout, block);
        return;
    }
    const tmn::ModuleHost& owner = getHost();
    // OnGetName is virtual, so after construction a stored block is applied under the derived
    // module's name.
    tmn::applyStoredBlock(
        OnGetName(), kUtlSplitterALayout,
        [&owner](int id) -> const mappableParameter& { return owner.parameterRow(id); }, block,
        tmn::makeDefaultImage(kUtlSplitterALayout, sizeof presetData), data, size);
}

tmn::PresetLayout utl_splitter_a::presetLayout() const { return kUtlSplitterALayout; }

int utl_splitter_a::OnGetPresetSize() { return static_cast<int>(sizeof presetData); }

// The bytes are copied exactly as laid out in the struct, reserved bytes included, so the size
// always equals OnGetPresetSize.
std::vector<std::uint8_t> utl_splitter_a::OnGetPreset() {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&presetData);
    return {bytes, bytes + sizeof presetData};
}

std::string utl_splitter_a::OnGetName() { return "utl_splitter_a"; }

int utl_splitter_a::OnGetSplitterType() { return 1; }
