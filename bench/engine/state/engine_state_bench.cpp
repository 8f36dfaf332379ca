// MIDI dispatch through a large map and the preset chunk's write and read, on the product engine with splitter
// groups and test gain modules as its chain.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/bridge/message.h"
#include "tests/support/product/test_product_engine.h"

namespace {

class SilentPresenter : public tmn::MessagePresenter {
public:
    int present(int, const std::string&, const std::string&) override { return tmn::msg::kOk; }
};

// The test product engine, its chain holding the given number of splitter groups (three modules each) followed by
// the given number of gain modules.
std::unique_ptr<tmn::test::TestProductEngine> engineWith(int groups, int gains) {
    using tmn::test::TestProductEngine;
    auto engine = TestProductEngine::make();
    for (int i = 0; i < groups; ++i) engine->insertModuleLast(TestProductEngine::kMergeRow);
    for (int i = 0; i < gains; ++i) engine->insertModuleLast(TestProductEngine::kGainRow);
    engine->prepareProcessing();
    return engine;
}

void midiControllerThroughLargeMap(benchmark::State& state) {
    auto engine = engineWith(6, 2);
    const int modules = engine->getModuleCount();
    for (int module = 0; module < modules; ++module)
        for (int id = 0; id < 48; ++id) engine->setMidiMapping(module, id, 176, 1 + (module * 48 + id) % 100);
    engine->setMidiMapping(modules - 1, 141, 176, 7);
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine->processMidiMessage(176, 7, value));
        value = (value + 1) & 127;
    }
    state.counters["modules"] = modules;
    state.counters["entries"] = engine->getMidiMapSize();
}
BENCHMARK(midiControllerThroughLargeMap);

void getChunkOfTenModules(benchmark::State& state) {
    auto engine = engineWith(3, 1);
    std::vector<uint8_t> chunk;
    for (auto _ : state) {
        engine->getChunk(chunk);
        benchmark::DoNotOptimize(chunk.data());
    }
    state.counters["modules"] = engine->getModuleCount();
    state.counters["bytes"] = static_cast<double>(chunk.size());
}
BENCHMARK(getChunkOfTenModules)->Unit(benchmark::kMicrosecond);

void setChunkOfTenModules(benchmark::State& state) {
    SilentPresenter presenter;
    tmn::ScopedMessagePresenter scope(presenter);
    auto engine = engineWith(3, 1);
    std::vector<uint8_t> chunk;
    engine->getChunk(chunk);
    for (auto _ : state) engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false);
    state.counters["modules"] = engine->getModuleCount();
}
BENCHMARK(setChunkOfTenModules)->Unit(benchmark::kMicrosecond);

}  // namespace
