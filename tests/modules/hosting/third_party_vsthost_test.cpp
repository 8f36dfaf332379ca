// Plug-ins of other makers, installed from Debian, hosted in this process: loading, audio in the chain, MIDI, and
// their state inside our presets and programs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "modules/hosting/vst_host.h"
#include "modules/hosting/vst_plugin_list.h"
#include "modules/hosting/vsthost.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/render_measure.h"
#include "tests/support/scratch_home.h"
#include "tests/support/scripted_vst_host_ui.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

// Passed to insertModuleLast by ThirdPartyChain; thirdPartyModuleIn then expects the engine's
// first module to be a vsthost.
constexpr int kThirdPartyVsthostRow = 0;

// An empty path from installedPlugIn for one of these makes the tests that use it skip.
struct InstalledPlugIn {
    const char* package;
    const char* file;  // the end of the installed path
};

constexpr InstalledPlugIn kThreeBandEq{"dpf-plugins-vst", "/3BandEQ-vst.so"};
constexpr InstalledPlugIn kCycleShifter{"dpf-plugins-vst", "/CycleShifter-vst.so"};
constexpr InstalledPlugIn kKars{"dpf-plugins-vst", "/Kars-vst.so"};
constexpr InstalledPlugIn kRoomReverb{"dragonfly-reverb-vst", "/DragonflyRoomReverb-vst.so"};
constexpr InstalledPlugIn kLimiterStereo{"lsp-plugins-vst", "/limiter-stereo.so"};
constexpr InstalledPlugIn kLimiterMono{"lsp-plugins-vst", "/limiter-mono.so"};

std::string installedPlugIn(const InstalledPlugIn& plugIn) { return installedFile(plugIn.package, plugIn.file); }

// The buffer is terminated at kNameBytesUsed whatever the plug-in wrote, so a plug-in that fills
// it without a zero still yields a bounded string.
std::string askedText(AEffect* effect, int32_t opcode) {
    std::vector<char> buffer(qwxVSThost::kNameBufferBytes, '\0');
    effect->dispatcher(effect, opcode, 0, 0, buffer.data(), 0.0f);
    buffer[qwxVSThost::kNameBytesUsed] = '\0';
    return buffer.data();
}

// Only the returned bytes matter to the tests; the byte count written through the reference is
// dropped.
std::vector<std::uint8_t> chunkOf(qwxVSThost& host) {
    std::int64_t byteCount = 0;
    return host.getChunk(byteCount);
}

// The first module of the engine, when it is a vsthost.
vsthost* thirdPartyModuleIn(TMNNative& engine) { return dynamic_cast<vsthost*>(engine.getModuleAt(0)); }

// Largest absolute sample over all channels; no samples gives 0.0, which the audio tests treat as
// silence.
double peakOf(const Channels& channels) {
    double peak = 0.0;
    for (const auto& channel : channels)
        for (float sample : channel) peak = std::max(peak, static_cast<double>(std::fabs(sample)));
    return peak;
}

bool allFinite(const Channels& channels) {
    for (const auto& channel : channels)
        for (float sample : channel)
            if (!std::isfinite(sample)) return false;
    return true;
}

struct ExportCase {
    InstalledPlugIn plugIn;
    bool exportsVstPluginMain;  // otherwise only "main"
};

