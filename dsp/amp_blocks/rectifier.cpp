/*
 * Fills power-supply records from a fixed table of six templates and turns a record into the
 * charge and drain rates, the smoothing corner and the cleared filters and per-channel state that
 * the owning module's sag step reads. applyTemplate only writes the record. prepare reads it and
 * repairs a bad capacitor in place; the rates depend on both sample rate and record, so it must
 * run again after either changes.
 */
#include "dsp/amp_blocks/rectifier.h"

#include <algorithm>
#include <cmath>

namespace {

struct SupplyTemplate {
    std::string_view name;
    float drain;
    float charge;
};

constexpr SupplyTemplate kTemplates[qwxRectifier::kTemplateCount] = {
    {"No rectifier", 0.0f, 1.0f},      {"Tube sagging", 0.05f, 0.0001f}, {"Tube stiff", 0.02f, 0.0001f},
    {"Diode sagging", 0.08f, 0.0004f}, {"Diode stiff", 0.04f, 0.0004f},  {"Transparent", 0.001f, 0.0004f},
};

constexpr float kDefaultCapacitor = 15.0f;
constexpr float kMainFilterHz = 15.0f;

// 2 pi x the 10 kohm resistor of the supply nodes.
constexpr double kTwoPiTenKiloOhm = 62831.85;

}  // namespace

void qwxRectifier::applyTemplate(PowerSupplySettings* settings, int templateNumber) {
    settings->templateNumber = templateNumber;
    settings->switchWord = 0;
    settings->capacitor = kDefaultCapacitor;
    // An out-of-range number still sets the number, switch and capacitor, but leaves drain and
    // charge as they were.
    if (templateNumber >= 0 && templateNumber < kTemplateCount) {
        settings->drain = kTemplates[templateNumber].drain;
        settings->charge = kTemplates[templateNumber].charge;
    }
}

std::string_view qwxRectifier::templateName(int templateNumber) noexcept {
    if (templateNumber < 0 || templateNumber >= kTemplateCount) {
        return {};
    }
    return kTemplates[templateNumber].name;
}

void qwxRectifier::prepare(float sampleRate, PowerSupplySettings* settings) {
    // The negated comparison also catches NaN; for example a capacitor of 0.5 becomes 15 in the
    // record itself.
    if (!(settings->capacitor >= 1.0f) || !std::isfinite(settings->capacitor)) {
        settings->capacitor = kDefaultCapacitor;
    }

    float drainCoefficient = settings->drain;
    float chargeCoefficient = settings->charge;
    // Example: charge 0.0001 at 88200 Hz gives 0.00005 per sample, and a drain of 0.05 then gives
    // 2.5e-6.
    charge = chargeCoefficient * 44100.0f / sampleRate;
    drain = drainCoefficient * charge;
    if (!std::isfinite(charge) || !std::isfinite(drain)) {
        drainCoefficient = kTemplates[0].drain;
        chargeCoefficient = kTemplates[0].charge;
        charge = chargeCoefficient * 44100.0f / sampleRate;
        drain = drainCoefficient * charge;
    }

    // Corner = 1 / (2 pi x 10 kohm x C): 15 uF gives about 1.06 Hz.
    const double farads = std::max(static_cast<double>(settings->capacitor) * 1e-6, 1e-12);
    corner = static_cast<float>(1.0 / (farads * kTwoPiTenKiloOhm));

    currentFilter.clearState();
    currentFilter.setType(qwxGenfilter::kLowPass);
    currentFilter.setFrequency(kMainFilterHz);

    std::fill(std::begin(supplyValue), std::end(supplyValue), 0.0f);
    for (auto& node : nodes) {
        std::fill(std::begin(node), std::end(node), 0.0f);
    }

    for (qwxGenfilter& filter : smoothing) {
        filter.setLowPass(sampleRate, corner, 0.5f);
        filter.clearState();
    }
}
