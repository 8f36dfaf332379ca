/*
 * Tests the plug-in host against a fixture library whose behaviour is shaped by environment
 * settings and which logs every call the host makes into it. Loading is checked for refusals,
 * entry names, names and the busy cursor; audio for channel routing, resets when the block shape
 * changes, allocation-free processing and MIDI delivery; state for parameter and chunk bounds; and
 * the host callback for its fixed answers. HostedFixtureSettings must exist before loadPlugin,
 * since the fixture reads its settings while it is loaded, and HostedFixtureLog reads and clears
 * the fixture's call log between steps. Processing and logging off the GUI thread go through the
 * deferred log, which only drainDeferredLog flushes.
 */
#include "modules/hosting/vst_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/log/trace_log.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/hosted_fixture_access.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_vst_host_ui.h"

namespace tmn::test {
namespace {

// A block of chain channels for the host, each filled with a ramp.
struct HostBlock {
    // Sample i of channel c is 0.001 times (i plus c), so channel 1 frame 3 is 0.004; both
    // pointers are always set, so a mono block still has a valid channel 1 that the host must
    // leave alone.
    HostBlock(int channelCount, int frames) : samples(2, std::vector<float>(static_cast<std::size_t>(frames))) {
        for (std::size_t c = 0; c < samples.size(); ++c) {
            for (std::size_t i = 0; i < samples[c].size(); ++i) samples[c][i] = 0.001f * static_cast<float>(i + c);
            pointers[c] = samples[c].data();
        }
        count = channelCount;
    }
    std::vector<std::vector<float>> samples;  // two channels, whatever the count handed over
    std::array<float*, 2> pointers{};         // into samples
    int count = 0;                            // channels handed to the host
};

struct HostRefusalCase {
    const char* what;
    std::string path;
    const char* variable;  // the one setting that shapes the plug-in
    const char* value;
    // When the dispatcher was usable the log must show exactly one close, otherwise none; in no
    // case may the effect be opened.
    bool closesEffect;  // the effect's dispatcher was usable, so it was closed
};

TEST(VstHostLoading, RefusesWhatCannotBeHosted) {
    const HostRefusalCase cases[] = {
        {"an entry that answers null", kHostedFixturePath, "TMN_HOSTED_NULL", "1", false},
        {"a wrong magic", kHostedFixturePath, "TMN_HOSTED_MAGIC", "1234", false},
        {"no dispatcher", kHostedFixturePath, "TMN_HOSTED_NO_DISPATCHER", "1", false},
        {"no replacing audio entry", kHostedFixturePath, "TMN_HOSTED_NO_REPLACING", "1", true},
        {"300 inputs", kHostedFixturePath, "TMN_HOSTED_INPUTS", "300", true},
        {"300 outputs", kHostedFixturePath, "TMN_HOSTED_OUTPUTS", "300", true},
        {"negative inputs", kHostedFixturePath, "TMN_HOSTED_INPUTS", "-1", true},
        {"a path without folder", "libvst2_hosted_fixture.so", "TMN_HOSTED_UNUSED", "", false},
        {"a relative path", "./x/libvst2_hosted_fixture.so", "TMN_HOSTED_UNUSED", "", false},
        {"a missing file", "/nonexistent/plugin.so", "TMN_HOSTED_UNUSED", "", false},
        {"an empty path", "", "TMN_HOSTED_UNUSED", "", false},
    };
    HostedFixtureLog log;
    for (const HostRefusalCase& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        HostedFixtureSettings shape({{refusal.variable, refusal.value}});
        log.clear();
        qwxVSThost host;
        // Whatever the reason for the refusal, the host must be left empty: not loaded, no effect,
        // no name and ID 0.
        EXPECT_FALSE(host.loadPlugin(refusal.path));
        EXPECT_FALSE(host.isLoaded());
        EXPECT_EQ(host.effectRecord(), nullptr);
        EXPECT_EQ(host.getName(), "");
        EXPECT_EQ(host.getUniqueID(), 0);
        EXPECT_EQ(log.count("open"), 0);
        EXPECT_EQ(log.count("close"), refusal.closesEffect ? 1 : 0);
    }
}

TEST(VstHostLoading, BothEntryNamesLoadAndTheEffectIsClosedOnUnload) {
    for (const std::string& path : {kHostedFixturePath, kHostedMainFixturePath}) {
        SCOPED_TRACE(path);
        // The log is read from the library under test, so each fixture's own calls are checked.
        HostedFixtureLog log(path);
        ScriptedVstHostUi ui;
        {
            qwxVSThost host;
            ASSERT_TRUE(host.loadPlugin(path));
            EXPECT_TRUE(host.isLoaded());
            EXPECT_EQ(host.getUniqueID(), 0x466b7831);
            EXPECT_EQ(host.getName(), "Fixture product");
            // The host stores its own address in the effect record's resvd1.
            EXPECT_EQ(host.effectRecord()->resvd1, reinterpret_cast<intptr_t>(&host));
            EXPECT_TRUE(host.openGUI(nullptr));
            EXPECT_TRUE(host.isEditorOpen());
        }
        // Leaving the scope destroys the host, which closes the open editor once and then closes
        // the effect after it was opened, in that order.
        EXPECT_EQ(ui.editorCloses, 1);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"entry", "open", "close"}));
    }
}