// Each case expects exactly one of the two entry names to be exported, and the host has to load
// the plug-in through whichever one is there.
TEST(ThirdPartyHostLoad, EachPlugInLoadsThroughItsOneEntryReportsItselfAndUnloads) {
    const ExportCase cases[] = {
        {kThreeBandEq, false}, {kCycleShifter, false}, {kKars, false},
        {kRoomReverb, false},  {kLimiterStereo, true}, {kLimiterMono, true},
    };
    ScratchHome home;
    for (const ExportCase& c : cases) {
        const std::string path = installedPlugIn(c.plugIn);
        SCOPED_TRACE(c.plugIn.file);
        // GTEST_SKIP returns from the whole test, so the cases after the first missing package are
        // not run either.
        if (path.empty()) GTEST_SKIP() << c.plugIn.package << " is not installed";
        SharedLibrary library;
        ASSERT_TRUE(library.open(path));
        EXPECT_EQ(library.symbol("VSTPluginMain") != nullptr, c.exportsVstPluginMain);
        EXPECT_EQ(library.symbol("main") != nullptr, !c.exportsVstPluginMain);

        qwxVSThost host;
        ASSERT_TRUE(host.loadPlugin(path));
        AEffect* effect = host.effectRecord();
        ASSERT_NE(effect, nullptr);
        EXPECT_NE(host.getUniqueID(), 0);
        EXPECT_EQ(host.getUniqueID(), effect->uniqueID);
        const std::string product = askedText(effect, effGetProductString);
        const std::string effectName = askedText(effect, effGetEffectName);
        EXPECT_FALSE(host.getName().empty());
        // The host's name is the product string, or the effect name when the product string is
        // empty.
        EXPECT_EQ(host.getName(), product.empty() ? effectName : product);

        std::string queriedName;
        std::int32_t queriedId = 0;
        // The last argument false asks for a deep query, which opens the file while this host
        // still holds the same plug-in.
        EXPECT_TRUE(qwxVSThost::queryFile(queriedName, path, queriedId, false));
        EXPECT_EQ(queriedName, host.getName());
        EXPECT_EQ(queriedId, host.getUniqueID());
        EXPECT_TRUE(host.isLoaded()) << "a deep query leaves the held plug-in alone";

        // After unloading, every reported field goes back to its empty value: no effect, ID 0 and
        // no name.
        host.unloadPlugin();
        EXPECT_FALSE(host.isLoaded());
        EXPECT_EQ(host.effectRecord(), nullptr);
        EXPECT_EQ(host.getUniqueID(), 0);
        EXPECT_TRUE(host.getName().empty());
    }
}

// An engine whose first module hosts the plug-in chosen through the scripted plug-in list.
class ThirdPartyChain {
public:
    // ui is declared before engine, so the scripted plug-in list exists before the module is
    // inserted and picks the given path for it, and it is destroyed only after the engine.
    explicit ThirdPartyChain(const std::string& path) : ui({path}), engine(TestProductEngine::make()) {
        engine->insertModuleLast(kThirdPartyVsthostRow);
        if (vsthost* module = thirdPartyModuleIn(*engine)) module->setSwitchParameter(vsthost::kManageId, true);
    }
    qwxVSThost* host() {
        vsthost* module = thirdPartyModuleIn(*engine);
        // Null when the first module is missing, is not a vsthost, or holds no loaded plug-in;
        // each test asserts on this before using it.
        return module && module->host().isLoaded() ? &module->host() : nullptr;
    }

    ScriptedVstHostUi ui;
    std::unique_ptr<TestProductEngine> engine;
};

// A chain channel count of 1 with a stereo plug-in checks how a mono chain is fed to a two-input
// plug-in.
struct ChainRunCase {
    InstalledPlugIn plugIn;
    int chainChannels;
};

TEST(ThirdPartyHostAudio, ASineComesOutFiniteAndAudibleAtEveryRateAndBlockSize) {
    const ChainRunCase cases[] = {
        {kCycleShifter, 1}, {kLimiterMono, 1},   {kThreeBandEq, 2},
        {kThreeBandEq, 1},  {kLimiterStereo, 2}, {kLimiterStereo, 1},
    };
    ScratchHome home;
    TempInstallation installation;
    for (const ChainRunCase& c : cases) {
        const std::string path = installedPlugIn(c.plugIn);
        SCOPED_TRACE(std::string(c.plugIn.file) + " in " + std::to_string(c.chainChannels) + " channel(s)");
        if (path.empty()) GTEST_SKIP() << c.plugIn.package << " is not installed";
        ThirdPartyChain chain(path);
        ASSERT_NE(chain.host(), nullptr);
        // The rate is set once and the block sizes run under it, so the rate change and the odd
        // block size of 7 both force the plug-in to be set up again between renders.
        for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
            chain.engine->setSampleRate(rate);
            for (int blockFrames : {64, 7, 256}) {
                SCOPED_TRACE(std::to_string(rate) + " Hz, blocks of " + std::to_string(blockFrames));
                // Each render is a quarter of a second of a 220 Hz sine at amplitude 0.25: 11025
                // frames at 44100 Hz, 12000 at 48000 Hz and 24000 at 96000 Hz, copied into every
                // chain channel.
                const Channels input(static_cast<std::size_t>(c.chainChannels),
                                     sine(220.0f, rate, static_cast<int>(rate / 4), 0.25f));
                const double positionBefore = chain.host()->samplePosition();
                const Channels output = renderEngine(*chain.engine, input, blockFrames);
                // The host's position must advance by exactly the input's length whatever the
                // block size, so 12000 frames in blocks of 7 still add 12000, including the short
                // last block.
                EXPECT_EQ(chain.host()->samplePosition() - positionBefore, static_cast<double>(input[0].size()));
                EXPECT_TRUE(allFinite(output));
                // 0.01 is far below the input's 0.25, so this only checks that the plug-in passes
                // sound at all.
                EXPECT_GT(peakOf(output), 0.01);
            }
        }
    }
}

