// The effect's output from its first sample: a block that starts the output afresh (a new effect, mains switched on,
// the first block after a load on the processing thread or after a pause) plays at full level, and hears nothing of
// an earlier render. A chunk set during playback still fades: shell_chunk_saving_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/generic_native.h"
#include "plugin/output_start_watch.h"
#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {
namespace {

constexpr int kStartRenderFrames = 22050;  // past the output's silent half and its ramp at every rate
constexpr float kStartTolerance = 1e-6f;
constexpr float kDenormalNoiseBound = 1024e-20f;  // the engine's denormal noise stays below it

using StartRender = std::array<std::vector<float>, 2>;

std::vector<float> startSine(float rate) {
    std::vector<float> sine(kStartRenderFrames);
    for (int i = 0; i < kStartRenderFrames; ++i)
        sine[i] = static_cast<float>(0.3 * std::sin(2.0 * 3.14159265358979 * 220.0 * i / rate));
    return sine;
}

// Through the host's entry, processReplacing, in blocks of the given size.
StartRender renderThroughHostEntry(HostedEffect& effect, const std::vector<float>& input, int blockFrames) {
    StartRender out;
    for (std::size_t done = 0; done < input.size(); done += static_cast<std::size_t>(blockFrames)) {
        const int frames = static_cast<int>(std::min<std::size_t>(blockFrames, input.size() - done));
        const std::vector<float> block(input.begin() + static_cast<std::ptrdiff_t>(done),
                                       input.begin() + static_cast<std::ptrdiff_t>(done) + frames);
        const auto processed = effect.process(block, frames);
        for (int c = 0; c < 2; ++c) out[c].insert(out[c].end(), processed[c].begin(), processed[c].end());
    }
    return out;
}

// The same chain started afresh with the fades at full level: the engine's block entry, which has no fades, from an
// output follower at 0.
StartRender renderWithoutFades(HostedEffect& effect, const std::vector<float>& input, int blockFrames) {
    effect.engine().startOutputAfresh();
    StartRender out = {input, input};
    for (std::size_t done = 0; done < input.size(); done += static_cast<std::size_t>(blockFrames)) {
        const int frames = static_cast<int>(std::min<std::size_t>(blockFrames, input.size() - done));
        float* channels[2] = {out[0].data() + done, out[1].data() + done};
        effect.engine().OnProcessBlock(channels, frames, 2);
    }
    return out;
}

float largestDifference(const StartRender& a, const StartRender& b) {
    float largest = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < a[c].size() && i < b[c].size(); ++i)
            largest = std::max(largest, std::fabs(a[c][i] - b[c][i]));
    return largest;
}

long leadingZeros(const std::vector<float>& channel) {
    return std::find_if(channel.begin(), channel.end(), [](float v) { return v != 0.0f; }) - channel.begin();
}

enum class StartStep { MainsOff, MainsOn, AmpChunk, Render, RenderSilence };

struct HostPatternCase {
    const char* pattern;
    std::vector<StartStep> steps;
};

std::vector<StartStep> repeated(const std::vector<StartStep>& steps, int times) {
    std::vector<StartStep> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), steps.begin(), steps.end());
    return all;
}

class PluginOutputStart : public PluginFixtureBase, public ::testing::Test {
protected:
    // amp_01 -> speaker_01 as a chunk.
    static std::vector<uint8_t> ampChunk() {
        HostedEffect maker;
        EXPECT_TRUE(maker.appendModules({"amp_01", "speaker_01"}));
        return maker.chunk();
    }
    // Runs the steps on the effect; each render goes through the host's entry, or the engine's block entry when
    // withoutFades.
    static std::vector<StartRender> follow(HostedEffect& effect, const std::vector<StartStep>& steps, float rate,
                                           int blockFrames, const std::vector<uint8_t>& chunk, bool withoutFades) {
        effect.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        std::vector<StartRender> renders;
        for (StartStep step : steps) {
            switch (step) {
            case StartStep::MainsOff:
            case StartStep::MainsOn:
                effect.dispatch(effMainsChanged, 0, step == StartStep::MainsOn ? 1 : 0);
                break;
            case StartStep::AmpChunk:
                effect.setChunk(chunk);
                break;
            case StartStep::Render:
                renders.push_back(withoutFades ? renderWithoutFades(effect, startSine(rate), blockFrames)
                                               : renderThroughHostEntry(effect, startSine(rate), blockFrames));
                break;
            case StartStep::RenderSilence:
                renders.push_back(renderThroughHostEntry(effect, std::vector<float>(kStartRenderFrames), blockFrames));
                break;
            }
        }
        return renders;
    }
};

