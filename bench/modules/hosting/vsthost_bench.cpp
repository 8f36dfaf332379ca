// The engine running vsthost with an installed plug-in through its block entry at 48 kHz in stereo, beside amp_01 as
// a reference, and the host's cost per block against calling the plug-in's own processReplacing. The counter
// rt_factor is processing time over audio time; hosted_ns, direct_ns and overhead_ns are nanoseconds per block.
// Also the plug-in list's quick and deep scans of the system's VST 2 folders, in seconds per scan, with the entries
// found.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/modules/module_bench_engine.h"
#include "modules/hosting/vst_host.h"
#include "modules/hosting/vst_plugin_list.h"
#include "modules/hosting/vsthost.h"
#include "tests/support/scratch_home.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_installation.h"

namespace {

struct BenchPlugIn {
    const char* package;
    const char* file;  // the end of the installed path
};

constexpr BenchPlugIn kBenchLspStereo{"lsp-plugins-vst", "/limiter-stereo.so"};
constexpr BenchPlugIn kBenchThreeBandEq{"dpf-plugins-vst", "/3BandEQ-vst.so"};

// The installed path of the plug-in; empty (and the run skipped with a message) when its package is missing.
std::string pathOrSkip(benchmark::State& state, const BenchPlugIn& plugIn) {
    const std::string path = tmn::test::installedFile(plugIn.package, plugIn.file);
    if (path.empty()) state.SkipWithError((std::string(plugIn.package) + " is not installed").c_str());
    return path;
}

// Loads the plug-in into the vsthost module before it is prepared.
tmn::bench::ModuleBenchSetup loading(const std::string& path, bool& loaded) {
    return [&path, &loaded](qwxModuleCore& module) { loaded = static_cast<vsthost&>(module).host().loadPlugin(path); };
}

void engineWithAmp01(benchmark::State& state) { tmn::bench::runModuleBench(state, "amp_01"); }

void engineWithVsthost(benchmark::State& state, BenchPlugIn plugIn) {
    tmn::test::ScratchHome home;
    const std::string path = pathOrSkip(state, plugIn);
    if (path.empty()) return;
    bool loaded = false;
    tmn::bench::ModuleBenchEngine engine("vsthost", state.range(1) == 1, loading(path, loaded));
    if (!loaded) {
        state.SkipWithError(("could not load " + path).c_str());
        return;
    }
    tmn::bench::runStereoSineBlocks(state, engine, static_cast<int>(state.range(0)), tmn::bench::kModuleBenchRate);
    state.SetLabel("vsthost " + path.substr(path.rfind('/') + 1));
}

// One stereo block of the sine, refilled before each call.
struct OverheadBlock {
    explicit OverheadBlock(int frames) : source(static_cast<std::size_t>(frames)) {
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = 0.3f * std::sin(6.2831853f * 220.0f * static_cast<float>(i) / tmn::bench::kModuleBenchRate);
        left = right = outLeft = outRight = source;
    }
    void refill() { left = right = source; }
    std::vector<float> source, left, right, outLeft, outRight;
};

// Each iteration times the module's block entry and, on a second instance of the plug-in, the plug-in's own
// processReplacing on separate input and output channels; the two take turns going first, so that neither always
// finds the caches warmed by the other.
void vsthostOverhead(benchmark::State& state, BenchPlugIn plugIn) {
    using Clock = std::chrono::steady_clock;
    tmn::test::ScratchHome home;
    const std::string path = pathOrSkip(state, plugIn);
    if (path.empty()) return;
    bool loaded = false;
    tmn::bench::ModuleBenchEngine engine("vsthost", false, loading(path, loaded));
    qwxVSThost direct;
    if (!loaded || !direct.loadPlugin(path)) {
        state.SkipWithError(("could not load " + path).c_str());
        return;
    }
    const int frames = static_cast<int>(state.range(0));
    OverheadBlock block(frames);
    float* channels[2] = {block.left.data(), block.right.data()};
    float* outputs[2] = {block.outLeft.data(), block.outRight.data()};
    direct.processReplacing(channels, frames, 2, tmn::bench::kModuleBenchRate);
    AEffect* effect = direct.effectRecord();
    Clock::duration hosted{};
    Clock::duration own{};
    const auto timed = [](Clock::duration& total, auto&& call) {
        const Clock::time_point start = Clock::now();
        call();
        total += Clock::now() - start;
    };
    bool hostedFirst = true;
    for (auto _ : state) {
        block.refill();
        const auto runHosted = [&] { timed(hosted, [&] { engine.module().OnProcess(channels, frames, 2); }); };
        const auto runDirect = [&] {
            timed(own, [&] { effect->processReplacing(effect, channels, outputs, frames); });
        };
        if (hostedFirst) {
            runHosted();
            runDirect();
        } else {
            runDirect();
            runHosted();
        }
        hostedFirst = !hostedFirst;
        benchmark::DoNotOptimize(block.outLeft.data());
    }
    const auto perBlock = [&state](Clock::duration total) {
        return benchmark::Counter(static_cast<double>(std::chrono::nanoseconds(total).count()),
                                  benchmark::Counter::kAvgIterations);
    };
    state.counters["hosted_ns"] = perBlock(hosted);
    state.counters["direct_ns"] = perBlock(own);
    state.counters["overhead_ns"] = perBlock(hosted - own);
    state.SetLabel("vsthost " + path.substr(path.rfind('/') + 1));
}

// The folders the system's packages install VST 2 plug-ins into.
const std::vector<std::string> kSystemVstFolders{"/usr/lib/vst", "/usr/lib/lxvst"};

// One scan of the system's folders into the list of a temporary installation; a deep scan loads every library in
// this process, so the plug-ins write their settings under a scratch HOME.
void scanSystemFolders(benchmark::State& state, bool quick) {
    tmn::test::ScratchHome home;
    tmn::test::TempInstallation installation;
    tmn::VstPluginList list(installation.path());
    list.searchPaths = kSystemVstFolders;
    for (auto _ : state) list.scanPaths(quick);
    if (list.entryCount() == 0) state.SkipWithError("no VST 2 plug-in is installed");
    state.counters["entries"] = list.entryCount();
}

BENCHMARK_CAPTURE(scanSystemFolders, quick, true)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK_CAPTURE(scanSystemFolders, deep, false)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(engineWithAmp01)->ArgsProduct({{64, 256}, {1, 2}})->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithVsthost, lsp_stereo, kBenchLspStereo)
    ->ArgsProduct({{64, 256}, {2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithVsthost, three_band_eq, kBenchThreeBandEq)
    ->ArgsProduct({{64, 256}, {2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(vsthostOverhead, lsp_stereo, kBenchLspStereo)
    ->ArgsProduct({{64, 256}, {2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(vsthostOverhead, three_band_eq, kBenchThreeBandEq)
    ->ArgsProduct({{64, 256}, {2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
