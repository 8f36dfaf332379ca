#include <benchmark/benchmark.h>

#include "tests/support/product/test_product_engine.h"
#include "tests/support/temp_installation.h"

namespace {

// Verifying the MIDI map of a chain of 20 modules that answer 50 continuous ids each (and the enable switch).
void BM_VerifyParamMap(benchmark::State& state) {
    tmn::test::TempInstallation installation;
    auto engine = tmn::test::TestProductEngine::make();
    for (int i = 0; i < 20; ++i) engine->insertModuleLast(tmn::test::TestProductEngine::kWideRow);
    for (auto _ : state) engine->verifyParamMap();
    state.counters["entries"] = engine->getMidiMapSize();
}
BENCHMARK(BM_VerifyParamMap)->Unit(benchmark::kMicrosecond);

}  // namespace
