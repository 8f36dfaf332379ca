#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "engine/state/engine_clock.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {

// A time effect alone in a test engine's chain, prepared at the rate. Test thread only.
template <class Module>
class TimeEffect {
public:
    explicit TimeEffect(float rate = 44100.0f) : sampleRate(rate) {
        module = new Module(&engine);
        engine.insertModule(module);
        prepareAt(engine, *module, rate);
    }
    Module& operator*() { return *module; }
    Module* operator->() { return module; }

    // Edits the stored block as a preset would and prepares the module again.
    template <class Data>
    void editBlock(const std::function<void(Data&)>& edit) {
        std::vector<std::uint8_t> bytes = module->OnGetPreset();
        Data data;
        std::memcpy(&data, bytes.data(), sizeof data);
        edit(data);
        module->unprepare();
        module->OnSetPreset(&data, static_cast<int>(sizeof data));
        prepareAt(engine, *module, sampleRate);
    }

    std::vector<float> renderMono(std::span<const float> input, int blockFrames = 64) {
        return renderModuleMono(*module, input, blockFrames);
    }
    Channels renderStereo(const Channels& input, int blockFrames = 64) {
        return renderModule(*module, input, blockFrames);
    }

    TestEngine engine;
    float sampleRate;
    Module* module = nullptr;
};

// The lag in samples (0..maxLag) at which the output correlates best with the input.
inline int correlationPeakLag(std::span<const float> output, std::span<const float> input, int maxLag) {
    // Only the input's non-zero samples add to a lag's sum: they are found once, then summed in order for each lag.
    std::vector<int> nonZero;
    for (int i = 0; i < static_cast<int>(input.size()); ++i) {
        if (input[static_cast<std::size_t>(i)] != 0.0f) {
            nonZero.push_back(i);
        }
    }
    int best = 0;
    double bestValue = -1.0;
    for (int lag = 0; lag <= maxLag; ++lag) {
        double sum = 0.0;
        for (const int i : nonZero) {
            if (i + lag >= static_cast<int>(output.size())) {
                break;
            }
            sum += static_cast<double>(input[static_cast<std::size_t>(i)]) * output[static_cast<std::size_t>(i + lag)];
        }
        if (std::fabs(sum) > bestValue) {
            bestValue = std::fabs(sum);
            best = lag;
        }
    }
    return best;
}

// Energy of the samples in [start, start + length).
inline double windowEnergy(std::span<const float> signal, int start, int length) {
    double sum = 0.0;
    for (int i = start; i < start + length && i < static_cast<int>(signal.size()); ++i) {
        sum += static_cast<double>(signal[static_cast<std::size_t>(i)]) * signal[static_cast<std::size_t>(i)];
    }
    return sum;
}

// The engine clock answers what the test sets while this object lives. Test thread only.
class FakeEngineClock {
public:
    FakeEngineClock() : previous(EngineClock::setSource(&FakeEngineClock::read)) { now().store(0); }
    ~FakeEngineClock() { EngineClock::setSource(previous); }
    FakeEngineClock(const FakeEngineClock&) = delete;
    FakeEngineClock& operator=(const FakeEngineClock&) = delete;

    void set(std::int64_t ms) { now().store(ms); }
    void advance(std::int64_t ms) { now().fetch_add(ms); }

private:
    static std::atomic<std::int64_t>& now() {
        static std::atomic<std::int64_t> value{0};
        return value;
    }
    static std::int64_t read() { return now().load(); }

    EngineClock::Source previous;  // restored at the end
};

}  // namespace tmn::test