struct HostBusyCase {
    const char* what;
    std::string path;
    bool guiThread;
    std::size_t cursorPairs;  // begin and end pairs shown
};

TEST(VstHostLoading, TheBusyCursorShowsWhileALibraryIsLoadedOnTheGuiThread) {
    const HostBusyCase cases[] = {
        {"a plug-in", kHostedFixturePath, true, 1},
        {"a missing file", "/nonexistent/plugin.so", true, 1},
        {"an empty path", "", true, 0},
        {"off the GUI thread", kHostedFixturePath, false, 0},
    };
    for (const HostBusyCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGuiBridge bridge;
        bridge.guiThread = c.guiThread;
        {
            qwxVSThost host(&bridge);
            host.loadPlugin(c.path);
            EXPECT_EQ(bridge.count(GuiCallKind::beginBusyCursor), c.cursorPairs);
            EXPECT_EQ(bridge.count(GuiCallKind::endBusyCursor), c.cursorPairs);
        }
        if (c.cursorPairs > 0) {
            // The begin comes first and its end second, so the cursor never stays busy after the
            // load.
            EXPECT_EQ(bridge.call(0).kind, GuiCallKind::beginBusyCursor);
            EXPECT_EQ(bridge.call(1).kind, GuiCallKind::endBusyCursor);
        }
    }
}

TEST(VstHostLoading, WithoutAnInstalledSeamTheEditorStaysClosed) {
    qwxVSThost host;
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    // With no UI installed, openGUI still answers true, but no window exists afterwards.
    EXPECT_TRUE(host.openGUI(nullptr));
    EXPECT_FALSE(host.isEditorOpen());
    EXPECT_TRUE(host.closeGUI());
}

struct HostNameCase {
    const char* what;
    const char* product;
    const char* effectName;
    std::string expected;
};

TEST(VstHostLoading, NamesAreBoundedAndFallBackToTheFileName) {
    const std::string eighty(80, 'n');
    const HostNameCase cases[] = {
        {"the product string first", "Product", "Effect", "Product"},
        {"the effect name without a product", "", "Effect", "Effect"},
        {"the file name without both", "", "", "libvst2_hosted_fixture"},
        {"80 characters stay whole", eighty.c_str(), "", eighty},
        {"300 bytes without a zero are cut at 255", "fill", "", std::string(255, 'x')},
        {"CR LF inside is kept as reported", "a\r\nb", "", "a\r\nb"},
    };
    for (const HostNameCase& name : cases) {
        SCOPED_TRACE(name.what);
        HostedFixtureSettings shape(
            {{"TMN_HOSTED_PRODUCT", name.product}, {"TMN_HOSTED_EFFECT_NAME", name.effectName}});
        qwxVSThost host;
        ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
        EXPECT_EQ(host.getName(), name.expected);
        std::string queried;
        std::int32_t id = 0;
        ASSERT_TRUE(qwxVSThost::queryFile(queried, kHostedFixturePath, id, false));
        EXPECT_EQ(queried, name.expected);
    }
    HostedFixtureSettings program({{"TMN_HOSTED_PROGRAM", "fill"}});
    qwxVSThost host;
    // Without a plug-in every program name is empty.
    EXPECT_EQ(host.getProgramName(0), "");
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    EXPECT_EQ(host.getProgramName(3), std::string(255, 'x'));
}

