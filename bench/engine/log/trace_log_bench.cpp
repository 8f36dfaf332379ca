/*
 * Times logging calls with logging switched off: a formatted call, a trace scope, and 64 deferred
 * messages pushed and then drained per iteration.
 */
#include <benchmark/benchmark.h>

#include "engine/log/trace_log.h"

namespace {

void BM_PbLogWithLoggingOff(benchmark::State& state) {
    tmn::setLoggingEnabled(false);
    int value = 0;
    for (auto _ : state) {
        pbLog(tmn::LogLevel::Verbose, "value %d", value);
        // The increment sits inside DoNotOptimize so the logged value changes each time and is
        // kept.
        benchmark::DoNotOptimize(++value);
    }
}
BENCHMARK(BM_PbLogWithLoggingOff);

void BM_TraceScopeWithLoggingOff(benchmark::State& state) {
    tmn::setLoggingEnabled(false);
    for (auto _ : state) {
        TRACE_SCOPE("Bench::scope");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TraceScopeWithLoggingOff);

void BM_DeferredLogPushAndDrain(benchmark::State& state) {
    tmn::setLoggingEnabled(false);
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) pbLogDeferred(tmn::LogLevel::Warning, "late block %d", ++value);
        drainDeferredLog();
    }
    // Counts each deferred message as an item, giving a rate per message rather than per drain.
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_DeferredLogPushAndDrain);

}  // namespace
