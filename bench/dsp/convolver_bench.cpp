#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/dsp/time_core_bench_support.h"
#include "modules/cabinets/impulse_convolver.h"

#ifdef TMN_HAVE_ZITA_CONVOLVER
#include <sched.h>
#include <zita-convolver.h>

#include <cstring>
#endif

namespace {

constexpr int kChannels = 2;

// A decaying noise impulse of the given length per channel, interleaved, loud at both ends so trimming keeps it.
std::vector<float> noiseImpulse(int taps) {
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> out(std::size_t(taps) * kChannels);
    for (float& x : out) x = noise(engine) * 0.5f;
    out[0] = out[1] = 0.9f;
    out[out.size() - 1] = out[out.size() - 2] = 0.9f;
    return out;
}

std::vector<float> noiseBlock(unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> out(tmn::bench::kBlock);
    for (float& x : out) x = noise(engine);
    return out;
}

void setPerSampleCounter(benchmark::State& state) {
    state.counters["ns_per_sample_channel"] =
        benchmark::Counter(double(state.iterations()) * tmn::bench::kBlock * kChannels,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ns per sample per channel of the impulse convolver (partitioned, no added latency): taps x 2 channels, 256-frame
// blocks.
void BM_Convolver(benchmark::State& state) {
    tmn::bench::DenormalModesOff modes;
    const int taps = int(state.range(0));
    const std::vector<float> impulse = noiseImpulse(taps);
    qwxConvolver convolver;
    convolver.setImpulse(impulse.data(), taps, kChannels, tmn::bench::kRate, tmn::bench::kRate, -48.0f);
    if (convolver.length() != taps) {
        state.SkipWithError("the impulse was trimmed");
        return;
    }
    const std::vector<float> input = noiseBlock(9);
    std::vector<float> left(input);
    std::vector<float> right(input);
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), left.begin());
        std::copy(input.begin(), input.end(), right.begin());
        float* buffers[] = {left.data(), right.data()};
        convolver.processBlock(buffers, tmn::bench::kBlock, kChannels);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    setPerSampleCounter(state);
}
BENCHMARK(BM_Convolver)->Arg(512)->Arg(2048)->Arg(8192)->Arg(32768)->MeasureProcessCPUTime();

#ifdef TMN_HAVE_ZITA_CONVOLVER
// The same impulses, channels and block size through zita-convolver's partitioned FFT convolution, which runs its
// longer partitions in threads of its own: timed by process CPU time.
// zita-convolver 4.0.3 can hang in cleanup, or post to a destroyed semaphore, when a convolver is torn down right
// after its workers were stopped. Stopped convolvers are therefore parked here, reachable, for the rest of the run.
std::vector<Convproc*>& parkedConvolvers() {
    static auto* parked = new std::vector<Convproc*>;
    return *parked;
}

void BM_ZitaConvolver(benchmark::State& state) {
    tmn::bench::DenormalModesOff modes;
    const int taps = int(state.range(0));
    const std::vector<float> interleaved = noiseImpulse(taps);
    std::vector<float> impulse[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        impulse[c].resize(std::size_t(taps));
        for (int i = 0; i < taps; ++i) impulse[c][std::size_t(i)] = interleaved[std::size_t(i * kChannels + c)];
    }
    auto* convolver = new Convproc;
    parkedConvolvers().push_back(convolver);
    if (convolver->configure(kChannels, kChannels, uint32_t(taps), tmn::bench::kBlock, tmn::bench::kBlock,
                             Convproc::MAXPART, 0) != 0) {
        state.SkipWithError("configure failed");
        return;
    }
    for (int c = 0; c < kChannels; ++c) {
        convolver->impdata_create(uint32_t(c), uint32_t(c), 1, impulse[c].data(), 0, taps);
    }
    if (convolver->start_process(0, SCHED_OTHER) != 0) {
        state.SkipWithError("start_process failed");
        return;
    }
    const std::vector<float> input = noiseBlock(9);
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c) {
            std::memcpy(convolver->inpdata(uint32_t(c)), input.data(), sizeof(float) * input.size());
        }
        convolver->process(true);
        benchmark::DoNotOptimize(convolver->outdata(0));
        benchmark::DoNotOptimize(convolver->outdata(1));
    }
    convolver->stop_process();
    setPerSampleCounter(state);
}
BENCHMARK(BM_ZitaConvolver)->Arg(512)->Arg(2048)->Arg(8192)->Arg(32768)->MeasureProcessCPUTime();
#endif

}  // namespace
