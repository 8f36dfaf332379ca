/*
 * Tests the vsthost module, which keeps a hosted plug-in's id, name, levels and state in a
 * fixed-size preset block, `VsthostPresetData`. The state is either the plug-in's chunk or its
 * parameter values as floats, held in a data area of 10240 bytes, which is room for 2560 floats.
 * The tests write blocks by hand and insert modules through the rig. They then check what the test
 * plug-in logs and what block the module writes back, including the limits on sizes and counts.
 */
#include "modules/hosting/vsthost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/bridge/message.h"
#include "platform/decibels.h"
#include "tests/support/hosted_fixture_access.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/scripted_vst_host_ui.h"
#include "tests/support/temp_installation.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// The test plug-in's id, used both in the rig's list and in the hand-made blocks.
constexpr std::int32_t kVsthostFixtureId = 0x466b7831;

// A temporary installation whose plug-in list names the test plug-in, and an engine to put modules in.
class VsthostRig {
public:
    VsthostRig() {
        installation.useAsProcessFolders();
        // A list file with a single entry, so any other id is reported as missing.
        std::ofstream list(installation.file("vst_plugins.ini"), std::ios::binary);
        list << "0_id = " << kVsthostFixtureId << "\r\n0_name = Fixture\r\n0_path = " << kHostedFixturePath << "\r\n";
    }
    // A new module in the engine, prepared from the block (the coded defaults when empty).
    vsthost* insert(const std::vector<std::uint8_t>& block = {}) {
        auto* module = new vsthost(&engine);
        // The block is set before `insertModule`, because inserting the module is what prepares it
        // and loads the plug-in named in the block.
        if (!block.empty()) module->OnSetPreset(block.data(), static_cast<int>(block.size()));
        engine.insertModule(module);
        return module;
    }
    // The newest module's block as stored.
    static VsthostPresetData blockOf(vsthost& module) {
        const std::vector<std::uint8_t> bytes = module.OnGetPreset();
        VsthostPresetData data{};
        // The returned bytes are copied into the block struct, so its fields can be read by name.
        std::memcpy(&data, bytes.data(), sizeof data);
        return data;
    }
    static std::vector<std::uint8_t> bytesOf(const VsthostPresetData& data) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&data);
        return std::vector<std::uint8_t>(bytes, bytes + sizeof data);
    }
    // The message boxes posted so far, shown now.
    std::vector<std::string> shownMessages() {
        // The presenter exists only for this call, so it captures exactly the messages still
        // queued when `showPostedMessages` runs.
        ScriptedMessagePresenter presenter;
        engine.getGuiBridge().showPostedMessages();
        std::vector<std::string> texts;
        for (const auto& shown : presenter.shown) texts.push_back(shown.text);
        return texts;
    }

    TempInstallation installation;
    TestEngine engine;
};

VsthostPresetData storedFixtureBlock(std::int32_t byteCount, std::int32_t parameterCount) {
    VsthostPresetData data{};
    data.uniqueId = kVsthostFixtureId;
    std::memcpy(data.name, "Fixture", 7);
    data.dataByteCount = byteCount;
    data.parameterCount = parameterCount;
    // A repeating `i % 13` pattern fills the data area, so a test can see which bytes a save
    // overwrote. For example, byte 100 keeps the value 9.
    for (std::size_t i = 0; i < sizeof data.data; ++i) data.data[i] = static_cast<std::uint8_t>(i % 13);
    return data;
}

// With no block, nothing is loaded and the audio passes unchanged. The module asks for two
// channels by default.
TEST(Vsthost, AFreshModuleLoadsNothingShowsNothingAndPassesAudio) {
    VsthostRig rig;
    vsthost* module = rig.insert();
    EXPECT_FALSE(module->host().isLoaded());
    std::vector<float> left(64, 0.25f);
    std::vector<float> right(64, -0.5f);
    float* channels[] = {left.data(), right.data()};
    module->OnProcess(channels, 64, 2);
    EXPECT_EQ(left, std::vector<float>(64, 0.25f));
    EXPECT_EQ(right, std::vector<float>(64, -0.5f));
    EXPECT_TRUE(rig.shownMessages().empty());
    EXPECT_EQ(module->OnGetDefaultChannels(), 2);
}

