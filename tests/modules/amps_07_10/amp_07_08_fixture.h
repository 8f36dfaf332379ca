#pragma once

#include <cstdint>
#include <vector>

#include "modules/family/layout_module.h"
#include "tests/support/module_structure.h"
#include "tests/support/render_measure.h"

// Helpers of the amp_07 and amp_08 tests: a module made through its registry creator and prepared (ModuleUnderTest),
// reached as its class, re-prepared after an edit, and compared by whole renders. Test thread only.
namespace tmn::test {

template <class Module>
Module& moduleOf(ModuleUnderTest& m) {
    return dynamic_cast<Module&>(*m.module);
}

inline LayoutModule& layoutOf(ModuleUnderTest& m) { return dynamic_cast<LayoutModule&>(*m.module); }

inline void reprepare(ModuleUnderTest& m) { prepareAt(m.engine, *m.module, ModuleUnderTest::kRate); }

inline bool finite(const std::vector<float>& x) {
    for (float v : x) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// A second and a half of a 130 Hz tone and a little noise, loud enough to reach every stage.
inline std::vector<float> probeSignal(float amplitude = 0.1f) {
    std::vector<float> x = sine(130.0f, ModuleUnderTest::kRate, 66150, amplitude);
    const std::vector<float> hiss = noise(7u, static_cast<int>(x.size()), 0.1f * amplitude);
    for (std::size_t n = 0; n < x.size(); ++n) {
        x[n] += hiss[n];
    }
    return x;
}

// Renders the probe after a warm-up past the supply's recovery from preparation.
inline std::vector<float> warmRender(ModuleUnderTest& m, float amplitude = 0.1f) {
    m.warmUp(1.0f);
    return m.render(probeSignal(amplitude));
}

// The stored block as a preset reader gets it.
inline std::vector<std::uint8_t> storedBlock(ModuleUnderTest& m) { return m.module->OnGetPreset(); }

}  // namespace tmn::test