TEST(VstHostQuery, QuickTakesTheFileNameDeepAsksTheLibraryAndLeavesTheLoadedOne) {
    std::string name = "old";
    std::int32_t id = 7;
    // A quick query takes the file name without its folder and only the last extension, so
    // "Plug.In.so" gives "Plug.In", and it reports ID 0.
    EXPECT_TRUE(qwxVSThost::queryFile(name, "/some/folder/Plug.In.so", id, true));
    EXPECT_EQ(name, "Plug.In");
    EXPECT_EQ(id, 0);

    HostedFixtureLog log;
    qwxVSThost host;
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    // The ID is set after the held plug-in was loaded, so only the deep query of the other fixture
    // sees -42.
    HostedFixtureSettings shape({{"TMN_HOSTED_UID", "-42"}});
    ASSERT_TRUE(qwxVSThost::queryFile(name, kHostedMainFixturePath, id, false));
    EXPECT_EQ(name, "Fixture product");
    EXPECT_EQ(id, -42);
    EXPECT_TRUE(host.isLoaded());
    // The held plug-in's log shows no close, so the deep query did not disturb it.
    EXPECT_EQ(log.count("close"), 0);
    // A failed query clears both outputs rather than leaving the earlier name and ID.
    EXPECT_FALSE(qwxVSThost::queryFile(name, "relative.so", id, false));
    EXPECT_EQ(name, "");
    EXPECT_EQ(id, 0);
}

struct HostChannelCase {
    int inputs;
    int outputs;
    int chainChannels;
};

// Every declared input and output gets a buffer; only chain channels 0 and 1 (in a mono block only 0) come from the
// chain, the plug-in's other outputs land in scratch channels and never reach it.
TEST(VstHostAudio, EveryDeclaredChannelHasABufferAndExtrasNeverReachTheChain) {
    // The cases run from a plug-in with no inputs up to 256 in and 256 out; MARK_FROM is set to
    // the chain channel count, so every output the chain cannot take gets a mark.
    const HostChannelCase cases[] = {{0, 1, 1}, {1, 2, 1}, {1, 1, 1}, {2, 2, 1}, {2, 2, 2}, {4, 6, 2}, {256, 256, 2}};
    for (const HostChannelCase& shape : cases) {
        SCOPED_TRACE(std::to_string(shape.inputs) + " in, " + std::to_string(shape.outputs) + " out, " +
                     std::to_string(shape.chainChannels) + " chain channels");
        HostedFixtureSettings settings({{"TMN_HOSTED_INPUTS", std::to_string(shape.inputs)},
                                        {"TMN_HOSTED_OUTPUTS", std::to_string(shape.outputs)},
                                        {"TMN_HOSTED_MARK_FROM", std::to_string(shape.chainChannels)}});
        HostedFixtureLog log;
        qwxVSThost host;
        ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
        for (int frames : {64, 7, 64}) {
            HostBlock block(shape.chainChannels, frames);
            // Copied before processing, to check that a mono block leaves channel 1 untouched.
            const std::vector<float> untouched = block.samples[1];
            host.processReplacing(block.pointers.data(), frames, block.count, 48000.0f);
            for (int c = 0; c < shape.chainChannels; ++c) {
                const bool hasInput = c < shape.inputs || (c == 1 && shape.inputs > 1);
                const bool hasOutput = c < shape.outputs;
                for (int i = 0; i < frames; ++i) {
                    const float in = 0.001f * static_cast<float>(i + c);
                    // A channel the plug-in writes to gets half its input, or 0 when it has no
                    // input; a channel beyond the outputs keeps its ramp. With 0 inputs and 1
                    // output, channel 0 must come out as 0.
                    const float expected = hasOutput ? (hasInput ? 0.5f * in : 0.0f) : in;
                    ASSERT_EQ(block.samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)], expected)
                        << "chain channel " << c << " frame " << i;
                }
            }
            if (shape.chainChannels == 1) {
                EXPECT_EQ(block.samples[1], untouched);
            }
            for (int c = shape.chainChannels; c < shape.outputs; ++c) {
                const float* scratch = host.scratchChannel(c);
                ASSERT_NE(scratch, nullptr);
                // The fixture marks the last frame of each output it writes from MARK_FROM on with
                // 1000 plus the output's index, so output 3 must end in 1003.
                EXPECT_EQ(scratch[frames - 1], 1000.0f + static_cast<float>(c)) << "scratch " << c;
            }
        }
        // The fixture logs when it finds a null output pointer or an input that holds anything but
        // the chain's samples; neither may happen.
        EXPECT_EQ(log.count("null output"), 0);
        EXPECT_EQ(log.count("dirty input"), 0);
        // The position is the sum of the three blocks: 64 plus 7 plus 64 is 135.
        EXPECT_EQ(host.samplePosition(), 135.0);
    }
}