// Every render of each host pattern equals, from its first sample, the same chain with the fades at full level; an
// empty chain passes its input unchanged.
TEST_F(PluginOutputStart, EveryHostPatternRendersFromTheFirstSample) {
    using enum StartStep;
    const std::vector<StartStep> mainsCycle = {MainsOff, AmpChunk, MainsOn, Render};
    const HostPatternCase cases[] = {
        {"a new effect with no chunk", {Render}},
        {"mains off, the chunk, mains on", mainsCycle},
        {"the same three times", repeated(mainsCycle, 3)},
        {"a host that never sends mains", repeated({AmpChunk, Render}, 3)},
    };
    const std::vector<uint8_t> chunk = ampChunk();
    ASSERT_FALSE(chunk.empty());
    long zerosAtStart = 0;
    for (const HostPatternCase& c : cases)
        for (float rate : {44100.0f, 48000.0f, 96000.0f})
            for (int blockFrames : {1, 7, 64, 256, 4096}) {
                SCOPED_TRACE(std::string(c.pattern) + " at " + std::to_string(rate) + " Hz in blocks of " +
                             std::to_string(blockFrames));
                HostedEffect effect;
                HostedEffect twin;
                const auto renders = follow(effect, c.steps, rate, blockFrames, chunk, false);
                const auto references = follow(twin, c.steps, rate, blockFrames, chunk, true);
                ASSERT_EQ(renders.size(), references.size());
                for (std::size_t k = 0; k < renders.size(); ++k) {
                    SCOPED_TRACE("render " + std::to_string(k + 1));
                    zerosAtStart = std::max(zerosAtStart, leadingZeros(renders[k][0]) - leadingZeros(references[k][0]));
                    EXPECT_LE(largestDifference(renders[k], references[k]), kStartTolerance);
                }
                if (c.steps.size() == 1) {
                    const std::vector<float> input = startSine(rate);
                    EXPECT_LE(largestDifference(renders[0], {input, input}), kStartTolerance) << "the empty chain";
                }
            }
    RecordProperty("zeros_at_start_beyond_the_chains_own", static_cast<int>(zerosAtStart));
}

// A render of silence after a render of a tone through amp_01 -> speaker_01, in a host's long offline blocks, with a
// fresh start between them: nothing but the input's denormal noise (values below 1024e-20), as in a new effect's
// render of that silence. Without it the tone's output follower holds the chain's gate open, and the silence plays the
// tone's tail or the reloaded chain's settling.
TEST_F(PluginOutputStart, SilenceAfterAToneIsSilentFromAFreshStart) {
    using enum StartStep;
    constexpr int kOfflineBlockFrames = 8192;
    const HostPatternCase cases[] = {
        {"mains off and on", {MainsOff, MainsOn}},
        {"mains off, the chunk again, mains on", {MainsOff, AmpChunk, MainsOn}},
        {"the chunk again, no mains", {AmpChunk}},
    };
    const std::vector<uint8_t> chunk = ampChunk();
    ASSERT_FALSE(chunk.empty());
    for (const HostPatternCase& c : cases)
        for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
            SCOPED_TRACE(std::string(c.pattern) + " at " + std::to_string(rate) + " Hz");
            std::vector<StartStep> steps = {AmpChunk, MainsOn, Render};
            steps.insert(steps.end(), c.steps.begin(), c.steps.end());
            steps.push_back(RenderSilence);
            HostedEffect effect;
            const auto renders = follow(effect, steps, rate, kOfflineBlockFrames, chunk, false);
            ASSERT_EQ(renders.size(), 2u);
            const StartRender silence = {std::vector<float>(kStartRenderFrames),
                                         std::vector<float>(kStartRenderFrames)};
            EXPECT_GT(largestDifference(renders[0], silence), 0.01f) << "the tone is heard";
            EXPECT_LT(largestDifference(renders[1], silence), kDenormalNoiseBound);
        }
}

// A host that never switches the effect off, loads the chunk on another thread than its audio thread, and resumes
// processing after a pause: the first block after the pause plays at full level.
TEST_F(PluginOutputStart, AChunkSetOnAnotherThreadDuringAPauseRendersFromTheFirstSample) {
    constexpr float kRate = 48000.0f;
    constexpr int kBlockFrames = 256;
    const std::vector<uint8_t> chunk = ampChunk();
    HostedEffect effect;
    HostedEffect twin;
    follow(effect, {StartStep::Render}, kRate, kBlockFrames, chunk, false);
    follow(twin, {StartStep::Render}, kRate, kBlockFrames, chunk, true);
    std::thread loader([&] { effect.setChunk(chunk); });
    loader.join();
    twin.setChunk(chunk);
    std::this_thread::sleep_for(OutputStartWatch::kPause);
    const StartRender render = renderThroughHostEntry(effect, startSine(kRate), kBlockFrames);
    const StartRender reference = renderWithoutFades(twin, startSine(kRate), kBlockFrames);
    EXPECT_LE(largestDifference(render, reference), kStartTolerance);
}

// A host's rate near 0 Hz makes each block last for ages: the length counts as an hour at the most, so the pause
// after it stays countable and the blocks play on.
TEST_F(PluginOutputStart, BlocksAtARateNearZeroPlayOn) {
    OutputStartWatch watch;
    EXPECT_TRUE(watch.blockStarts(std::chrono::nanoseconds::max())) << "a new effect's first block";
    watch.blockEnded();
    EXPECT_FALSE(watch.blockStarts(std::chrono::nanoseconds::max())) << "no pause between the blocks";
    watch.blockEnded();
    HostedEffect effect;
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, 1e-7f);
    const std::vector<float> input(4096, 0.25f);
    for (int block = 0; block < 3; ++block) {
        const auto output = effect.process(input, 4096);
        EXPECT_TRUE(std::all_of(output[0].begin(), output[0].end(), [](float v) { return std::isfinite(v); }));
    }
}

}  // namespace
}  // namespace tmn::test