// A flat equaliser passes the sine unchanged, so in a mono chain the plug-in's first input is the chain's channel
// and its second the copy of it.
TEST(ThirdPartyHostAudio, AFlatEqualiserInAMonoChainPassesTheSineAtItsLevel) {
    const std::string path = installedPlugIn(kThreeBandEq);
    if (path.empty()) GTEST_SKIP() << "dpf-plugins-vst is not installed";
    ScratchHome home;
    TempInstallation installation;
    ThirdPartyChain chain(path);
    ASSERT_NE(chain.host(), nullptr);
    chain.engine->setSampleRate(48000.0f);
    const std::vector<float> input = sine(1000.0f, 48000.0f, 24000, 0.25f);
    const Channels output = renderEngine(*chain.engine, {input}, 64);
    // The first 12000 of the 24000 frames, half a second at 48000 Hz, are skipped so that only the
    // settled output is measured.
    const std::vector<float> tail(output[0].begin() + 12000, output[0].end());
    // A flat band leaves the 1 kHz tone at its input amplitude of 0.25, within 0.01.
    EXPECT_NEAR(measureTone(tail, 1000.0f, 48000.0f).magnitude, 0.25, 0.01);
}

TEST(ThirdPartyHostMidi, ASynthSoundsOnlyAfterANoteOnAndDecaysAfterTheNoteOff) {
    const std::string path = installedPlugIn(kKars);
    if (path.empty()) GTEST_SKIP() << "dpf-plugins-vst is not installed";
    ScratchHome home;
    TempInstallation installation;
    ThirdPartyChain chain(path);
    ASSERT_NE(chain.host(), nullptr);
    EXPECT_TRUE(chain.host()->acceptsMidi());
    chain.engine->setSampleRate(48000.0f);
    // A quiet input keeps the engine's silence gate open; the synth has no input, so none of it is heard.
    const Channels quiet(1, sine(220.0f, 48000.0f, 4800, 0.01f));
    // Exactly zero, not merely quiet: before a note the synth adds nothing.
    EXPECT_EQ(peakOf(renderEngine(*chain.engine, quiet, 64)), 0.0);

    // Status 0x90 is a note-on on the first MIDI channel, key 60, velocity 100; 0x80 below is the
    // matching note-off.
    chain.engine->processMidiMessage(0x90, 60, 100);
    const Channels sounding = renderEngine(*chain.engine, quiet, 64);
    EXPECT_TRUE(allFinite(sounding));
    EXPECT_GT(peakOf(sounding), 0.05);

    chain.engine->processMidiMessage(0x80, 60, 0);
    Channels released;
    // Twenty renders of 4800 frames give two seconds at 48000 Hz after the note-off; only the last
    // render is kept and compared.
    for (int i = 0; i < 20; ++i) released = renderEngine(*chain.engine, quiet, 64);
    // The release must drop the peak below a tenth of the sounding peak.
    EXPECT_LT(peakOf(released), peakOf(sounding) / 10.0);
}

TEST(ThirdPartyHostMidi, NothingIsQueuedForPlugInsThatDoNotAcceptMidi) {
    ScratchHome home;
    TempInstallation installation;
    for (const InstalledPlugIn& plugIn : {kLimiterStereo, kLimiterMono}) {
        const std::string path = installedPlugIn(plugIn);
        SCOPED_TRACE(plugIn.file);
        if (path.empty()) GTEST_SKIP() << plugIn.package << " is not installed";
        ThirdPartyChain chain(path);
        ASSERT_NE(chain.host(), nullptr);
        EXPECT_FALSE(chain.host()->acceptsMidi());
        // Far more messages than the queue holds, with no block to drain them: a queued one would overflow it.
        for (int i = 0; i < 4096; ++i) chain.engine->processMidiMessage(0x90, 60, 100);
        // A plug-in that refuses MIDI must not count the messages as dropped either, since none of
        // them reached the queue.
        EXPECT_EQ(chain.host()->droppedMidiMessages(), 0u);
    }
}

// Each plug-in either stores one opaque chunk or a float per parameter, and the stored block must
// follow the same form.
struct StateCase {
    InstalledPlugIn plugIn;
    bool storesChunk;  // otherwise its parameter values are stored
    int parameter;     // a continuous parameter
    float value;       // a value other than its default
};