// A mono block and a plug-in with two inputs: the second input is a copy of channel 0, so a stereo plug-in that
// halves each input gives the same first output as for a stereo block of two equal channels.
TEST(VstHostAudio, AMonoBlockFeedsAStereoPlugInACopyOfChannelZero) {
    // MARK_FROM past the fixture's outputs keeps the scratch channel holding the processed copy
    // instead of a mark.
    HostedFixtureSettings settings({{"TMN_HOSTED_MARK_FROM", "3"}});
    qwxVSThost host;
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    HostBlock block(1, 32);
    host.processReplacing(block.pointers.data(), 32, 1, 44100.0f);
    const float* copy = host.scratchChannel(1);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(copy[i], 0.5f * 0.001f * static_cast<float>(i));
}

TEST(VstHostAudio, AChangeOfSizeChannelsOrRateResetsThePlugInBeforeTheBlock) {
    HostedFixtureLog log;
    qwxVSThost host;
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    log.clear();
    const struct {
        int frames;
        int channels;
        float rate;
        std::vector<std::string> calls;
    } steps[] = {
        {64, 2, 48000.0f, {"rate 48000", "block 64", "mains 1", "process 64"}},
        {64, 2, 48000.0f, {"process 64"}},
        {7, 2, 48000.0f, {"mains 0", "rate 48000", "block 7", "mains 1", "process 7"}},
        {7, 1, 48000.0f, {"mains 0", "rate 48000", "block 7", "mains 1", "process 7"}},
        {7, 1, 96000.0f, {"mains 0", "rate 96000", "block 7", "mains 1", "process 7"}},
    };
    for (const auto& step : steps) {
        HostBlock block(step.channels, step.frames);
        host.processReplacing(block.pointers.data(), step.frames, step.channels, step.rate);
        EXPECT_EQ(log.lines(), step.calls) << step.frames << " frames, " << step.channels << " channels";
        log.clear();
    }
    host.unloadPlugin();
    // Unloading stops the plug-in before closing it.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"mains 0", "close"}));
    HostBlock block(2, 16);
    host.processReplacing(block.pointers.data(), 16, 2, 48000.0f);
    // Processing with no plug-in loaded leaves the block as it was: frame 5 keeps 0.005.
    EXPECT_EQ(block.samples[0][5], 0.001f * 5.0f);
}

