/*
 * Builds one power amplifier by name through the catalogue's creator, alone in its own TestEngine
 * at the given rate, and applies parameter settings and then a record edit before insertion into
 * the engine prepares it. Rendering is mono in fixed 256-sample blocks. steadyTone warms the
 * module with silence and trims the start of its output so that measurements see a settled signal.
 */
#include "tests/modules/power_amps/power_amp_fixture.h"

#include "modules/product/module_catalogue.h"

namespace tmn::test {

PowerAmp::PowerAmp(const char* name, std::initializer_list<Setting> settings, const BlockEdit& edit, float rate)
    : rate(rate) {
    engine.setSampleRate(rate);
    module = dynamic_cast<LayoutModule*>(moduleCreatorFor(name)(&engine));
    for (const Setting& s : settings) {
        module->setParameter(s.id, s.value);
    }
    if (edit) {
        edit(*module);
    }
    // The edit has already run, so the preparation done on insertion sees the edited record.
    engine.insertModule(module);
}

void PowerAmp::prepare() { prepareAt(engine, *module, rate); }

std::vector<float> PowerAmp::render(const std::vector<float>& x) { return renderModuleMono(*module, x, kBlock); }

void PowerAmp::warmUp(float seconds) { render(std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.0f)); }

std::vector<float> PowerAmp::steadyTone(float hz, float amplitude) {
    warmUp();
    const std::vector<float> out = render(sine(hz, rate, static_cast<int>(rate), amplitude));
    // Drops the first rate / 4 samples: at 44100 Hz, 11025 of 44100, leaving 33075.
    return {out.begin() + static_cast<int>(rate / 4.0f), out.end()};
}

}  // namespace tmn::test
