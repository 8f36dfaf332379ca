// A stand-in editor process sends a table of hostile parameter frames into a playing amp_01 -> speaker_01 chain: the
// host applies what names something, limited, and its output stays finite while the frames arrive and after the
// editor process is closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/generic_native.h"
#include "engine/module/module_core.h"
#include "plugin/editor_process_client.h"
#include "tests/plugin/shell/plugin_host.h"
#include "tests/support/render_measure.h"

namespace tmn::test {
namespace {

// The level the stand-in's last frame gives module 0, in dB.
constexpr float kLastFrameLevel = 5.5f;

// Puts the registry's module of the name at the chain's end.
void appendModule(qwxGenericNative& engine, const std::string& name) {
    const std::vector<moduleCoreEntry> registry = engine.copyModuleRegistry();
    const auto row = std::find_if(registry.begin(), registry.end(),
                                  [&](const moduleCoreEntry& entry) { return entry.name == name; });
    ASSERT_NE(row, registry.end()) << name;
    engine.insertModuleLast(static_cast<int>(row - registry.begin()));
}

// Plays a block of a loud sine; false when an output sample is not finite.
bool playsFinite(HostedEffect& effect, const std::vector<float>& loud) {
    for (const auto& channel : effect.process(loud, static_cast<int>(loud.size()))) {
        if (!std::all_of(channel.begin(), channel.end(), [](float y) { return std::isfinite(y); })) return false;
    }
    return true;
}

float moduleLevel(qwxGenericNative& engine) {
    float level = 0.0f;
    engine.getModuleAt(0)->getParameter(28, &level);
    return level;
}

class EditorParameterFrames : public PluginFixtureBase, public ::testing::Test {};

TEST_F(EditorParameterFrames, HostileFramesLeaveAPlayingChainFinite) {
    HostedEffect effect;
    qwxGenericNative& engine = effect.engine();
    appendModule(engine, "amp_01");
    appendModule(engine, "speaker_01");
    ASSERT_EQ(engine.getModuleCount(), 2);
    const std::vector<float> loud = sine(220.0f, 48000.0f, 256, 1.0f);
    ASSERT_TRUE(playsFinite(effect, loud));

    ASSERT_EQ(setenv("TMN_STANDIN_MODE", "parameters", 1), 0);
    EditorProcessClient client(effect.wrapper());
    void* window = reinterpret_cast<void*>(uintptr_t{0x2a00001});  // passed on to the editor process only
    ASSERT_TRUE(client.open(window, TMN_EDITOR_STANDIN_FILE));
    int nonFiniteBlocks = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (client.isOpen() && moduleLevel(engine) != kLastFrameLevel && std::chrono::steady_clock::now() < until) {
        client.idle();
        if (!playsFinite(effect, loud)) ++nonFiniteBlocks;
    }
    EXPECT_EQ(moduleLevel(engine), kLastFrameLevel) << "every frame arrived";
    client.close();
    unsetenv("TMN_STANDIN_MODE");
    for (int block = 0; block < 50; ++block) {
        if (!playsFinite(effect, loud)) ++nonFiniteBlocks;
    }
    EXPECT_EQ(nonFiniteBlocks, 0);
    for (int id : {kOutputLevelId, kInputLevelId}) {
        float level = 0.0f;
        ASSERT_TRUE(engine.getParameter(id, &level));
        EXPECT_TRUE(level >= kLowestLevelDb && level <= kHighestLevelDb) << "id " << id << ": " << level;
    }
}

}  // namespace
}  // namespace tmn::test
