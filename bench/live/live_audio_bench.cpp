// The live host's stream callback (copy and processInterleaved, empty chain) at 64 and 256 frames, in ns per frame;
// the audio fingerprint of a 4 KB text, in microseconds.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "live/core/audio_fingerprint.h"
#include "live/core/live_audio_callback.h"
#include "tests/support/headless_engine.h"

namespace {

// Each iteration is one callback on an interleaved stereo block of range(0) frames, every sample
// 0.25, through an engine that is prepared before the loop.
void BM_LiveAudioCallback(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    tmn::test::HeadlessEngine engine;
    engine.setSampleRate(44100.0f);
    engine.setChannels(2);
    engine.prepareProcessing();
    tmn::LiveAudioCallbackData data{&engine, 2};
    std::vector<float> input(static_cast<std::size_t>(frames) * 2, 0.25f);
    std::vector<float> output(input.size());
    for (auto _ : state) {
        tmn::liveAudioCallback(input.data(), output.data(), static_cast<unsigned long>(frames), nullptr, 0, &data);
        benchmark::DoNotOptimize(output.data());
    }
    // kIsRate divides the frame total by the elapsed time and kInvert turns that round, so the
    // counter reads seconds per frame; for example 1000 iterations of 64 frames in 0.01 s give
    // 0.01 / 64000, about 156 ns.
    state.counters["seconds_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Undone only after timing ends, matching the prepareProcessing above.
    engine.unprepareProcessing();
}
BENCHMARK(BM_LiveAudioCallback)->Arg(64)->Arg(256);

void BM_LiveAudioFingerprint4k(benchmark::State& state) {
    std::string text(4096, ' ');
    // Fills all 4096 characters with a repeating a to z run, so the text is not a single repeated
    // byte.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    for (auto _ : state) benchmark::DoNotOptimize(tmn::fingerprintOf(text));
}
BENCHMARK(BM_LiveAudioFingerprint4k)->Unit(benchmark::kMicrosecond);

}  // namespace
