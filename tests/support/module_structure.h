#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/module/module_core.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

// Structural properties of an amplifier-family module, made by its registry name: two settings of the same module
// are compared after a warm-up, so that no frozen sample value is needed. Test thread only.
namespace tmn::test {

struct ModuleSetting {
    int id;
    float value;  // a switch is on for any value but 0
    bool isSwitch = false;
};

// Edits the block in place before the module is prepared (a tweak dialog's edit).
using ModuleEdit = std::function<void(qwxModuleCore&)>;

// A module made through its registry creator, given its settings and edit and placed in a test engine at 44.1 kHz.
class ModuleUnderTest {
public:
    static constexpr float kRate = 44100.0f;
    static constexpr int kBlock = 256;
    static constexpr float kWarmUpSeconds = 0.5f;

    ModuleUnderTest(const std::string& name, const std::vector<ModuleSetting>& settings, const ModuleEdit& edit = {}) {
        module = moduleCreatorFor(name.c_str())(&engine);
        for (const ModuleSetting& s : settings) {
            if (s.isSwitch) {
                module->setSwitchParameter(s.id, s.value != 0.0f);
            } else {
                module->setParameter(s.id, s.value);
            }
        }
        if (edit) {
            edit(*module);
        }
        engine.insertModule(module);
    }
    std::vector<float> render(const std::vector<float>& x) { return renderModuleMono(*module, x, kBlock); }
    void warmUp(float seconds) { render(std::vector<float>(static_cast<int>(seconds * kRate), 0.0f)); }
    // Output for a tone after a warm-up, without the tone's first quarter second.
    std::vector<float> steadyTone(float hz, float amplitude, float warmUpSeconds = kWarmUpSeconds) {
        warmUp(warmUpSeconds);
        const std::vector<float> out = render(sine(hz, kRate, static_cast<int>(kRate), amplitude));
        return {out.begin() + static_cast<int>(kRate / 4), out.end()};
    }
    double toneMagnitude(float hz, float amplitude, float warmUpSeconds = kWarmUpSeconds) {
        return measureTone(steadyTone(hz, amplitude, warmUpSeconds), hz, kRate).magnitude;
    }
    double thd(float hz, float amplitude, float warmUpSeconds = kWarmUpSeconds) {
        return totalHarmonicDistortion(steadyTone(hz, amplitude, warmUpSeconds), hz, kRate, 8);
    }

    TestEngine engine;
    qwxModuleCore* module = nullptr;  // owned by the engine
};

inline std::vector<ModuleSetting> withSetting(std::vector<ModuleSetting> settings, ModuleSetting extra) {
    settings.push_back(extra);
    return settings;
}

// dB change at a frequency when one knob moves from 0 to 10, with small signals.
inline double knobSwingDb(const std::string& name, const std::vector<ModuleSetting>& base, int id, float hz,
                          float warmUpSeconds = ModuleUnderTest::kWarmUpSeconds) {
    const double low = ModuleUnderTest(name, withSetting(base, {id, 0.0f})).toneMagnitude(hz, 1e-3f, warmUpSeconds);
    const double high = ModuleUnderTest(name, withSetting(base, {id, 10.0f})).toneMagnitude(hz, 1e-3f, warmUpSeconds);
    return 20.0 * std::log10(high / low);
}

}  // namespace tmn::test
