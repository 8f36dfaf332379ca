#pragma once

#include <array>
#include <string_view>

#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/foundation/genfilter.h"

// The power-supply model of a complete amplifier or power amplifier: the rates at which the supply recovers and
// collapses, the filter that measures the current drawn, the smoothing filters of the supply nodes and the
// per-channel supply state. The owning module runs the sag step itself with these fields on the audio thread;
// applyTemplate and prepare run on the GUI thread under the engine lock.
class qwxRectifier {
public:
    static constexpr int kTemplateCount = 6;
    static constexpr int kNodeCount = 3;
    static constexpr int kSmoothingFilterCount = 4;

    // Writes the template number, switch 0, capacitor 15 and, for templates 0-5, drain and charge.
    static void applyTemplate(PowerSupplySettings* settings, int templateNumber);
    // Name of template 0-5 as the power-supply dialog lists it; empty for any other number.
    static std::string_view templateName(int templateNumber) noexcept;

    void prepare(float sampleRate, PowerSupplySettings* settings);

    float chargeRate() const noexcept { return charge; }
    float drainRate() const noexcept { return drain; }
    // Corner of the smoothing filters, Hz.
    float smoothingCorner() const noexcept { return corner; }

    // The sag step's state and filters, read and written by the owning module on the audio thread.
    qwxGenfilter& mainFilter() noexcept { return currentFilter; }
    const qwxGenfilter& mainFilter() const noexcept { return currentFilter; }
    qwxGenfilter& smoothingFilter(int index) noexcept { return smoothing[index]; }
    const qwxGenfilter& smoothingFilter(int index) const noexcept { return smoothing[index]; }
    float& supply(int channel) noexcept { return supplyValue[channel]; }
    float supply(int channel) const noexcept { return supplyValue[channel]; }
    float& node(int channel, int index) noexcept { return nodes[index][channel]; }
    float node(int channel, int index) const noexcept { return nodes[index][channel]; }

private:
    float drain = 0.0f;                                         // drain rate
    float charge = 0.0f;                                        // charge rate per sample
    qwxGenfilter currentFilter;                                 // 15 Hz low pass measuring the output current
    float supplyValue[2]{};                                     // supply value s per channel, 0..1
    float nodes[kNodeCount][2]{};                               // supply nodes 1-3 per channel
    std::array<qwxGenfilter, kSmoothingFilterCount> smoothing;  // the supply nodes' RC filters
    float corner = 0.0f;                                        // smoothing corner, Hz
};
