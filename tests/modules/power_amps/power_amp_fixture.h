#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "modules/family/layout_module.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

// A power amplifier made through the registry's creator, alone in its own engine, for the power amplifiers' tests.
namespace tmn::test {

// Parameter ids the power-amp tests set.
inline constexpr int kDriveId = 23;
inline constexpr int kLevelId = 28;
inline constexpr int kPresenceId = 199;

struct Setting {
    int id;
    float value;
};

// Edits the block in place before the module is prepared (a tweak dialog's edit).
using BlockEdit = std::function<void(LayoutModule&)>;

class PowerAmp {
public:
    static constexpr int kBlock = 256;

    // Created, set, edited, then prepared at the rate.
    explicit PowerAmp(const char* name, std::initializer_list<Setting> settings = {}, const BlockEdit& edit = {},
                      float rate = 44100.0f);

    // Prepares again after an edit of the block.
    void prepare();
    std::vector<float> render(const std::vector<float>& x);
    // Silence long enough for the supply to recover from preparation.
    void warmUp(float seconds = 2.0f);
    // The output of a warmed-up module for one second of a tone, without its first quarter second.
    std::vector<float> steadyTone(float hz, float amplitude);

    template <class Module>
    Module& as() {
        return static_cast<Module&>(*module);
    }
    template <class Record>
    Record& record(int offset) {
        return *module->record<Record>(offset);
    }

    float rate;
    TestEngine engine;
    LayoutModule* module = nullptr;  // owned by the engine
};

}  // namespace tmn::test