// Two cases store a chunk and one stores parameter values; 0.3125 is a value other than each
// parameter's default.
const StateCase kStateCases[] = {
    {kRoomReverb, true, 1, 0.3125f},
    {kLimiterStereo, true, 1, 0.3125f},
    {kThreeBandEq, false, 0, 0.3125f},
};

// Shows the plug-in's file in test output instead of the struct's raw bytes.
void PrintTo(const StateCase& c, std::ostream* out) { *out << c.plugIn.file; }

// An installation whose plug-in list comes from a deep scan of a folder holding a link to the plug-in.
class ThirdPartyState : public ::testing::TestWithParam<StateCase> {
protected:
    // Links the plug-in into a fresh folder, scans it and writes the list, so that the list holds
    // exactly that one plug-in when a chain loads it.
    void SetUp() override {
        path = installedPlugIn(GetParam().plugIn);
        if (path.empty()) GTEST_SKIP() << GetParam().plugIn.package << " is not installed";
        installation.useAsProcessFolders();
        const std::string folder = installation.file("plugins");
        std::filesystem::create_directories(folder);
        // The link keeps the installed file name, so the file name seen through the list matches
        // the installed one.
        link = folder + "/" + std::filesystem::path(path).filename().string();
        std::filesystem::create_symlink(path, link);
        VstPluginList list(installation.path());
        list.searchPaths = {folder};
        list.scanPaths(false);
        ASSERT_TRUE(list.writePluginList());
        // A count other than one means the scan did not see the link, and the state tests would
        // load something else.
        ASSERT_EQ(list.entryCount(), 1);
    }

    // Loads the plug-in into a new engine through the list dialog, sets the case's parameter and runs a few blocks;
    // answers the value the plug-in then reports.
    float prepareSource(ThirdPartyChain& chain) {
        // A failed load returns -1, which no parameter in the 0 to 1 range reports; the caller
        // then fails on its own host check.
        qwxVSThost* host = chain.host();
        if (!host) return -1.0f;
        AEffect* effect = host->effectRecord();
        effect->setParameter(effect, GetParam().parameter, GetParam().value);
        chain.engine->setSampleRate(48000.0f);
        // Rendering a few blocks makes the plug-in take in the new value before the state is read.
        renderEngine(*chain.engine, Channels(2, sine(220.0f, 48000.0f, 2048, 0.25f)), 256);
        // The value is read back from the plug-in because a plug-in may round what it was given,
        // and the restored value is compared with this one.
        return effect->getParameter(effect, GetParam().parameter);
    }

    // The data area of the module's block as it stores it now.
    static VsthostPresetData storedBlockOf(vsthost& module) {
        const std::vector<std::uint8_t> bytes = module.OnGetPreset();
        VsthostPresetData data{};
        // The copy takes at most the struct's size; a shorter block leaves the rest of data zero
        // from its value initialisation.
        std::memcpy(&data, bytes.data(), std::min(bytes.size(), sizeof data));
        return data;
    }

    // The restored plug-in holds the value and, for a chunk, the very bytes stored.
    void expectRestored(qwxVSThost* restored, float value, const VsthostPresetData& stored) {
        ASSERT_NE(restored, nullptr);
        // The restored plug-in must be the one whose ID was stored.
        EXPECT_EQ(restored->getUniqueID(), stored.uniqueId);
        AEffect* effect = restored->effectRecord();
        EXPECT_FLOAT_EQ(effect->getParameter(effect, GetParam().parameter), value);
        if (GetParam().storesChunk) {
            const std::vector<std::uint8_t> storedChunk(stored.data, stored.data + stored.dataByteCount);
            // For a chunk plug-in the restored chunk must match the stored bytes byte for byte,
            // not merely give the same parameter value.
            EXPECT_EQ(chunkOf(*restored), storedChunk);
        }
    }

    ScratchHome home;
    TempInstallation installation;
    std::string path;  // the installed plug-in
    std::string link;  // its link in the scanned folder
};

