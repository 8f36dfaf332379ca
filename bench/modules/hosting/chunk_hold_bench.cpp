// How long the engine lock is held while the host saves the state (effGetChunk reads it under the lock, and the
// audio thread waits for it up to its bound, then skips one block): a chain of ten of the product's modules, and
// vsthost holding an installed plug-in, whose own chunk is read inside the hold. The time per iteration is the
// hold.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/modules/module_bench_engine.h"
#include "modules/hosting/vst_host.h"
#include "modules/hosting/vsthost.h"
#include "tests/support/scratch_home.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_installation.h"

namespace {

const std::vector<const char*> kTenModuleChain = {"fx_noisegate", "ped_screamer", "compressor_simple", "amp_01",
                                                  "eq8",          "chorus",       "flanger",           "delay",
                                                  "reverb_2",     "limiter"};

struct HeldPlugIn {
    const char* package;
    const char* file;  // the end of the installed path
};

constexpr HeldPlugIn kHeldRoomReverb{"dragonfly-reverb-vst", "/DragonflyRoomReverb-vst.so"};
constexpr HeldPlugIn kHeldLspLimiter{"lsp-plugins-vst", "/limiter-stereo.so"};

// A stereo engine at 48 kHz with the named modules, prepared.
class ChainBenchEngine : public tmn::test::HeadlessEngine {
public:
    explicit ChainBenchEngine(const std::vector<const char*>& names) {
        setChannels(2);
        setSampleRate(tmn::bench::kModuleBenchRate);
        for (const char* name : names) editableChain().push_back(tmn::moduleCreatorFor(name)(this));
        for (qwxModuleCore* module : editableChain()) module->prepare();
        prepareProcessing();
    }
};

// Times each getChunk; counters: the 99th and 99.9th percentile and the longest hold (on a loaded machine the
// longest is a preemption inside the hold, which any holder of the lock may suffer).
void timeChunkReads(benchmark::State& state, qwxGenericNative& engine) {
    using Micros = std::chrono::duration<double, std::micro>;
    std::vector<std::uint8_t> chunk;
    std::vector<double> holds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.getChunk(chunk);
        holds.push_back(Micros(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(chunk.data());
    }
    if (holds.empty()) return;
    std::sort(holds.begin(), holds.end());
    const auto percentile = [&](double share) {
        return holds[std::min(holds.size() - 1, static_cast<std::size_t>(share * static_cast<double>(holds.size())))];
    };
    state.counters["p99_us"] = percentile(0.99);
    state.counters["p999_us"] = percentile(0.999);
    state.counters["longest_us"] = holds.back();
    state.counters["bytes"] = static_cast<double>(chunk.size());
}

void chunkHoldOfTenModules(benchmark::State& state) {
    tmn::test::TempInstallation installation;
    ChainBenchEngine engine(kTenModuleChain);
    timeChunkReads(state, engine);
}

void chunkHoldOfHostedPlugIn(benchmark::State& state, HeldPlugIn plugIn) {
    tmn::test::ScratchHome home;
    const std::string path = tmn::test::installedFile(plugIn.package, plugIn.file);
    if (path.empty()) {
        state.SkipWithError((std::string(plugIn.package) + " is not installed").c_str());
        return;
    }
    bool loaded = false;
    tmn::bench::ModuleBenchEngine engine("vsthost", false, [&](qwxModuleCore& module) {
        loaded = static_cast<vsthost&>(module).host().loadPlugin(path);
    });
    if (!loaded) {
        state.SkipWithError(("could not load " + path).c_str());
        return;
    }
    timeChunkReads(state, engine);
    state.SetLabel("vsthost " + path.substr(path.rfind('/') + 1));
}

BENCHMARK(chunkHoldOfTenModules)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(chunkHoldOfHostedPlugIn, room_reverb, kHeldRoomReverb)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(chunkHoldOfHostedPlugIn, lsp_limiter, kHeldLspLimiter)->Unit(benchmark::kMicrosecond);

}  // namespace
