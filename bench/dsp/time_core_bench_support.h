#pragma once

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace tmn::bench {

// Clears flush-to-zero and denormals-are-zero for its lifetime, so a block's own denormal protection is measured.
class DenormalModesOff {
public:
    DenormalModesOff() noexcept : saved(_mm_getcsr()) { _mm_setcsr(saved & ~0x8040u); }
    ~DenormalModesOff() { _mm_setcsr(saved); }
    DenormalModesOff(const DenormalModesOff&) = delete;
    DenormalModesOff& operator=(const DenormalModesOff&) = delete;

private:
    unsigned saved;
};

constexpr float kRate = 44100.0f;
constexpr int kBlock = 256;

// One second of noise under a falling exponential.
inline std::vector<float> decayingBurst(float sampleRate = kRate) {
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> out(static_cast<size_t>(sampleRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = noise(engine) * std::exp(-6.0f * static_cast<float>(i) / sampleRate);
    return out;
}

// Runs `frame(x)` over the input in 256-frame blocks with `endBlock()` after each; returns nanoseconds per frame.
template <typename Frame, typename EndBlock>
double timeInBlocks(const std::vector<float>& input, Frame frame, EndBlock endBlock) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t begin = 0; begin < input.size(); begin += kBlock) {
        const size_t stop = std::min(input.size(), begin + kBlock);
        for (size_t i = begin; i < stop; ++i) benchmark::DoNotOptimize(frame(input[i]));
        endBlock();
    }
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(stop - start).count() / static_cast<double>(input.size());
}

// A fresh object per iteration from `make()`: the burst runs untimed, then the first two seconds of silence are
// timed in 256-frame blocks. Reports both costs per frame and their ratio (silence / burst).
template <typename Make, typename Frame, typename EndBlock>
void silenceTail(benchmark::State& state, Make make, Frame frame, EndBlock endBlock) {
    DenormalModesOff modes;
    const std::vector<float> burst = decayingBurst();
    const std::vector<float> silence(static_cast<size_t>(2 * kRate), 0.0f);
    double burstNs = 0.0;
    double silenceNs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto core = make();
        burstNs += timeInBlocks(
            burst, [&](float x) { return frame(*core, x); }, [&] { endBlock(*core); });
        state.ResumeTiming();
        silenceNs += timeInBlocks(
            silence, [&](float x) { return frame(*core, x); }, [&] { endBlock(*core); });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["burst_ns_per_sample"] = burstNs / n;
    state.counters["silence_ns_per_sample"] = silenceNs / n;
    state.counters["ratio"] = silenceNs / burstNs;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(silence.size()));
}

}  // namespace tmn::bench