TEST(VstHostAudio, ProcessingAllocatesNothingAndLogsThroughTheDeferredLog) {
    LogCapture capture;
    HostedFixtureSettings settings({{"TMN_HOSTED_MIDI", "1"}});
    qwxVSThost host;
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    // Flushes the messages the load logged so that only those from processing are counted.
    drainDeferredLog();
    const std::size_t before = capture.texts().size();
    HostBlock block(2, 256);
    {
        AllocationGuard guard;
        host.enqueueMidi(0x90, 60, 100);
        host.processReplacing(block.pointers.data(), 256, 2, 48000.0f);
        host.processReplacing(block.pointers.data(), 64, 1, 44100.0f);
        // Queuing MIDI and processing, including changes of block size, channels and rate, must
        // not allocate.
        EXPECT_EQ(guard.violations(), 0u);
    }
    // Nothing reaches the log until the deferred log is drained.
    EXPECT_EQ(capture.texts().size(), before);
    drainDeferredLog();
    const std::vector<std::string> texts = capture.texts();
    const std::vector<std::string> expected = {
        "Samplerate From 0.000000 to 48000.000000. dispatcher returns 0",
        "Blocksize From 0 to 256. dispatcher returns 0",
        "Channels From 0 to 2",
        "Sending midi message to vst plug-in: status = 0x90, A = 0x3c, B = 0x64",
        "Samplerate From 48000.000000 to 44100.000000. dispatcher returns 0",
        "Blocksize From 256 to 64. dispatcher returns 0",
        "Channels From 2 to 1",
    };
    for (const std::string& text : expected) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    }
}

TEST(VstHostMidi, EachMessageIsSentAloneInOrderBeforeTheBlock) {
    HostedFixtureSettings settings({{"TMN_HOSTED_MIDI", "1"}});
    HostedFixtureLog log;
    qwxVSThost host;
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    ASSERT_TRUE(host.acceptsMidi());
    HostBlock block(2, 64);
    // This first block takes the set-up calls, so the log holds only the events and the block.
    host.processReplacing(block.pointers.data(), 64, 2, 48000.0f);
    log.clear();
    for (int i = 0; i < 10; ++i) host.enqueueMidi(0x90, 60 + i, 100 - i);
    host.processReplacing(block.pointers.data(), 64, 2, 48000.0f);
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        char line[96];
        // Each message goes out alone as event 0 of 1, in the order queued, before the block is
        // processed.
        std::snprintf(line, sizeof line, "event 0 of 1 type 1 size 24 flags 1 bytes 90 %02x %02x 00", 60 + i, 100 - i);
        expected.push_back(line);
    }
    expected.push_back("process 64");
    EXPECT_EQ(log.lines(), expected);

    log.clear();
    for (int i = 0; i < 300; ++i) host.enqueueMidi(0x80, 60, 0);
    // The queue holds 256 messages: of 300, the other 44 are counted as dropped.
    EXPECT_EQ(host.droppedMidiMessages(), 300u - 256u);
    host.processReplacing(block.pointers.data(), 64, 2, 48000.0f);
    // Exactly the 256 held messages are delivered at the next block.
    EXPECT_EQ(log.count("event"), 256);
}

TEST(VstHostMidi, NothingIsQueuedForAPlugInThatDoesNotAcceptMidi) {
    HostedFixtureLog log;
    qwxVSThost host;
    // A message queued before any plug-in is loaded is neither kept nor counted as dropped.
    host.enqueueMidi(0x90, 60, 100);
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    EXPECT_FALSE(host.acceptsMidi());
    host.enqueueMidi(0x90, 60, 100);
    HostBlock block(2, 64);
    host.processReplacing(block.pointers.data(), 64, 2, 48000.0f);
    EXPECT_EQ(log.count("event"), 0);
    // A plug-in that refuses MIDI neither receives the message nor counts it as dropped.
    EXPECT_EQ(host.droppedMidiMessages(), 0u);
}

struct HostParameterCase {
    const char* numParams;
    int count;
    std::size_t values;
};

TEST(VstHostState, ParameterCountsAreCheckedBeforeUse) {
    const HostParameterCase cases[] = {
        {"-5", 0, 0}, {"2560", 2560, 2560}, {"2561", 2561, 2561}, {"65537", 65537, 0}, {"2147483647", 2147483647, 0}};
    for (const HostParameterCase& shape : cases) {
        SCOPED_TRACE(shape.numParams);
        HostedFixtureSettings settings({{"TMN_HOSTED_PARAMS", shape.numParams}});
        qwxVSThost host;
        ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
        int count = -1;
        const std::vector<float> values = host.getParams(count);
        EXPECT_EQ(count, shape.count);
        EXPECT_EQ(values.size(), shape.values);
    }
}