// 2560 parameters at 4 bytes each make exactly 10240 bytes, filling the data area. All of them are
// stored, and on restore each one is set again.
TEST(Vsthost, ParameterValuesUpToTheDataAreaAreStoredAndRestored) {
    VsthostRig rig;
    HostedFixtureSettings settings({{"TMN_HOSTED_PARAMS", "2560"}});
    HostedFixtureLog log;
    std::vector<std::uint8_t> stored;
    {
        vsthost* module = rig.insert(VsthostRig::bytesOf(storedFixtureBlock(0, 0)));
        ASSERT_TRUE(module->host().isLoaded());
        AEffect* effect = module->host().effectRecord();
        for (int i = 0; i < 2560; ++i) effect->setParameter(effect, i, static_cast<float>(i) / 2560.0f);
        const VsthostPresetData data = VsthostRig::blockOf(*module);
        EXPECT_EQ(data.uniqueId, kVsthostFixtureId);
        EXPECT_EQ(data.parameterCount, 2560);
        EXPECT_EQ(data.dataByteCount, 10240);
        stored = VsthostRig::bytesOf(data);
        rig.engine.removeModule(0);
    }
    // The log is cleared so that only the restoring module's calls are counted.
    log.clear();
    vsthost* restored = rig.insert(stored);
    EXPECT_EQ(log.count("set param"), 2560);
    int count = 0;
    const std::vector<float> values = restored->host().getParams(count);
    ASSERT_EQ(values.size(), 2560u);
    EXPECT_EQ(values[2559], 2559.0f / 2560.0f);
}

// 2561 parameters would need 10244 bytes, and a chunk of 10241 bytes exceeds the 10240-byte area.
// In both cases both counts stay 0 and a message explains that nothing was saved.
TEST(Vsthost, AStateLargerThanTheDataAreaIsNotStoredAndSaysSo) {
    for (const auto& shape : std::vector<std::pair<const char*, std::string>>{{"TMN_HOSTED_PARAMS", "2561"},
                                                                              {"TMN_HOSTED_CHUNK", "10241"}}) {
        SCOPED_TRACE(shape.first);
        VsthostRig rig;
        HostedFixtureSettings settings({shape, {"TMN_HOSTED_PRODUCT", "Big"}});
        vsthost* module = rig.insert(VsthostRig::bytesOf(storedFixtureBlock(0, 0)));
        const VsthostPresetData data = VsthostRig::blockOf(*module);
        EXPECT_EQ(data.parameterCount, 0);
        EXPECT_EQ(data.dataByteCount, 0);
        EXPECT_EQ(rig.shownMessages(),
                  (std::vector<std::string>{
                      "The VST plug-in Big\nrequires a program storage larger than Tormalin Mk II\ncan supply.\nIts "
                      "program has not been saved. You will have to recreate\nthe program the next time you open "
                      "this Tormalin Mk II preset."}));
    }
}

TEST(Vsthost, AChunkIsStoredAndRestoredAndAnEmptyOneFallsBackToValues) {
    VsthostRig rig;
    HostedFixtureLog log;
    {
        // With no chunk, the module falls back to values: 2 parameters take 8 bytes.
        HostedFixtureSettings settings({{"TMN_HOSTED_CHUNK", "none"}});
        vsthost* module = rig.insert(VsthostRig::bytesOf(storedFixtureBlock(0, 0)));
        const VsthostPresetData data = VsthostRig::blockOf(*module);
        EXPECT_EQ(data.parameterCount, 2);
        EXPECT_EQ(data.dataByteCount, 8);
        rig.engine.removeModule(0);
    }
    // A 100-byte chunk is stored as raw bytes with a parameter count of 0. On restore it is set
    // once with index 1, and no parameters are set.
    HostedFixtureSettings settings({{"TMN_HOSTED_CHUNK", "100"}});
    std::vector<std::uint8_t> stored;
    std::vector<std::uint8_t> chunk;
    {
        vsthost* module = rig.insert(VsthostRig::bytesOf(storedFixtureBlock(0, 0)));
        std::int64_t count = 0;
        chunk = module->host().getChunk(count);
        const VsthostPresetData data = VsthostRig::blockOf(*module);
        EXPECT_EQ(data.parameterCount, 0);
        ASSERT_EQ(data.dataByteCount, 100);
        EXPECT_EQ(std::vector<std::uint8_t>(data.data, data.data + 100), chunk);
        EXPECT_EQ(data.data[100], 100 % 13) << "bytes beyond the state keep what they held";
        stored = VsthostRig::bytesOf(data);
        rig.engine.removeModule(0);
    }
    log.clear();
    rig.insert(stored);
    EXPECT_EQ(log.count("set chunk 100 index 1"), 1);
    EXPECT_EQ(log.count("set param"), 0);
}