TEST_P(ThirdPartyState, TheStoredStateMatchesHowThePlugInKeepsIt) {
    // The chain chooses the link from the scanned folder, so the plug-in is loaded as the list
    // names it.
    ThirdPartyChain chain(link);
    const float value = prepareSource(chain);
    ASSERT_NE(chain.host(), nullptr);
    const VsthostPresetData stored = storedBlockOf(*thirdPartyModuleIn(*chain.engine));
    EXPECT_EQ(stored.uniqueId, chain.host()->getUniqueID());
    if (GetParam().storesChunk) {
        // A chunk store keeps no parameter values, and its data is the plug-in's chunk exactly.
        EXPECT_EQ(stored.parameterCount, 0);
        ASSERT_GT(stored.dataByteCount, 0);
        EXPECT_EQ(std::vector<std::uint8_t>(stored.data, stored.data + stored.dataByteCount), chunkOf(*chain.host()));
    } else {
        EXPECT_EQ(chunkOf(*chain.host()).size(), 0u);
        EXPECT_EQ(stored.parameterCount, chain.host()->effectRecord()->numParams);
        // Four bytes per parameter: with numParams 3, dataByteCount is 12 and parameter 0 sits at
        // offset 0.
        EXPECT_EQ(stored.dataByteCount, 4 * stored.parameterCount);
        float storedValue = 0.0f;
        std::memcpy(&storedValue, stored.data + 4 * GetParam().parameter, sizeof storedValue);
        // Exact equality, since the stored float is the reported value copied byte for byte.
        EXPECT_EQ(storedValue, value);
    }
}

TEST_P(ThirdPartyState, APresetChunkBringsThePlugInBackInAFreshEngine) {
    std::vector<std::uint8_t> chunk;
    float value = 0.0f;
    VsthostPresetData stored{};
    {
        ThirdPartyChain chain(link);
        value = prepareSource(chain);
        ASSERT_NE(chain.host(), nullptr);
        ASSERT_TRUE(chain.engine->getChunk(chunk));
        stored = storedBlockOf(*thirdPartyModuleIn(*chain.engine));
    }
    const std::unique_ptr<TestProductEngine> fresh = TestProductEngine::make();
    // The fresh engine has no modules of its own, so any vsthost found after setChunk comes from
    // the chunk.
    ASSERT_TRUE(fresh->setChunk(chunk.data(), static_cast<int>(chunk.size()), false));
    vsthost* module = thirdPartyModuleIn(*fresh);
    ASSERT_NE(module, nullptr);
    expectRestored(module->host().isLoaded() ? &module->host() : nullptr, value, stored);
}

TEST_P(ThirdPartyState, ABankProgramBringsThePlugInBackInAFreshEngine) {
    float value = 0.0f;
    VsthostPresetData stored{};
    int programId = -1;
    {
        ThirdPartyChain chain(link);
        value = prepareSource(chain);
        ASSERT_NE(chain.host(), nullptr);
        // The chain is saved as a new program and then saved again, and the program's ID is kept
        // to load it into a fresh engine from bank 0.
        ASSERT_TRUE(chain.engine->saveAsNewProgram());
        ASSERT_TRUE(chain.engine->saveProgram());
        programId = chain.engine->getCurrentProgram();
        stored = storedBlockOf(*thirdPartyModuleIn(*chain.engine));
    }
    const std::unique_ptr<TestProductEngine> fresh = TestProductEngine::make();
    ASSERT_TRUE(fresh->loadBank(0));
    ASSERT_TRUE(fresh->loadProgram(programId));
    vsthost* module = thirdPartyModuleIn(*fresh);
    ASSERT_NE(module, nullptr);
    expectRestored(module->host().isLoaded() ? &module->host() : nullptr, value, stored);
}

TEST_P(ThirdPartyState, AModulePresetBlockLoadsThePlugInIntoANewModule) {
    std::vector<std::uint8_t> block;
    float value = 0.0f;
    VsthostPresetData stored{};
    {
        ThirdPartyChain chain(link);
        value = prepareSource(chain);
        ASSERT_NE(chain.host(), nullptr);
        // The module's own preset block, as distinct from the engine chunk used above.
        block = thirdPartyModuleIn(*chain.engine)->buildPresetBlock();
        stored = storedBlockOf(*thirdPartyModuleIn(*chain.engine));
    }
    const std::unique_ptr<TestProductEngine> fresh = TestProductEngine::make();
    // The block is applied before the module joins the engine, so the plug-in is loaded from the
    // block alone.
    auto* module = new vsthost(fresh.get());
    ASSERT_TRUE(module->applyPresetBlock(block.data(), static_cast<int>(block.size())));
    fresh->insertModuleAt(module, 0);
    expectRestored(module->host().isLoaded() ? &module->host() : nullptr, value, stored);
}

// Test names keep only the letters and digits of the file, so "/3BandEQ-vst.so" gives
// "3BandEQvstso", which gtest accepts as a name.
INSTANTIATE_TEST_SUITE_P(Debian, ThirdPartyState, ::testing::ValuesIn(kStateCases),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             std::string name;
                             for (const char* p = info.param.plugIn.file; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
}  // namespace tmn::test
