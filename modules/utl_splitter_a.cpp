/*
 * Holds pan A, pan B, mix and an invert switch for B as a raw preset block. It pushes them to the
 * engine's parameters when prepared and builds its panel through the panel factory. OnProcess
 * leaves the audio buffers untouched.
 */
#include "modules/utl_splitter_a.h"

#include <algorithm>
#include <cstring>

#include "engine/panel_factory.h"
#include "engine/trace_log.h"

utl_splitter_a::utl_splitter_a(qwxGenericNative* engine) : qwxModuleCore(engine) {
    // Zeroing first leaves no stray bytes in the block before the defaults are written.
    std::memset(&presetData, 0, sizeof presetData);
    OnSetPreset(nullptr, 0);
}

void utl_splitter_a::OnPrepare() {
    TRACE_SCOPE("utl_splitter_a::OnPrepare");
    // Re-applies the stored values so that the parameters match the preset block.
    setParameter(kPanAId, presetData.panA);
    setParameter(kPanBId, presetData.panB);
    setParameter(kMixId, presetData.mix);
    setSwitchParameter(kInvertBId, presetData.invertB == kSwitchOn);
}

ModulePanel* utl_splitter_a::OnCreateGUI(MainPanel* owner, PanelPosition position) {
    return PanelFactory::instance().create(OnGetName(), this, owner, position);
}

void utl_splitter_a::OnProcess(float**, int, int) noexcept {}

// A stored block longer than ours is cut to our size; a negative size copies nothing.
void utl_splitter_a::OnSetPreset(const void* data, int size) {
    // A null block resets to the defaults: all three positions at 50 and invert off.
    if (!data) {
        presetData.mix = 50.0f;
        presetData.panA = 50.0f;
        presetData.panB = 50.0f;
        presetData.invertB = 0;
        return;
    }
    const std::size_t bytes = std::min<std::size_t>(std::max(size, 0), sizeof presetData);
    // A block shorter than ours overwrites only its own bytes; the rest keep their previous
    // values.
    std::memcpy(&presetData, data, bytes);
}

int utl_splitter_a::OnGetPresetSize() { return static_cast<int>(sizeof presetData); }

std::vector<std::uint8_t> utl_splitter_a::OnGetPreset() {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&presetData);
    // Returns a byte copy of the whole block, the same size that OnGetPresetSize reports.
    return {bytes, bytes + sizeof presetData};
}

std::string utl_splitter_a::OnGetName() { return "utl_splitter_a"; }

int utl_splitter_a::OnGetSplitterType() { return 1; }
