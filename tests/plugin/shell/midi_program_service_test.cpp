// A MIDI program change in a host that plays and makes no other call: the effect's own service thread loads the
// program within 50 ms of the block that carried it (plus the load's time and the chain change's silence), whether the
// editor was never opened or opened and closed in its own process; the loader's rules hold there too (a second's
// refusal after a chunk load, the last of several waiting changes).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/generic_native.h"
#include "plugin/editor_process_client.h"
#include "plugin/vst_wrapper.h"
#include "tests/plugin/program_change_run.h"
#include "tests/plugin/shell/plugin_host.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

using namespace std::chrono_literals;

constexpr int kChangeBlock = 188;  // about 1 s into the run: the service thread sleeps again after the start
constexpr double kBlockMs = ProgramChangeRun::kBlockMs;
// A sanitizer's run times say nothing of the product's: there the load only has to come.
constexpr double kSanitizedBoundMs = 2000.0;
// How close the followed output's RMS comes to the program's own render.
constexpr double kRmsTolerance = 0.02;

class MidiProgramService : public PluginFixtureBase, public ::testing::Test {
protected:
    void SetUp() override {
        amp = chainOf({"amp_01"});
        otherAmp = chainOf({"amp_03"});
        writeProgramBank(installation.path(), {amp, otherAmp});
    }

    // The chain's own render over that many blocks, the RMS of the last 40.
    double renderRms(const std::vector<uint8_t>& chain, int blocks = 400) {
        HostedEffect reference;
        reference.start();
        reference.setChunk(chain);
        return steadyRms(*reference.record(), blocks);
    }
    // The chain's own render, block by block; the empty chain's when there is none.
    std::vector<std::vector<float>> renderOf(const std::vector<uint8_t>& chain, int blocks) {
        HostedEffect reference;
        reference.start();
        if (!chain.empty()) reference.setChunk(chain);
        return renderBlocks(*reference.record(), blocks);
    }
    double loadMs(const std::vector<uint8_t>& chain) {
        HostedEffect reference;
        reference.start();
        const auto start = std::chrono::steady_clock::now();
        reference.setChunk(chain);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    std::vector<uint8_t> amp;       // program 0
    std::vector<uint8_t> otherAmp;  // program 1
};

struct EditorState {
    const char* name;
    bool editorProcessOpenedAndClosed;
};

void PrintTo(const EditorState& state, std::ostream* out) { *out << state.name; }

class MidiProgramServiceByEditor : public MidiProgramService, public ::testing::WithParamInterface<EditorState> {};

TEST_P(MidiProgramServiceByEditor, TheOutputFollowsTheProgramWithoutAHostCall) {
    const int blocks = kChangeBlock + static_cast<int>((kSanitizedBuild ? 3000.0 : 1500.0) / kBlockMs);
    const std::vector<std::vector<float>> target = renderOf(amp, blocks);
    const std::vector<std::vector<float>> control = renderOf({}, blocks);
    const double expectedRms = rmsOfLastBlocks(target, 40);
    const double loadTime = loadMs(amp);
    ASSERT_GT(std::abs(expectedRms - ProgramChangeRun::kPeak / std::sqrt(2.0)), 0.05) << "amp_01 changes the sine";

    HostedEffect effect;
    effect.start();
    if (GetParam().editorProcessOpenedAndClosed) {
        EditorProcessClient& client = effect.wrapper().editorProcess();
        ASSERT_TRUE(client.open(reinterpret_cast<void*>(uintptr_t{0x2a00001}), TMN_EDITOR_STANDIN_FILE));
        client.idle();
        client.close();
    }
    ProgramChangeRun run(*effect.record(), {0}, kChangeBlock, blocks);

    const std::optional<double> playsAfter = run.msUntilTheTargetPlays(target, control);
    ASSERT_TRUE(playsAfter.has_value()) << "the change waited for a host call";
    const double bound = kSanitizedBuild ? kSanitizedBoundMs : ProgramChangeRun::kTargetPlaysBoundMs + loadTime;
    EXPECT_LE(*playsAfter, bound) << "the load took " << loadTime << " ms on its own";
    EXPECT_NEAR(run.rmsOfLast(40), expectedRms, kRmsTolerance * expectedRms);
    EXPECT_EQ(effect.engine().getCurrentProgram(), 0);
    RecordProperty("msUntilTheTargetPlays", std::to_string(*playsAfter));
    RecordProperty("loadMs", std::to_string(loadTime));
}

INSTANTIATE_TEST_SUITE_P(Editor, MidiProgramServiceByEditor,
                         ::testing::Values(EditorState{"NeverOpened", false},
                                           EditorState{"EditorProcessOpenedAndClosed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A change within a second of the host's chunk load is cancelled and leaves no current program: the chunk's chain
// plays on as if no change came. A later change loads.
TEST_F(MidiProgramService, AChangeWithinASecondOfAChunkLoadIsRefused) {
    const int blocks = 10 + static_cast<int>(400.0 / kBlockMs);
    const double otherRms = renderRms(otherAmp, blocks);
    const double ampRms = renderRms(amp);
    HostedEffect effect;
    effect.start();
    const auto loaded = std::chrono::steady_clock::now();
    effect.setChunk(otherAmp);
    {
        ProgramChangeRun run(*effect.record(), {0}, 10, blocks);
        // Half the window is left for the service thread, which takes the change within about 50 ms.
        ASSERT_LT(run.wait()[10].start - loaded, 500ms) << "the machine was too slow for the window";
        EXPECT_NEAR(run.rmsOfLast(40), otherRms, 1e-9 * otherRms) << "the host's chunk plays on";
    }
    EXPECT_EQ(effect.engine().getCurrentProgram(), -1);

    std::this_thread::sleep_until(loaded + 1100ms);
    ProgramChangeRun later(*effect.record(), {0}, 10, 10 + static_cast<int>(1500.0 / kBlockMs));
    EXPECT_NEAR(later.rmsOfLast(40), ampRms, kRmsTolerance * ampRms);
    EXPECT_EQ(effect.engine().getCurrentProgram(), 0);
}

// Of two changes waiting for the service, only the last is loaded.
TEST_F(MidiProgramService, TwoWaitingChangesLoadTheLast) {
    const double ampRms = renderRms(amp);
    HostedEffect effect;
    effect.start();
    LogCapture capture;
    {
        ProgramChangeRun run(*effect.record(), {1, 0}, 10, 10 + static_cast<int>(1500.0 / kBlockMs));
        EXPECT_NEAR(run.rmsOfLast(40), ampRms, kRmsTolerance * ampRms);
    }
    EXPECT_EQ(effect.engine().getCurrentProgram(), 0);
    std::size_t loads = 0;
    for (const std::string& text : capture.texts())
        loads += text.find("Entering scope \"TMNNative::OnSetPreset\"") != std::string::npos;
    EXPECT_EQ(loads, 1u) << "one chain loaded";
}

}  // namespace
}  // namespace tmn::test
