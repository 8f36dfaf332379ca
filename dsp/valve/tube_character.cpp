// The character presets of the valve stage: an input equaliser and an output equaliser per preset.

#include "dsp/valve/tube.h"

namespace {

// One equaliser setting, copied field for field into a qwxGenfilter by applyCharacterFilter; the
// type code is passed on without any check.
struct CharacterFilter {
    int32_t type;  // filter type: 1 peaking, 3 high shelf, 4 low pass
    float frequency;
    float gainDb;
    float q;
};

struct CharacterPreset {
    CharacterFilter input;
    CharacterFilter output;
};

constexpr int32_t kPresetCount = 16;

// The array is indexed by the stored characterPreset word. Each entry sets the input filter and
// then the output filter. Entry 5, the default that writeGeneralDefaults stores, has 0 dB gain in
// both filters.
constexpr CharacterPreset kPresets[kPresetCount] = {
    {{1, 2300.0f, -4.0f, 0.3f}, {1, 2300.0f, 4.0f, 0.3f}},    {{3, 2500.0f, 3.0f, 0.2f}, {3, 2500.0f, -8.0f, 0.2f}},
    {{1, 4400.0f, -8.0f, 0.35f}, {1, 4400.0f, 12.0f, 0.35f}}, {{1, 620.0f, -6.0f, 0.3f}, {1, 620.0f, 6.0f, 0.3f}},
    {{1, 1430.0f, 0.0f, 0.3f}, {1, 1430.0f, -3.0f, 0.5f}},    {{1, 100.0f, 0.0f, 0.7f}, {1, 1000.0f, 0.0f, 0.7f}},
    {{1, 3400.0f, -8.0f, 0.35f}, {1, 3400.0f, 8.0f, 0.35f}},  {{1, 200.0f, 8.0f, 0.5f}, {1, 200.0f, -8.0f, 0.5f}},
    {{1, 300.0f, 8.0f, 0.5f}, {1, 300.0f, -4.0f, 0.25f}},     {{1, 400.0f, 8.0f, 0.5f}, {1, 600.0f, -4.0f, 0.35f}},
    {{1, 500.0f, 8.0f, 0.5f}, {1, 500.0f, -8.0f, 0.5f}},      {{1, 600.0f, 8.0f, 0.5f}, {1, 600.0f, -4.0f, 0.25f}},
    {{1, 700.0f, 8.0f, 0.5f}, {1, 1400.0f, -8.0f, 0.75f}},    {{3, 4000.0f, 18.0f, 0.5f}, {4, 4000.0f, 0.0f, 0.7f}},
    {{3, 2000.0f, 18.0f, 0.5f}, {4, 2000.0f, 0.0f, 0.7f}},    {{3, 1400.0f, 12.0f, 0.5f}, {4, 2900.0f, 0.0f, 1.0f}},
};

// Sets every field and a 0 dB level, so nothing from an earlier preset carries over into the
// filter.
void applyCharacterFilter(qwxGenfilter& filter, const CharacterFilter& setting) {
    filter.setType(setting.type);
    filter.setFrequency(setting.frequency);
    filter.setGainDb(setting.gainDb);
    filter.setQ(setting.q);
    filter.setLevelDb(0.0f);
}

}  // namespace

// The sample rates are updated even when the preset is out of range. In that case both filters
// keep their previous type, frequency, gain and Q.
void qwxTube::applyCharacter(int32_t preset, float sampleRate) {
    inputFilterA_.setSampleRate(sampleRate);
    outputCharacter_.setSampleRate(sampleRate);
    if (preset >= 0 && preset < kPresetCount) {
        applyCharacterFilter(inputFilterA_, kPresets[preset].input);
        applyCharacterFilter(outputCharacter_, kPresets[preset].output);
    }
    // Runs after inputFilterA_ is configured, so inputFilterB_ ends up identical to it. It is
    // copied even when no preset was applied.
    inputFilterB_.assign(inputFilterA_);
}