struct DamagedStateCase {
    std::int32_t byteCount;
    std::int32_t parameterCount;
};

TEST(Vsthost, StoredCountsBeyondTheDataAreaRestoreNothing) {
    VsthostRig rig;
    HostedFixtureLog log;
    // Each case is invalid: 10241 bytes is too many, -1 is negative, 2561 parameters would need
    // 10244 bytes, and a parameter count of 2147483647 is far beyond 2560. The plug-in still
    // loads, but none of its state is restored.
    const DamagedStateCase cases[] = {{10241, 0}, {-1, 0}, {0, 2561}, {10240, 2147483647}};
    for (const DamagedStateCase& damaged : cases) {
        SCOPED_TRACE(std::to_string(damaged.byteCount) + " bytes, " + std::to_string(damaged.parameterCount));
        log.clear();
        vsthost* module =
            rig.insert(VsthostRig::bytesOf(storedFixtureBlock(damaged.byteCount, damaged.parameterCount)));
        EXPECT_TRUE(module->host().isLoaded());
        EXPECT_EQ(log.count("set chunk"), 0);
        EXPECT_EQ(log.count("set param"), 0);
        rig.engine.removeModule(0);
    }
}

// An 80-character product name is stored as its first 63 bytes followed by a zero. A module with
// no plug-in stores id 0 and an empty name.
TEST(Vsthost, NamesAreStoredAsTheirFirst63Bytes) {
    VsthostRig rig;
    HostedFixtureSettings settings({{"TMN_HOSTED_PRODUCT", std::string(80, 'q')}});
    vsthost* module = rig.insert(VsthostRig::bytesOf(storedFixtureBlock(0, 0)));
    const VsthostPresetData data = VsthostRig::blockOf(*module);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.name)), std::string(63, 'q'));
    rig.engine.removeModule(0);
    const VsthostPresetData empty = VsthostRig::blockOf(*rig.insert());
    EXPECT_EQ(empty.uniqueId, 0);
    EXPECT_EQ(empty.name[0], 0);
}

// Id 77 is not in the list, so the module posts a message naming the stored name, with `"%s"` kept
// as literal text. It then passes audio with both gains applied: +6 dB in and -12 dB out.
TEST(Vsthost, AMissingPlugInPostsItsMessageAndTheModulePassesAudioWithItsGains) {
    VsthostRig rig;
    VsthostPresetData data = storedFixtureBlock(0, 0);
    data.uniqueId = 77;
    std::memcpy(data.name, "Gone %s\0", 8);
    data.inputLevel = 6.0f;
    data.outputLevel = -12.0f;
    vsthost* module = rig.insert(VsthostRig::bytesOf(data));
    EXPECT_FALSE(module->host().isLoaded());
    EXPECT_EQ(rig.shownMessages(), (std::vector<std::string>{"Could not find the VST plug-in Gone %s.\nEither it is "
                                                             "not installed, or the correct search path has not "
                                                             "been specified."}));
    std::vector<float> left(7, 0.1f);
    float* channels[] = {left.data()};
    module->OnProcess(channels, 7, 1);
    EXPECT_EQ(left[6], 0.1f * gainFromDb(6.0f) * gainFromDb(-12.0f));
}