TEST(VstHostState, OnlyParametersThePlugInHasAreSet) {
    HostedFixtureLog log;
    qwxVSThost host;
    const float values[] = {0.1f, 0.2f, 0.3f, 0.4f};
    // Without a plug-in nothing is set.
    EXPECT_FALSE(host.setParams(values, 4));
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    EXPECT_FALSE(host.setParams(values, 0));
    // Four values sent to the fixture's two parameters: only two are set and the call still
    // succeeds.
    EXPECT_TRUE(host.setParams(values, 4));
    EXPECT_EQ(log.count("set param"), 2);
    int count = 0;
    // The two parameters hold the first two values sent.
    EXPECT_EQ(host.getParams(count), (std::vector<float>{0.1f, 0.2f}));
}

struct HostChunkCase {
    const char* answer;
    std::int64_t count;
    std::size_t copied;
};

TEST(VstHostState, ChunkAnswersAreCheckedBeforeACopy) {
    const HostChunkCase cases[] = {
        {"-1", 0, 0}, {"none", 0, 0}, {"null:100", 0, 0}, {"huge", std::int64_t{1} << 40, 0}, {"10241", 10241, 10241},
        {"3", 3, 3}};
    for (const HostChunkCase& shape : cases) {
        SCOPED_TRACE(shape.answer);
        HostedFixtureSettings settings({{"TMN_HOSTED_CHUNK", shape.answer}});
        qwxVSThost host;
        std::int64_t count = -1;
        // Without a plug-in the chunk is empty and the count is reset to 0 from -1.
        EXPECT_TRUE(host.getChunk(count).empty());
        EXPECT_EQ(count, 0);
        ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
        const std::vector<std::uint8_t> chunk = host.getChunk(count);
        EXPECT_EQ(count, shape.count);
        ASSERT_EQ(chunk.size(), shape.copied);
        if (!chunk.empty()) {
            // The fixture's chunk byte at index i is i times 7 plus 1, so a chunk of 3 bytes ends
            // in 15.
            EXPECT_EQ(chunk.back(), static_cast<std::uint8_t>((chunk.size() - 1) * 7 + 1));
        }
    }
}

TEST(VstHostState, AChunkOfNoBytesIsNotSentAndProgramsAreSelected) {
    HostedFixtureLog log;
    qwxVSThost host;
    const std::uint8_t bytes[] = {1, 2, 3};
    // Without a plug-in a chunk is answered true, but a program cannot be loaded.
    EXPECT_TRUE(host.setChunk(3, bytes));
    EXPECT_FALSE(host.loadPreset(2));
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    // A chunk of zero bytes is answered true but never reaches the plug-in.
    EXPECT_TRUE(host.setChunk(0, bytes));
    EXPECT_EQ(log.count("set chunk"), 0);
    EXPECT_TRUE(host.setChunk(3, bytes));
    EXPECT_TRUE(host.loadPreset(5));
    EXPECT_EQ(log.count("set chunk 3 index 1"), 1);
    EXPECT_EQ(log.count("program 5"), 1);
}

