// The engine running amp_01 followed by a cabinet module through its block entry at 48 kHz in stereo: speaker_01,
// and convolver with the factory impulse at half and at full rate. Each at the modules' default channel modes and
// with both modules set to stereo. The counter rt_factor is processing time over audio time; taps is the held
// impulse's length at the convolver's rate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/modules/stereo_sine_blocks.h"
#include "engine/generic_native.h"
#include "engine/setup/process_folders.h"
#include "modules/amps/amp_01.h"
#include "modules/cabinets/convolver.h"
#include "modules/cabinets/speaker_01.h"
#include "tests/support/headless_engine.h"
#include "tools/datagen/factory_data.h"

namespace {

constexpr float kRate = 48000.0f;

enum class Cabinet { speaker, convolverHalfRate, convolverFullRate };

// The factory data in a folder of this process, written once and removed at exit.
class FactoryFolder {
public:
    FactoryFolder()
        : folder(std::filesystem::temp_directory_path() /
                 ("tormalinii-cabinet-bench-" + std::to_string(static_cast<long>(getpid())))) {
        std::filesystem::create_directories(folder);
        if (!tmn::datagen::writeFactoryData(folder.string())) {
            std::abort();
        }
        tmn::storeInstallationFolder(folder.string());
        tmn::storeDataFolder(folder.string());
    }
    ~FactoryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

private:
    std::filesystem::path folder;  // the private installation folder
};

void installFactoryData() { static const FactoryFolder folder; }

class BenchEngine : public tmn::test::HeadlessEngine {
public:
    BenchEngine(Cabinet cabinet, bool defaultModes) {
        setChannels(2);
        setSampleRate(kRate);
        editableChain().push_back(new amp_01(this));
        if (cabinet == Cabinet::speaker) {
            editableChain().push_back(new speaker_01(this));
        } else {
            held = new convolver(this);
            editableChain().push_back(held);
        }
        for (qwxModuleCore* module : editableChain()) {
            if (defaultModes) {
                module->resetChannelMode();
            }
            module->prepare();
        }
        if (cabinet == Cabinet::convolverFullRate) {
            held->setSwitchParameter(convolver::kHalfRateId, false);
        }
        prepareProcessing();
    }

    convolver* held = nullptr;  // the convolver of the chain, if any
};

void engineWithCabinet(benchmark::State& state) {
    installFactoryData();
    const int frames = static_cast<int>(state.range(0));
    const bool defaultModes = state.range(1) == 0;
    const auto cabinet = static_cast<Cabinet>(state.range(2));
    BenchEngine engine(cabinet, defaultModes);
    tmn::bench::runStereoSineBlocks(state, engine, frames, kRate);
    static const char* const names[] = {"amp_01 > speaker_01", "amp_01 > convolver half rate",
                                        "amp_01 > convolver full rate"};
    state.SetLabel(std::string(names[state.range(2)]) + (defaultModes ? ", default modes" : ", stereo"));
    if (engine.held && engine.held->heldConvolver()) {
        state.counters["taps"] = engine.held->heldConvolver()->length();
    }
}

BENCHMARK(engineWithCabinet)->ArgsProduct({{64, 256}, {0, 1}, {0, 1, 2}})->ArgNames({"frames", "stereo", "cabinet"});

}  // namespace