// Once a plug-in is loaded, a new block with another id and a fresh preparation neither load again
// (`"entry"` is logged once) nor restore values, and the id stays the same.
TEST(Vsthost, AModuleThatHostsAPlugInKeepsItAtALaterPreparation) {
    VsthostRig rig;
    HostedFixtureLog log;
    vsthost* module = rig.insert(VsthostRig::bytesOf(storedFixtureBlock(0, 0)));
    ASSERT_TRUE(module->host().isLoaded());
    VsthostPresetData other = storedFixtureBlock(4, 1);
    other.uniqueId = 99;
    module->OnSetPreset(&other, sizeof other);
    module->unprepare();
    module->prepare();
    EXPECT_EQ(log.count("entry"), 1);
    EXPECT_EQ(log.count("set param"), 0);
    EXPECT_EQ(module->host().getUniqueID(), kVsthostFixtureId);
}

// Setting the manage parameter opens the plug-in list window, 400 by 300, and loads the file
// chosen there. Setting the program parameter passes its int value, 4, to the plug-in. Every set
// returns false, and the program parameter cannot be read back.
TEST(Vsthost, ParametersAnswerFalseAndActOnThePlugIn) {
    VsthostRig rig;
    HostedFixtureLog log;
    ScriptedVstHostUi ui({kHostedMainFixturePath});
    vsthost* module = rig.insert();
    EXPECT_FALSE(module->OnSetParameter(vsthost::kManageId, 0.0f, 0, false));
    ASSERT_TRUE(module->host().isLoaded());
    ASSERT_EQ(ui.listRuns.size(), 1u);
    EXPECT_EQ(ui.listRuns[0].title, "VST plug-ins");
    EXPECT_EQ(ui.listRuns[0].width, 400);
    EXPECT_EQ(ui.listRuns[0].height, 300);
    HostedFixtureLog mainLog(kHostedMainFixturePath);
    EXPECT_FALSE(module->OnSetParameter(vsthost::kProgramId, 0.0f, 4, false));
    EXPECT_EQ(mainLog.count("program 4"), 1);
    EXPECT_FALSE(module->OnSetParameter(vsthost::kInputLevelId, -6.0f, 0, false));
    float level = 0.0f;
    int intValue = 0;
    bool on = false;
    EXPECT_TRUE(module->OnGetParameter(vsthost::kInputLevelId, &level, &intValue, &on));
    EXPECT_EQ(level, -6.0f);
    EXPECT_FALSE(module->OnGetParameter(vsthost::kProgramId, &level, &intValue, &on));

    std::vector<float> left(16, 0.5f);
    std::vector<float> right(16, 0.25f);
    float* channels[] = {left.data(), right.data()};
    module->OnProcess(channels, 16, 2);
    // Beyond the input gain of -6 dB, each sample here is scaled by a further 0.5.
    EXPECT_EQ(left[15], 0.5f * gainFromDb(-6.0f) * 0.5f);
    EXPECT_EQ(right[15], 0.25f * gainFromDb(-6.0f) * 0.5f);
}

TEST(Vsthost, MidiReachesAPlugInThatAcceptsItBeforeItsNextBlock) {
    VsthostRig rig;
    HostedFixtureSettings settings({{"TMN_HOSTED_MIDI", "1"}});
    HostedFixtureLog log;
    vsthost* module = rig.insert(VsthostRig::bytesOf(storedFixtureBlock(0, 0)));
    // The bytes 0x90, 64 and 90 reach the plug-in as a single event of size 24 before the next
    // block, with the data bytes logged in hex as `"90 40 5a 00"`.
    module->OnMidi(0x90, 64, 90);
    std::vector<float> left(8, 0.5f);
    float* channels[] = {left.data()};
    module->OnProcess(channels, 8, 1);
    EXPECT_EQ(log.count("event 0 of 1 type 1 size 24 flags 1 bytes 90 40 5a 00"), 1);
}

}  // namespace
}  // namespace tmn::test
