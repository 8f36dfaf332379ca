#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "dsp/foundation/genfilter.h"
#include "modules/effects/equaliser_bands.h"
#include "modules/family/layout_module.h"
#include "platform/stored_switch.h"

namespace tmn {

// A parametric equaliser: Bands qwxGenfilter bands in series, each a biquad or its first-order section, switched on
// and off per band. FiltersPerBand is 2 for one filter per band and channel, 1 for one filter whose two channel states
// serve the channels. Data holds the arrays enabled, secondOrder and bands. Stereo by default. OnProcess runs on the
// audio thread, everything else on the GUI thread or in a mapped set, all under engineLock.
template <class Data, std::size_t Bands, std::size_t FiltersPerBand>
class ParametricEqualiser : public LayoutModule {
public:
    int OnGetDefaultChannels() override { return 2; }

    void OnProcess(float** channels, int frames, int channelCount) noexcept override {
        for (int c = 0; c < channelCount; ++c) {
            float* samples = channels[c];
            for (int i = 0; i < frames; ++i) {
                float v = samples[i];
                for (std::size_t k = 0; k < Bands; ++k) {
                    if (enabled[k]) {
                        v = equaliserBandStep(filterOf(k, c), c, v, secondOrder[k]);
                    }
                }
                samples[i] = v;
            }
        }
    }

    // Live state, read-only, for tests.
    const qwxGenfilter& bandFilter(int band, int channel) const noexcept {
        return filters[static_cast<std::size_t>(band)][FiltersPerBand == 2 ? static_cast<std::size_t>(channel) : 0];
    }
    bool bandEnabled(int band) const noexcept { return enabled[static_cast<std::size_t>(band)]; }
    bool bandSecondOrder(int band) const noexcept { return secondOrder[static_cast<std::size_t>(band)]; }

protected:
    ParametricEqualiser(tmn::ModuleHost* host, std::string registryName, PresetLayout layout)
        : LayoutModule(host, std::move(registryName), layout, {}, blockBytes(data), {}) {}

    void applyFloat(int id, float value) override {
        const EqualiserBandId band = findEqualiserBandId(id, static_cast<int>(Bands));
        if (band.band >= 0) {
            for (qwxGenfilter& filter : filters[static_cast<std::size_t>(band.band)]) {
                applyEqualiserBandValue(filter, band.role, value);
            }
        }
    }

    void applyInt(int id, std::int32_t value) override {
        const EqualiserBandId band = findEqualiserBandId(id, static_cast<int>(Bands));
        if (band.band >= 0 && band.role == &EqualiserBandIds::type) {
            for (qwxGenfilter& filter : filters[static_cast<std::size_t>(band.band)]) {
                filter.setType(value);
            }
        }
    }

    void applySwitch(int id, bool on) override {
        const EqualiserBandId band = findEqualiserBandId(id, static_cast<int>(Bands));
        if (band.band < 0) {
            return;
        }
        const auto k = static_cast<std::size_t>(band.band);
        if (band.role == &EqualiserBandIds::enable) {
            enabled[k] = on;
        } else if (band.role == &EqualiserBandIds::secondOrder) {
            secondOrder[k] = on;
        }
    }

    void prepareBlocks(float rate) override {
        for (std::size_t k = 0; k < Bands; ++k) {
            enabled[k] = data.enabled[k] == kSwitchOn;
            secondOrder[k] = data.secondOrder[k] == kSwitchOn;
            for (qwxGenfilter& filter : filters[k]) {
                prepareFilter(filter, data.bands[k], rate);
            }
        }
    }

    Data data{};  // the preset-data block

private:
    qwxGenfilter& filterOf(std::size_t band, int channel) noexcept {
        return filters[band][FiltersPerBand == 2 ? static_cast<std::size_t>(channel) : 0];
    }

    std::array<std::array<qwxGenfilter, FiltersPerBand>, Bands> filters;  // per band: per channel, or one shared
    std::array<bool, Bands> enabled{};                                    // working copy of the enable switches
    std::array<bool, Bands> secondOrder{};                                // working copy of the second-order switches
};

}  // namespace tmn
