// The valve types: names, kinds and the defaults of their stored records.

#include <cstring>

#include "dsp/valve/tube.h"

namespace {

// The per-type constants. triode picks the class-dependent defaults and the configuration; the
// eight floats are copied into their words by loadTypeDefaults.
struct TubeTypeInfo {
    const char* name;
    bool triode;
    float mu, exponent, kg1, kp, kvb, rp, cgk, cgp;
};

// Indexed by TubeType value, so row order must follow the enum: row 0 is kTube6DJ8 and row 16 is
// kTube12AX7Sov.
constexpr TubeTypeInfo kTypes[tmn::kTubeTypeCount] = {
    {"6DJ8 Triode", true, 28.0f, 1.3f, 330.0f, 320.0f, 300.0f, 5.0f, 2.3e-12f, 2.4e-12f},
    {"12AX7 / ECC83 Triode (Syl)", true, 100.0f, 1.325f, 1613.1f, 774.41f, 322.5f, 62.5f, 2.3e-12f, 2.4e-12f},
    {"12AU7 Triode", true, 19.82f, 1.191f, 1044.6f, 89.34f, 514.8f, 7.0f, 2.1e-12f, 2.1e-12f},
    {"6550 Pentode", false, 7.9f, 1.35f, 890.0f, 60.0f, 24.0f, 1.5f, 1.5e-11f, 1.5e-12f},
    {"7025 Triode", true, 103.44f, 1.1245f, 1515.0f, 903.0f, 99.2f, 62.5f, 2.3e-12f, 2.4e-12f},
    {"12AT7 Triode", true, 67.49f, 1.234f, 419.1f, 213.96f, 300.0f, 12.0f, 2.3e-12f, 2.9e-12f},
    {"12AU7A Triode", true, 19.3f, 1.247f, 1263.8f, 112.98f, 300.0f, 7.0f, 2.3e-12f, 2.3e-12f},
    {"KT88 Pentode", false, 9.11f, 1.067f, 290.9f, 41.51f, 33.5f, 1.2f, 1.65e-11f, 1.9e-12f},
    {"EL84 Pentode", false, 19.21f, 1.35f, 570.0f, 50.17f, 46.6f, 3.0f, 6.5e-12f, 1.4e-12f},
    {"6L6GB Pentode", false, 8.77f, 1.265f, 1210.3f, 47.5f, 11.6f, 2.0f, 1.25e-11f, 1.6e-12f},
    {"6L6GC / 5881 Pentode", false, 9.32f, 1.019f, 518.0f, 48.57f, 24.2f, 2.0f, 1.15e-11f, 1.6e-12f},
    {"6J5 / 6C5 Triode", true, 20.9f, 1.108f, 1044.6f, 192.86f, 300.0f, 7.0f, 4.1e-12f, 4.1e-12f},
    {"KT66 Triode mode", true, 8.49f, 1.463f, 1585.3f, 69.37f, 540.4f, 2.0f, 8e-12f, 9e-12f},
    {"KT66 Pentode mode", false, 14.9f, 1.35f, 754.4f, 27.32f, 33.5f, 2.2f, 1.6e-11f, 2e-12f},
    {"6V6GT Pentode", false, 19.53f, 1.336f, 773.6f, 97.11f, 15.4f, 3.0f, 1.15e-11f, 1.6e-12f},
    {"EL34 Pentode", false, 11.0f, 1.336f, 773.6f, 97.11f, 15.4f, 1.7f, 1.15e-11f, 1.6e-12f},
    {"12AX7 / ECC83 Triode (Sov)", true, 100.0f, 1.4f, 1060.0f, 600.0f, 300.0f, 62.5f, 2.3e-12f, 2.4e-12f},
};

// Gives null for any number outside 0 to 16, which every caller here treats as an unknown type.
const TubeTypeInfo* findType(int32_t type) noexcept {
    return type >= 0 && type < tmn::kTubeTypeCount ? &kTypes[type] : nullptr;
}

// Writes every word except type, reserved and the eight per-type constants. Triodes get triode
// configuration, rk 1, ra 100 and rg 68. Pentodes get push-pull, rk 0, ra 1 and rg 2.
void writeGeneralDefaults(TubeParameters& p, bool triode) noexcept {
    p.outputHighPassHz = 15.0f;
    p.characterPreset = 5;
    p.fixedBias = 0.0f;
    p.sagFactor = 0.85f;
    p.supply = 250.0f;
    p.fixedBiasSwitch = 0;
    p.linearSwitch = 0;
    p.biasOffset = 0.0f;
    p.biasPoint = 0.5f;
    p.configuration = triode ? tmn::kTubeConfigTriode : tmn::kTubeConfigPushPull;
    p.screenSagLeak = 0.99f;
    p.screenSagRate = 0.02f;
    p.biasShiftAmount = 1.0f;
    p.cathodeFeedbackAmount = 1.0f;
    p.headroom = 1.0f;
    p.limitSoftness = triode ? 0.0f : 1.0f;
    p.rk = triode ? 1.0f : 0.0f;
    p.ck = 1.0f;
    // The pentode plate load is 4 x 0.25 = 1 kilohm. This lies inside the pentode span of 0.25 to
    // 40, and 100 lies inside the triode span of 20 to 500.
    p.ra = triode ? 100.0f : 4.0f * 0.25f;
    p.rg = triode ? 68.0f : 2.0f;
    p.outputLevelDb = 0.0f;
    p.millerSwitch = 0;
    p.unbypassedSwitch = 0;
    p.inputTrimDb = 0.0f;
}

}  // namespace

// Unknown types give an empty string.
std::string qwxTube::typeName(int32_t type) {
    const TubeTypeInfo* info = findType(type);
    return info ? info->name : "";
}

// False for an unknown type, so loadTypeDefaults gives such a record the pentode general defaults.
bool qwxTube::isTriode(int32_t type) noexcept {
    const TubeTypeInfo* info = findType(type);
    return info && info->triode;
}

// The whole 180-byte record is zeroed first, so the reserved words 33-44 end up zero. The type
// word is stored as given, even when out of range.
void qwxTube::loadTypeDefaults(TubeParameters* record, int32_t type) {
    std::memset(record, 0, sizeof(TubeParameters));
    record->type = type;
    writeGeneralDefaults(*record, isTriode(type));
    const TubeTypeInfo* info = findType(type);
    // For an unknown type the record keeps zeros in mu, exponent, kg1, kp, kvb, rp, cgk and cgp.
    if (!info) {
        return;
    }
    record->mu = info->mu;
    record->exponent = info->exponent;
    record->kg1 = info->kg1;
    record->kp = info->kp;
    record->kvb = info->kvb;
    record->rp = info->rp;
    record->cgk = info->cgk;
    record->cgp = info->cgp;
}
