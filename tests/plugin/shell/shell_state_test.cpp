// The effect's state through the binary interface: chunks, programs and their names, MIDI events.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/generic_native.h"
#include "platform/locks.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/plugin/shell/plugin_host.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kMapCountOffset = 72;  // the MIDI-map entry count in a chunk
constexpr std::size_t kHeaderSize = 76;      // the chunk's header
constexpr std::size_t kMapEntrySize = 16;    // one MIDI-map entry
constexpr std::size_t kStoredSizeAt = 36;    // a module record's stored block size, from the record's start
constexpr float kLevelStep = 0.1155268f;     // ln(10) / 20: a level in dB as a gain exponent

// effGetChunk answers the size and sets data to bytes the effect holds, so they are copied out at
// once. A null pointer or a size of 0 or less gives an empty vector, which the callers' size
// asserts then catch.
Bytes chunkOf(HostedEffect& effect) {
    void* data = nullptr;
    const intptr_t size = effect.dispatch(effGetChunk, 0, 0, &data);
    if (!data || size <= 0) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

// Every effSetChunk in this file, refused chunks included, must answer 0. The hostile-chunk test
// leans on this for each of its cases.
void setChunk(HostedEffect& effect, Bytes bytes) {
    EXPECT_EQ(effect.dispatch(effSetChunk, 0, static_cast<intptr_t>(bytes.size()), bytes.data()), 0);
}

// Reads four bytes little-endian as a signed word. Bytes 01 00 00 00 give 1, and four 0xFF bytes
// give -1 after the cast. The offset plus 4 must stay within the bytes.
int32_t wordAt(const Bytes& bytes, std::size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

// Writes the word back little-endian, the inverse of wordAt. Writing -1 sets all four bytes to
// 0xFF.
void setWordAt(Bytes& bytes, std::size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Linear search over the registry names. It answers -1 when the name is absent, so a caller's
// ASSERT_GE fails instead of inserting a bad row.
int registryRow(qwxGenericNative& engine, const std::string& name) {
    const auto& registry = engine.getModuleRegistry();
    for (std::size_t row = 0; row < registry.size(); ++row)
        if (registry[row].name == name) return static_cast<int>(row);
    return -1;
}

// Levels, a splitter group with a mapped controller and an assigned engine entry.
void giveRichState(qwxGenericNative& engine) {
    // The call with false sets the level that getOutputLevel answers; the round-trip test expects
    // 3.25 from it.
    engine.setLevel(-6.5f, true, false);
    engine.setLevel(3.25f, false, false);
    const int merge = registryRow(engine, "utl_splitter_merge");
    ASSERT_GE(merge, 0);
    engine.insertModuleLast(merge);
    // The round-trip test checks a fresh instance against this same count of 3.
    ASSERT_EQ(engine.getModuleCount(), 3);
    // copyMidiMap().front() below needs at least one entry, or it reads past an empty vector.
    ASSERT_GT(engine.getMidiMapSize(), 0);
    const std::vector<midiMapEntry> map = engine.copyMidiMap();
    // Maps the first entry's module and parameter to status 176, a control change on channel 1,
    // with the second number 7.
    engine.setMidiMapping(map.front().module, map.front().parameterId, 176, 7);
    engine.setMidiMapping(-1, 28, 176, 8);
}

// Runs enough frames for the fades of a fresh or reloaded engine, then answers the last output value.
float settledOutput(HostedEffect& effect, float input) {
    // One 30000-frame block gets past the fades. Both channels must end finite, and only the left
    // channel's last value is answered.
    const auto out = effect.process(std::vector<float>(30000, input), 30000);
    EXPECT_TRUE(std::isfinite(out[0].back()) && std::isfinite(out[1].back()));
    return out[0].back();
}

// An unreadable or missing file gives an empty vector, which the hostile-chunk test asserts
// against with the file's name.
Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A stereo pass-through that keeps the MIDI messages it is given. Written under engineLock.
class MidiRecorder : public StereoPassThrough {
public:
    using Message = std::array<int, 3>;
    using StereoPassThrough::StereoPassThrough;

    void OnMidi(int status, int data1, int data2) override {
        // Keeps at most 16 messages. Later ones are dropped, so count never passes the array's
        // size.
        if (count < static_cast<int>(messages.size())) messages[count++] = {status, data1, data2};
    }

    std::array<Message, 16> messages{};  // the messages, in arrival order
    int count = 0;                       // messages kept
};

class PluginState : public PluginFixtureBase, public ::testing::Test {
protected:
    // The recorder goes in at position 0. Tests read count and messages through the returned
    // reference.
    MidiRecorder& addRecorder() {
        auto* recorder = new MidiRecorder(&plugin.engine());
        plugin.engine().insertModuleAt(recorder, 0);
        return *recorder;
    }

    HostedEffect plugin;
};

// The byteSize is chosen by the caller, so tests can send events whose size differs from the
// structure's own.
VstMidiEvent midiEvent(int32_t byteSize, int status, int data1, int data2) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = byteSize;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

// Has the VstEvents layout with room for 8 entries, so a list of 6 fits. numEvents can be set to
// any value, 0 and -1 included.
struct EventList {
    int32_t numEvents;    // events in the list
    intptr_t reserved;    // zero
    VstEvent* events[8];  // the entries
};

// Saving a rich state, loading it into a new instance and saving again must give the very same
// bytes.
TEST_F(PluginState, ChunkRoundTripThroughAFreshInstanceIsByteIdentical) {
    giveRichState(plugin.engine());
    const Bytes first = chunkOf(plugin);
    ASSERT_GT(first.size(), kHeaderSize);
    HostedEffect fresh;
    setChunk(fresh, first);
    EXPECT_EQ(fresh.engine().getModuleCount(), 3);
    EXPECT_FLOAT_EQ(fresh.engine().getOutputLevel(), 3.25f);
    EXPECT_EQ(chunkOf(fresh), first);
}

TEST_F(PluginState, HostileChunksAreRefusedAndTheInstanceKeepsProcessing) {
    HostedEffect donor;
    giveRichState(donor.engine());
    const Bytes own = chunkOf(donor);
    const int32_t mapCount = wordAt(own, kMapCountOffset);
    // The first module record follows the header and the map. With 2 map entries it starts at 76 +
    // 32 = 108, and its stored size sits at 144.
    const std::size_t firstRecord = kHeaderSize + kMapEntrySize * static_cast<std::size_t>(mapCount);
    // Makes sure the stored-size word exists before it is patched.
    ASSERT_GT(own.size(), firstRecord + kStoredSizeAt + 4);

    std::vector<std::pair<std::string, Bytes>> cases;
    // The fixed seed makes the random cases the same on every run.
    std::mt19937 random(1234);
    // 75, 76 and 77 fall just short of, exactly on, and just past the 76-byte header.
    for (std::size_t size : {1u, 3u, 75u, 76u, 77u, 333u, 4096u}) {
        Bytes noise(size);
        for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
        cases.emplace_back("random " + std::to_string(size), noise);
    }
    // Extreme words for both fields: the largest int, a large positive value, -1 and the smallest
    // int.
    for (int32_t value : {0x7FFFFFFF, 0x10000000, -1, -0x7FFFFFFF - 1}) {
        Bytes map = own;
        setWordAt(map, kMapCountOffset, value);
        cases.emplace_back("map count " + std::to_string(value), map);
        Bytes record = own;
        setWordAt(record, firstRecord + kStoredSizeAt, value);
        cases.emplace_back("stored size " + std::to_string(value), record);
    }
    // Chunks of other plug-ins, read from the TMN_FOREIGN_CHUNKS directory.
    for (const char* name : {"lsp_limiter_stereo.chunk", "dragonfly_room_reverb.chunk"}) {
        const Bytes foreign = fileBytes(std::string(TMN_FOREIGN_CHUNKS) + "/" + name);
        ASSERT_FALSE(foreign.empty()) << name;
        cases.emplace_back(name, foreign);
    }
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        setChunk(plugin, bytes);
        // After each refused chunk, a block must still play and give a finite last sample.
        EXPECT_TRUE(std::isfinite(plugin.process(std::vector<float>(256, 0.5f), 256)[1][255]));
    }
    // Every prefix of a valid chunk, from 0 bytes to one byte short, is set in turn. The ASSERT
    // stops at the first failing cut and names its length.
    for (std::size_t length = 0; length < own.size(); ++length) {
        setChunk(plugin, Bytes(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(length)));
        const auto out = plugin.process(std::vector<float>(64, 0.5f), 64);
        ASSERT_TRUE(std::isfinite(out[0][63])) << "cut at " << length;
    }
    // A null pointer with a positive size, a zero size and a negative size all answer 0.
    EXPECT_EQ(plugin.dispatch(effSetChunk, 0, 16, nullptr), 0);
    Bytes some(16, 1);
    EXPECT_EQ(plugin.dispatch(effSetChunk, 0, 0, some.data()), 0);
    EXPECT_EQ(plugin.dispatch(effSetChunk, 0, -16, some.data()), 0);
    EXPECT_TRUE(std::isfinite(settledOutput(plugin, 0.5f)));
}

TEST_F(PluginState, InstancesTakeTheirOwnGainFromTheirChunks) {
    HostedEffect second;
    HostedEffect maker;
    maker.engine().setLevel(-6.0f, false, false);
    const Bytes quieter = chunkOf(maker);
    maker.engine().setLevel(3.0f, false, false);
    const Bytes louder = chunkOf(maker);
    setChunk(plugin, quieter);
    setChunk(second, louder);
    // -6 dB gives 0.25 · exp(-6 · 0.1155268) ≈ 0.25 · 0.5012 ≈ 0.1253. +3 dB below gives ≈ 0.25 ·
    // 1.4125 ≈ 0.3531. Each instance plays its own chunk's gain.
    EXPECT_NEAR(settledOutput(plugin, 0.25f), 0.25f * std::exp(-6.0f * kLevelStep), 1e-6f);
    EXPECT_NEAR(settledOutput(second, 0.25f), 0.25f * std::exp(3.0f * kLevelStep), 1e-6f);
}

TEST_F(PluginState, NoteOnReachesTheEngineExactlyFromEventsThatCoverTheMidiData) {
    MidiRecorder& recorder = addRecorder();
    // Two note-ons with byte sizes 24 and 32 are both delivered, while the events sized 16 and 0
    // are not.
    VstMidiEvent events[4] = {midiEvent(24, 0x90, 60, 100), midiEvent(32, 0x90, 60, 100), midiEvent(16, 0x91, 61, 101),
                              midiEvent(0, 0x92, 62, 102)};
    VstEvent other{};
    other.type = 6;
    other.byteSize = 24;
    EventList list{6, 0, {}};
    for (int i = 0; i < 4; ++i) list.events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    // A null entry and an event of type 6 fill slots 4 and 5. Neither reaches the recorder, and
    // the dispatch still answers 1.
    list.events[4] = nullptr;
    list.events[5] = &other;
    EXPECT_EQ(plugin.dispatch(effProcessEvents, 0, 0, &list), 1);
    ASSERT_EQ(recorder.count, 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(recorder.messages[i], (MidiRecorder::Message{0x90, 60, 100}));
    // A count of 0 or -1 delivers nothing and still answers 1.
    for (int32_t count : {0, -1}) {
        list.numEvents = count;
        EXPECT_EQ(plugin.dispatch(effProcessEvents, 0, 0, &list), 1);
    }
    EXPECT_EQ(recorder.count, 2);
}

// While the main thread holds the lock with the skip counter raised, events and blocks return at once; the queued
// note reaches the engine at the next main-thread call.
TEST_F(PluginState, EventsWaitingBehindARaisedSkipCounterArriveLater) {
    MidiRecorder& recorder = addRecorder();
    // The counter is raised before the lock is held. Otherwise the audio thread's calls would wait
    // on the lock instead of returning.
    plugin.engine().doSkipProcessing();
    std::atomic<bool> returned{false};
    {
        LockGuard held(plugin.engine().engineLock());
        std::thread audio([&] {
            VstMidiEvent note = midiEvent(32, 0x90, 60, 100);
            EventList list{1, 0, {reinterpret_cast<VstEvent*>(&note)}};
            plugin.dispatch(effProcessEvents, 0, 0, &list);
            plugin.process(std::vector<float>(256, 0.5f), 256);
            returned = true;
        });
        audio.join();
    }
    EXPECT_TRUE(returned);
    // The note is queued, not played, while processing is skipped.
    EXPECT_EQ(recorder.count, 0);
    plugin.engine().dontSkipProcessing();
    // Any main-thread dispatcher call, here effGetVstVersion, delivers the queued note once the
    // counter is lowered.
    plugin.dispatch(effGetVstVersion);
    ASSERT_EQ(recorder.count, 1);
    EXPECT_EQ(recorder.messages[0], (MidiRecorder::Message{0x90, 60, 100}));
}

TEST_F(PluginState, ProgramChangeOnTheAudioThreadLoadsAtTheNextMainThreadCall) {
    qwxGenericNative& engine = plugin.engine();
    engine.setLevel(-6.0f, false, false);
    // Program 0 holds -6 dB and program 1 holds +3 dB. Saving the second leaves program 1 current.
    ASSERT_TRUE(engine.saveAsNewProgram());
    engine.setLevel(3.0f, false, false);
    ASSERT_TRUE(engine.saveAsNewProgram());
    ASSERT_EQ(engine.getCurrentProgram(), 1);

    std::thread audio([&] {
        VstMidiEvent change = midiEvent(24, 0xC0, 0, 0);
        EventList list{1, 0, {reinterpret_cast<VstEvent*>(&change)}};
        plugin.dispatch(effProcessEvents, 0, 0, &list);
    });
    audio.join();
    // A program change to 0 sent on the audio thread changes nothing yet. The load waits for the
    // main thread's next dispatcher call.
    EXPECT_EQ(engine.getCurrentProgram(), 1);
    EXPECT_FLOAT_EQ(engine.getOutputLevel(), 3.0f);
    plugin.dispatch(effGetVstVersion);
    EXPECT_EQ(engine.getCurrentProgram(), 0);
    EXPECT_FLOAT_EQ(engine.getOutputLevel(), -6.0f);
    // effGetProgram answers -1 even after the load.
    EXPECT_EQ(plugin.dispatch(effGetProgram), -1);
}

// The host's number is the program id; the engine's rules apply: a load right after another chunk load is
// cancelled (the program that plays stays current), and an id without a program loads the empty state.
TEST_F(PluginState, SetProgramLoadsTheProgramWithThatId) {
    FakeEngineClock clock;
    qwxGenericNative& engine = plugin.engine();
    engine.setLevel(-6.0f, false, false);
    ASSERT_TRUE(engine.saveAsNewProgram());
    engine.setLevel(3.0f, false, false);
    // Advancing 1001 moves past the load window of the engine's last chunk load, so this load goes
    // through.
    clock.advance(1001);
    plugin.dispatch(effSetProgram, 0, 0);
    EXPECT_FLOAT_EQ(engine.getOutputLevel(), -6.0f);
    EXPECT_EQ(engine.getCurrentProgram(), 0);

    // Sent right after the load of program 0, this is cancelled and program 0 stays current.
    plugin.dispatch(effSetProgram, 0, 7);
    EXPECT_EQ(engine.getCurrentProgram(), 0) << "within the load window";
    EXPECT_FLOAT_EQ(engine.getOutputLevel(), -6.0f);
    clock.advance(1001);
    // Id 7 has no program, so the empty state loads with level 0 and program 7 becomes current.
    plugin.dispatch(effSetProgram, 0, 7);
    EXPECT_EQ(engine.getCurrentProgram(), 7);
    EXPECT_FLOAT_EQ(engine.getOutputLevel(), 0.0f);
    EXPECT_EQ(plugin.dispatch(effGetProgram), -1);
}

// A text answered into a buffer of capacity bytes, with a canary behind it.
std::string answeredText(HostedEffect& effect, int32_t opcode, int32_t index) {
    // A '#' canary fills the 16 bytes past the capacity and must survive the call. A zero must
    // fall within the first kVstMaxProgNameLen bytes. The text up to that zero is answered.
    std::vector<char> buffer(kVstMaxProgNameLen + 16, '#');
    effect.dispatch(opcode, index, 0, buffer.data());
    for (std::size_t i = kVstMaxProgNameLen; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "canary at " << i;
    EXPECT_NE(std::memchr(buffer.data(), '\0', kVstMaxProgNameLen), nullptr) << "no terminating zero";
    return buffer.data();
}

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

TEST_F(PluginState, LongProgramNamesAreCutAtACharacterBoundary) {
    qwxGenericNative& engine = plugin.engine();
    ASSERT_TRUE(engine.saveAsNewProgram());
    // Built from a two-byte sequence repeated 125 times behind two one-byte characters.
    const std::string name = "AB" + repeated("\xC3\xA4", 125);  // 127 characters, 252 bytes
    engine.setCurrentProgramName(name);
    ASSERT_TRUE(engine.saveProgram());
    const std::string cut = "AB" + repeated("\xC3\xA4", 10);  // 22 bytes: the next character would end at 24

    EXPECT_EQ(answeredText(plugin, effGetProgramName, 0), cut);
    EXPECT_EQ(answeredText(plugin, effGetProgramNameIndexed, 0), cut);
    // The engine's own name keeps 62 of the pairs, 126 bytes.
    EXPECT_EQ(std::string(engine.getProgramNameByIndex(0)), "AB" + repeated("\xC3\xA4", 62));
    // Indexes without a program, 5 and -1, answer "<EMPTY>".
    EXPECT_EQ(answeredText(plugin, effGetProgramNameIndexed, 5), "<EMPTY>");
    EXPECT_EQ(answeredText(plugin, effGetProgramNameIndexed, -1), "<EMPTY>");
}

TEST_F(PluginState, HostProgramNamesAreReadUpTo127Bytes) {
    // 300 bytes with no zero: only the first 127 are taken.
    std::vector<char> unterminated(300, 'n');
    plugin.dispatch(effSetProgramName, 0, 0, unterminated.data());
    EXPECT_EQ(plugin.engine().getCurrentProgramName(), std::string(127, 'n'));
    char shortName[] = "Clean";
    plugin.dispatch(effSetProgramName, 0, 0, shortName);
    EXPECT_EQ(plugin.engine().getCurrentProgramName(), "Clean");
    // A call with no pointer leaves the name as it was.
    plugin.dispatch(effSetProgramName);
    EXPECT_EQ(answeredText(plugin, effGetProgramName, 0), "Clean");
}

// The host's names come from the bank file as another instance left it, looked at once per burst of name calls; a
// name the host set for the current program stays.
TEST_F(PluginState, ProgramNamesFollowAnotherInstancesSaves) {
    FakeEngineClock clock;
    HostedEffect other;
    qwxGenericNative& engine = plugin.engine();
    ASSERT_TRUE(engine.saveAsNewProgram());
    clock.advance(1001);
    // other has its own engine and reads the bank file that plugin saves to.
    ASSERT_TRUE(other.engine().loadProgram(0));
    EXPECT_EQ(answeredText(other, effGetProgramNameIndexed, 1), "<EMPTY>");

    ASSERT_TRUE(engine.saveAsNewProgram());
    // The second save is not seen yet, because the burst's earlier look at the file still answers.
    EXPECT_EQ(answeredText(other, effGetProgramNameIndexed, 1), "<EMPTY>") << "within the burst";
    clock.advance(100);
    // 100 ms later a new burst reads the file again and finds the new program.
    EXPECT_EQ(answeredText(other, effGetProgramNameIndexed, 1), "New Program");

    clock.advance(1001);
    ASSERT_TRUE(engine.loadProgram(0));
    engine.setCurrentProgramName("Renamed");
    ASSERT_TRUE(engine.saveProgram());
    clock.advance(100);
    EXPECT_EQ(answeredText(other, effGetProgramName, 0), "Renamed");

    char typed[] = "Typed";
    other.dispatch(effSetProgramName, 0, 0, typed);
    engine.setCurrentProgramName("Again");
    ASSERT_TRUE(engine.saveProgram());
    clock.advance(100);
    // The name the host typed for the current program wins over the saved "Again". The indexed
    // name below still comes from the file.
    EXPECT_EQ(answeredText(other, effGetProgramName, 0), "Typed");
    EXPECT_EQ(answeredText(other, effGetProgramNameIndexed, 0), "Again");
}

TEST_F(PluginState, UsedProgramWithAnEmptyNameAnswersAnEmptyText) {
    ASSERT_TRUE(plugin.engine().saveAsNewProgram());
    plugin.engine().setCurrentProgramName("");
    ASSERT_TRUE(plugin.engine().saveProgram());
    // A used program with an empty name answers "", not "<EMPTY>".
    EXPECT_EQ(answeredText(plugin, effGetProgramNameIndexed, 0), "");
}

}  // namespace
}  // namespace tmn::test