TEST(VstHostCallback, AnswersAsTheTableSays) {
    AEffect foreign{};
    foreign.magic = 0x12345678;
    const struct {
        const char* what;
        AEffect* effect;
        int32_t opcode;
        const char* text;
        intptr_t answer;
    } cases[] = {
        {"version", nullptr, audioMasterVersion, nullptr, 2400},
        {"a foreign magic", &foreign, audioMasterVersion, nullptr, 0},
        {"vendor version", nullptr, audioMasterGetVendorVersion, nullptr, 2},
        {"size window", nullptr, audioMasterSizeWindow, nullptr, 0},
        {"sample rate", nullptr, audioMasterGetSampleRate, nullptr, 0},
        {"block size", nullptr, audioMasterGetBlockSize, nullptr, 0},
        {"process level", nullptr, audioMasterGetCurrentProcessLevel, nullptr, 0},
        {"time without an owner", nullptr, audioMasterGetTime, nullptr, 0},
        {"canDo null", nullptr, audioMasterCanDo, nullptr, 0},
        {"canDo sizeWindow", nullptr, audioMasterCanDo, "sizeWindow", 1},
        {"canDo plural", nullptr, audioMasterCanDo, "sendVstMidiEvents", 1},
        {"canDo singular", nullptr, audioMasterCanDo, "sendVstMidiEvent", 0},
        {"canDo short by one", nullptr, audioMasterCanDo, "sendVstEvent", 0},
        {"canDo realtime", nullptr, audioMasterCanDo, "sendVstMidiEventFlagIsRealtime", 1},
        {"canDo idle", nullptr, audioMasterCanDo, "supplyIdle", 1},
        {"canDo events", nullptr, audioMasterCanDo, "sendVstEvents", 1},
        {"an unknown opcode", nullptr, 99, nullptr, 0},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(qwxVSThost::hostCallback(row.effect, row.opcode, 0, 0, const_cast<char*>(row.text), 0.0f), row.answer)
            << row.what;
    }
    std::array<char, 80> text{};
    text.fill('#');
    // The vendor text has 17 characters, so its zero is byte 17 and byte 18 keeps its fill,
    // showing that nothing past the terminator is written.
    EXPECT_EQ(qwxVSThost::hostCallback(nullptr, audioMasterGetVendorString, 0, 0, text.data(), 0.0f), 1);
    EXPECT_STREQ(text.data(), "Brightwater Sound");
    EXPECT_EQ(text[18], '#');
    EXPECT_EQ(qwxVSThost::hostCallback(nullptr, audioMasterGetProductString, 0, 0, text.data(), 0.0f), 1);
    EXPECT_STREQ(text.data(), "qwxVSThost");
}

TEST(VstHostCallback, PlugInQuestionsDuringLoadAndProcessing) {
    HostedFixtureSettings settings(
        {{"TMN_HOSTED_ASK",
          "time-entry,time-open,time-process,cando-null,cando-plural,cando-singular,vendor,product"}});
    HostedFixtureLog log;
    qwxVSThost host;
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    // During the entry call and the open no time information is given.
    EXPECT_EQ(log.count("time entry none"), 1);
    EXPECT_EQ(log.count("time open none"), 1);
    EXPECT_EQ(log.count("cando null 0"), 1);
    EXPECT_EQ(log.count("cando plural 1"), 1);
    EXPECT_EQ(log.count("cando singular 0"), 1);
    EXPECT_EQ(log.count("vendor Brightwater Sound 17"), 1);
    EXPECT_EQ(log.count("product qwxVSThost"), 1);
    log.clear();
    HostBlock block(2, 100);
    host.processReplacing(block.pointers.data(), 100, 2, 50000.0f);
    host.processReplacing(block.pointers.data(), 100, 2, 50000.0f);
    const std::vector<std::string> lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "time process pos 0 rate 50000 ppq 0.000000 tempo 120 sig 4/4 flags 2702"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "time process pos 100 rate 50000 ppq 0.004000 tempo 120 sig 4/4 flags 2702"),
              lines.end());
}

// A bridge that reports every caller as off the GUI thread, as the audio thread is.
class OffGuiThreadBridge : public NullGuiBridge {
public:
    // Makes every plug-in question look as if it came from the audio thread, which has to log
    // without allocating.
    bool isGuiThread() override { return false; }
};

TEST(VstHostCallback, QuestionsOffTheGuiThreadAreLoggedThroughTheDeferredLog) {
    HostedFixtureSettings settings({{"TMN_HOSTED_ASK", "cando-process"}});
    LogCapture capture;
    OffGuiThreadBridge bridge;
    qwxVSThost host(&bridge);
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    HostBlock block(2, 64);
    // The first block takes the set-up, so only the question asked during processing falls within
    // the guard below.
    host.processReplacing(block.pointers.data(), 64, 2, 48000.0f);
    drainDeferredLog();
    const std::size_t before = capture.texts().size();
    {
        AllocationGuard guard;
        host.processReplacing(block.pointers.data(), 64, 2, 48000.0f);
        EXPECT_EQ(guard.violations(), 0u);
    }
    // The question is held back until the deferred log is drained.
    EXPECT_EQ(capture.texts().size(), before);
    drainDeferredLog();
    EXPECT_TRUE(capture.containsText("VST plug-in ask if host can do: supplyIdle"));
}

}  // namespace
}  // namespace tmn::test
