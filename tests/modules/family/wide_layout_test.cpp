/*
 * Builds Wide, a module whose layout gives each wider field kind one entry. Wide logs every apply
 * call as an (id, value) pair, so each case compares that list with the handler traffic it expects
 * and compares raw block bytes to show what was stored or left alone. Presets are loaded by
 * passing a whole WideBlock to OnSetPreset, starting each time from a copy of the defaults so that
 * only one word differs. The delay-line cases build their own engine so they can swap the GUI
 * bridge factory first and restore it afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "engine/log/deferred_log.h"
#include "modules/family/layout_module.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_engine.h"

// The family layer's wider entries on a module of its own: an int32 parameter, declared answers, a reading and a
// command without bytes, a converted stored word, a float64 field, a -infinity exception, an unchecked span, a named
// re-send, and the effect record kinds.
namespace tmn::test {
namespace {

constexpr int kWideGainId = 110;  // stores 100 x value, at least 1
constexpr int kModeId = 30;       // int32
constexpr int kThresholdId = 40;  // keeps a loaded -infinity
constexpr int kDriveId = 51;      // acts, answers false, re-sends kMixId
constexpr int kMixId = 109;       // get writes, answers false
constexpr int kPitchId = 60;      // float64
constexpr int kMeterId = 120;     // reading without bytes
constexpr int kResetId = 131;     // command without bytes

// The records' offsets are fixed by the asserts below, and RecordFloatWordsAreChecked repeats them
// (48, 76, 116, 148, 500) as plain numbers, so moving a member breaks both.
struct WideBlock {
    float gain;
    std::int32_t mode;
    float threshold;
    float drive;
    float mix;
    std::int32_t reservedWord;
    double pitch;
    std::uint8_t hostData[16];
    SimpleCompressorSettings compressor;
    TremoloSettings tremolo;
    ModulationSettings modulation;
    ChorusSettings chorus;
    PhaserSettings phaser;
    TubeParameters tube;
};
static_assert(sizeof(WideBlock) == 784);
// The six four-byte words before pitch fill bytes 0 to 23, so the double lands on 24 with no
// padding, and hostData's 16 bytes end at 48, where the compressor starts.
static_assert(offsetof(WideBlock, pitch) == 24);
static_assert(offsetof(WideBlock, hostData) == 32);
static_assert(offsetof(WideBlock, compressor) == 48);
static_assert(offsetof(WideBlock, tremolo) == 76);
static_assert(offsetof(WideBlock, modulation) == 116);
static_assert(offsetof(WideBlock, chorus) == 148);
static_assert(offsetof(WideBlock, phaser) == 500);
static_assert(offsetof(WideBlock, tube) == 604);

// Copied into the first two words of hostData; CodedDefaultsOfTheSpanAndTheRecords expects the
// third word to stay zero.
constexpr std::array<std::int32_t, 2> kHostWords{7, -1};
// Shared by chorus's three colour filters and the phaser's colour filter; the checks read its
// first value back as the type 2 and its second as the frequency 800.
constexpr GenfilterDefaults kFilter{2, 800.0f, 3.0f, 0.5f, -1.0f};

// answering(set, get) fixes what the set and get calls return, apart from the store, so drive
// answers false on set and mix answers false on get. Drive's Resend makes each drive set re-apply
// the stored mix. The last entry views tremolo.rate as a float under id 90.
constexpr std::array<LayoutField, 16> kWideLayout{
    floatField(TMN_FIELD(WideBlock, gain), kWideGainId, 100.0f).convertingStoredWord(),
    int32Field(TMN_FIELD(WideBlock, mode), kModeId, 3),
    floatField(TMN_FIELD(WideBlock, threshold), kThresholdId, -40.0f).acceptingNegativeInfinity(),
    floatField(TMN_FIELD(WideBlock, drive), kDriveId, 2.0f, Resend{kMixId}).answering(false, true),
    floatField(TMN_FIELD(WideBlock, mix), kMixId, 5.0f).answering(true, false),
    float64Field(TMN_FIELD(WideBlock, pitch), kPitchId, 440.0),
    uncheckedSpan(TMN_FIELD(WideBlock, hostData), {kHostWords.data(), 2}),
    unstoredParameter(kMeterId, FieldType::Float).answering(false, true),
    unstoredParameter(kResetId, FieldType::Switch).answering(true, false),
    simpleCompressorRecord(TMN_FIELD(WideBlock, compressor), {-20.0f, 4.0f, 0.99f}),
    tremoloRecord(TMN_FIELD(WideBlock, tremolo), {5.0f, 6.0f, 1.0f, 2.0f, 1, kSwitchOn}),
    modulationRecord(TMN_FIELD(WideBlock, modulation), {0.5f, 3.0f, 0.0f, kSwitchOn}),
    chorusRecord(TMN_FIELD(WideBlock, chorus),
                 {1.0f, 2.0f, 3.0f, 4.0f, 20.0f, 5.0f, 6.0f, 7.0f, {kFilter, kFilter, kFilter}, {1, 2, 3, 4, 9}}),
    phaserRecord(TMN_FIELD(WideBlock, phaser), {200.0f, 2000.0f, 0.3f, 4.0f, 5.0f, 6.0f, kSwitchOn, 1, 2.0f, kFilter}),
    tubeRecord(TMN_FIELD(WideBlock, tube),
               {kTube12AX7Syl,
                {TubeWord{7, 3.0f, TubeWordKind::Int32}, TubeWord{31, 2006.0f, TubeWordKind::Int32},
                 TubeWord{10, 50.0f, TubeWordKind::AddedToType}, TubeWord{1, 10.0f}, TubeWord{2, 1.0f},
                 TubeWord{3, 1.0f}, TubeWord{4, 1.0f}, TubeWord{5, 1.0f}, TubeWord{6, 1.0f}, TubeWord{8, 1.0f},
                 TubeWord{9, 1.0f}, TubeWord{13, 4.0f}},
                12}),
    floatView(TMN_SUBFIELD(WideBlock, tremolo, rate), 90),
};
static_assert(fitsBlock(kWideLayout, sizeof(WideBlock)));
// An empty list in the base's re-send position; the re-sends here come from drive's Resend entry
// and from prepareBlocks.
constexpr std::array<int, 0> kNoResends{};

class Wide : public LayoutModule {
public:
    explicit Wide(tmn::ModuleHost* engine)
        : LayoutModule(engine, "wide", kWideLayout, kNoResends, blockBytes(block), {}) {
        // block{} zero-fills the block while the members are built, so the coded defaults the
        // cases expect (mode 3, pitch 440, the record values) can only come from this later call.
        finishConstruction();
    }
    void OnProcess(float**, int, int) noexcept override {}
    using LayoutModule::cappedLineSize;
    using LayoutModule::resizeLine;

    std::vector<std::pair<int, float>> applied;  // (id, value) in call order; switches as 0 or 1
    // Returned by readFloat for kMeterId; ReadingsAndCommandsTouchNoByte expects -12.5 back.
    float meter = -12.5f;
    // Used only by the delay-line resize cases.
    qwxDelayline line;
    WideBlock block{};

protected:
    void applyFloat(int id, float value) override { applied.emplace_back(id, value); }
    void applySwitch(int id, bool on) override { applied.emplace_back(id, on ? 1.0f : 0.0f); }
    // Ints are widened to float, so all three handler kinds share the applied list.
    void applyInt(int id, std::int32_t value) override { applied.emplace_back(id, static_cast<float>(value)); }
    float readFloat(int id) override { return id == kMeterId ? meter : 0.0f; }
    // 3 stores 300; 0.001 gives 0.1 and is raised to 1; -5 gives -500 and is raised to 1.
    // fromStoredWord turns 1 back into 0.01.
    float toStoredWord(int, float value) override { return std::max(100.0f * value, 1.0f); }
    float fromStoredWord(int, float word) override { return word / 100.0f; }
    // The drive is sent again between two block set-ups.
    void prepareBlocks(float) override {
        // The -1 and -2 markers bracket the re-sends so the order can be checked. The expected
        // list has no meter entry, and it has the mix after drive, which comes from drive's
        // Resend.
        applied.emplace_back(-1, 0.0f);
        resendStored(std::array<int, 3>{kDriveId, kMeterId, kModeId});
        applied.emplace_back(-2, 0.0f);
    }
};

// Copies every byte, padding included, so a comparison catches any write anywhere in the block.
std::vector<std::uint8_t> bytesOf(const WideBlock& block) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
    return {bytes, bytes + sizeof block};
}

class WideLayout : public ::testing::Test {
protected:
    TestEngine engine;
    Wide wide{&engine};
};

// The set applies the int once, as -77.0f, and getIntParameter reads it back from the block.
TEST_F(WideLayout, Int32ParametersStoreTheIntAndAnswerIt) {
    EXPECT_EQ(wide.block.mode, 3);
    EXPECT_TRUE(wide.setIntParameter(kModeId, -77));
    EXPECT_EQ(wide.block.mode, -77);
    EXPECT_EQ(wide.applied, (std::vector<std::pair<int, float>>{{kModeId, -77.0f}}));
    int back = 0;
    EXPECT_TRUE(wide.getIntParameter(kModeId, &back));
    EXPECT_EQ(back, -77);
}

TEST_F(WideLayout, DeclaredAnswersDecideTheResultNotTheEffect) {
    // The declared answer does not stop the store: the block takes 8 even though the set answers
    // false.
    EXPECT_FALSE(wide.setParameter(kDriveId, 8.0f)) << "acts, answers false";
    EXPECT_EQ(wide.block.drive, 8.0f);
    float value = 0.0f;
    EXPECT_TRUE(wide.getParameter(kDriveId, &value));
    EXPECT_EQ(value, 8.0f);

    EXPECT_TRUE(wide.setParameter(kMixId, 3.5f));
    value = 0.0f;
    // The get still fills value with 3.5, although it answers false.
    EXPECT_FALSE(wide.getParameter(kMixId, &value)) << "writes, answers false";
    EXPECT_EQ(value, 3.5f);
}

TEST_F(WideLayout, AHandlerReSendsTheIdItNames) {
    // The mix is changed directly in the block, so the re-sent 6.25 shows that the re-send reads
    // the stored word and not a value that was set earlier.
    wide.block.mix = 6.25f;
    wide.setParameter(kDriveId, 1.0f);
    EXPECT_EQ(wide.applied, (std::vector<std::pair<int, float>>{{kDriveId, 1.0f}, {kMixId, 6.25f}}));
}

TEST_F(WideLayout, ReadingsAndCommandsTouchNoByte) {
    const std::vector<std::uint8_t> before = bytesOf(wide.block);
    float value = 0.0f;
    EXPECT_TRUE(wide.getParameter(kMeterId, &value));
    EXPECT_EQ(value, -12.5f);
    // The set still reaches applyFloat, as the applied list below shows; only the answer is false.
    EXPECT_FALSE(wide.setParameter(kMeterId, 3.0f));
    EXPECT_TRUE(wide.setSwitchParameter(kResetId, true));
    bool on = true;
    EXPECT_FALSE(wide.getSwitchParameter(kResetId, &on));
    EXPECT_FALSE(on) << "the default read step";
    EXPECT_EQ(wide.applied, (std::vector<std::pair<int, float>>{{kMeterId, 3.0f}, {kResetId, 1.0f}}));
    EXPECT_EQ(bytesOf(wide.block), before);
}

TEST_F(WideLayout, ConvertedWordsStoreTheModulesWord) {
    const struct {
        float value;
        float word;
        float back;
    } rows[] = {{3.0f, 300.0f, 3.0f}, {0.001f, 1.0f, 0.01f}, {-5.0f, 1.0f, 0.01f}};
    for (const auto& row : rows) {
        wide.applied.clear();
        ASSERT_TRUE(wide.setParameter(kWideGainId, row.value));
        EXPECT_EQ(wide.block.gain, row.word) << row.value;
        float back = 0.0f;
        ASSERT_TRUE(wide.getParameter(kWideGainId, &back));
        EXPECT_FLOAT_EQ(back, row.back) << row.value;
        ASSERT_EQ(wide.applied.size(), 1u);
        EXPECT_FLOAT_EQ(wide.applied[0].second, row.back) << "the handler gets the value read back";
    }
}

TEST_F(WideLayout, Float64FieldsStoreDoubles) {
    EXPECT_EQ(wide.block.pitch, 440.0);
    // 442.5 is exact in both float and double, so exact equality holds across the widening.
    EXPECT_TRUE(wide.setParameter(kPitchId, 442.5f));
    EXPECT_EQ(wide.block.pitch, 442.5);
    float back = 0.0f;
    EXPECT_TRUE(wide.getParameter(kPitchId, &back));
    EXPECT_EQ(back, 442.5f);
}

TEST_F(WideLayout, ResendStoredRunsWherePreparationCallsIt) {
    wide.block.drive = 4.0f;
    wide.block.mix = 1.0f;
    wide.block.mode = 9;
    wide.applied.clear();
    // Mode comes out as 9.0f because applyInt widens it.
    wide.prepare();
    const std::vector<std::pair<int, float>> expected{
        {-1, 0.0f}, {kDriveId, 4.0f}, {kMixId, 1.0f}, {kModeId, 9.0f}, {-2, 0.0f}};
    EXPECT_EQ(wide.applied, expected) << "readings are not re-sent";
}

// Loaded non-finite values, per kind of word.
TEST_F(WideLayout, NonFiniteWordsFollowTheirDeclarations) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const WideBlock defaults = wide.block;
    const struct {
        float threshold;
        float expected;
    } thresholds[] = {{-inf, -inf}, {inf, -40.0f}, {std::nanf(""), -40.0f}, {-1e30f, -1e30f}};
    for (const auto& row : thresholds) {
        WideBlock stored = defaults;
        stored.threshold = row.threshold;
        wide.OnSetPreset(&stored, sizeof stored);
        EXPECT_EQ(wide.block.threshold, row.expected) << row.threshold;
    }
    // Pitch has no exception, so NaN and both infinities restore 440.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        WideBlock stored = defaults;
        stored.pitch = bad;
        wide.OnSetPreset(&stored, sizeof stored);
        EXPECT_EQ(wide.block.pitch, 440.0) << bad;
    }
    WideBlock stored = defaults;
    const float nan = std::nanf("");
    // The NaN bit pattern is written as raw bytes and checked with memcmp, because NaN never
    // compares equal as a float.
    std::memcpy(stored.hostData, &nan, sizeof nan);
    wide.OnSetPreset(&stored, sizeof stored);
    EXPECT_EQ(std::memcmp(wide.block.hostData, &nan, sizeof nan), 0) << "an unchecked span keeps its bytes";
}

TEST_F(WideLayout, CodedDefaultsOfTheSpanAndTheRecords) {
    std::int32_t words[4];
    // Four words cover all 16 bytes of hostData.
    std::memcpy(words, wide.block.hostData, sizeof words);
    EXPECT_EQ(words[0], 7);
    EXPECT_EQ(words[1], -1);
    EXPECT_EQ(words[2], 0);
    EXPECT_EQ(wide.block.compressor.smoothing, 0.99f);
    EXPECT_EQ(wide.block.tremolo.valveMode, kSwitchOn);
    EXPECT_EQ(wide.block.modulation.tapeMode, kSwitchOn);
    EXPECT_EQ(wide.block.chorus.colourFilters[2].frequency, 800.0f);
    EXPECT_EQ(wide.block.chorus.toneStack.model, 9);
    EXPECT_EQ(wide.block.phaser.colourFilter.type, 2);
    EXPECT_EQ(wide.block.phaser.delay, 2.0f);
    // record<T> returns a pointer only when the layout holds a T at that offset: the chorus is at
    // 148, so asking for a phaser there gives null.
    EXPECT_EQ(wide.record<ChorusSettings>(148), &wide.block.chorus);
    EXPECT_EQ(wide.record<PhaserSettings>(148), nullptr);
    EXPECT_EQ(wide.record<SimpleCompressorSettings>(48), &wide.block.compressor);
}

// A plain float field answers as a float record; an int32 field, a float64 field and a record's start do not.
TEST_F(WideLayout, FloatFieldsAnswerAsFloatRecords) {
    EXPECT_EQ(wide.record<float>(offsetof(WideBlock, threshold)), &wide.block.threshold);
    EXPECT_EQ(wide.record<float>(offsetof(WideBlock, mode)), nullptr);
    EXPECT_EQ(wide.record<float>(offsetof(WideBlock, pitch)), nullptr);
    EXPECT_EQ(wide.record<float>(offsetof(WideBlock, compressor)), nullptr);
    // 76 plus rate's offset inside TremoloSettings is the floatView entry, so a view inside a
    // record answers too.
    EXPECT_EQ(wide.record<float>(offsetof(WideBlock, tremolo) + offsetof(TremoloSettings, rate)),
              &wide.block.tremolo.rate)
        << "a parameter view inside a record";
}

TEST_F(WideLayout, TubeWordsOfEveryKind) {
    TubeParameters type{};
    // The expected supply is built from this type's defaults plus 50, because word 10 is declared
    // AddedToType.
    qwxTube::loadTypeDefaults(&type, kTube12AX7Syl);
    EXPECT_EQ(wide.block.tube.characterPreset, 3);
    EXPECT_EQ(wide.block.tube.unbypassedSwitch, 2006);
    EXPECT_EQ(wide.block.tube.supply, type.supply + 50.0f);
    EXPECT_EQ(wide.block.tube.sagFactor, 1.0f);
    // Word 13, given 4, lands in biasOffset.
    EXPECT_EQ(wide.block.tube.biasOffset, 4.0f) << "the twelfth word";
}

// Every float word of each record kind is checked and takes its default.
TEST_F(WideLayout, RecordFloatWordsAreChecked) {
    // Each load writes INFINITY into one float word of otherwise default bytes. The block must
    // then equal the defaults exactly, so that word cannot survive the load.
    const std::vector<std::uint8_t> defaults = bytesOf(wide.block);
    const struct {
        FieldType type;
        int offset;
        std::vector<int> floats;
    } records[] = {
        {FieldType::SimpleCompressor, 48, {0, 4, 8}},
        {FieldType::Tremolo, 76, {0, 4, 8, 12}},
        {FieldType::Modulation, 116, {0, 4, 8}},
        {FieldType::Chorus, 148, {0, 4, 8, 12, 16, 20, 24, 28, 32, 44, 68, 80, 104, 116, 140, 152}},
        {FieldType::Phaser, 500, {0, 4, 8, 12, 16, 20, 32, 36, 48}},
    };
    // The layout's list of checked float offsets; every float word below must be in it.
    const std::vector<int> checked = floatWordOffsets(kWideLayout);
    for (const auto& record : records) {
        for (int word : record.floats) {
            const int offset = record.offset + word;
            EXPECT_NE(std::find(checked.begin(), checked.end(), offset), checked.end()) << offset;
            std::vector<std::uint8_t> stored = defaults;
            const float bad = INFINITY;
            std::memcpy(stored.data() + offset, &bad, sizeof bad);
            wide.OnSetPreset(stored.data(), static_cast<int>(stored.size()));
            EXPECT_EQ(bytesOf(wide.block), defaults) << offset;
        }
    }
    // These int words of the tremolo, modulation, phaser and chorus records must be absent from
    // the checked float list.
    for (int intWord : {76 + 16, 116 + 12, 500 + 24, 148 + 48, 148 + 288}) {
        EXPECT_EQ(std::find(checked.begin(), checked.end(), intWord), checked.end()) << intWord;
    }
}

// A bridge that says the calling thread is not the GUI thread, as on the plug-in host's audio thread.
class AudioThreadBridge : public NullGuiBridge {
public:
    // Makes every resize run as if it were off the GUI thread.
    bool isGuiThread() override { return false; }
};

bool logged(const LogCapture& log, const std::string& text) {
    // Log lines are deferred, so they are flushed before the capture is searched.
    drainDeferredLog();
    return log.containsText(text);
}

TEST(LayoutModuleLines, AHandlerResizesWithinTheReserveOrClampsOffTheGuiThread) {
    const struct {
        bool guiThread;
        int size;  // after resizing to 4000
        bool clampLogged;
    } rows[] = {{false, 1000, true}, {true, 4000, false}};
    for (const auto& row : rows) {
        GuiBridgeFactory previous =
            setGuiBridgeFactory(row.guiThread ? GuiBridgeFactory{}
                                              : GuiBridgeFactory{[] { return std::make_unique<AudioThreadBridge>(); }});
        {
            // The inner scope destroys the engine, module and capture before the factory is
            // restored.
            TestEngine engine;
            Wide wide(&engine);
            LogCapture log;  // after the engine, which sets up logging from its settings
            wide.line.reserve(1000);
            // 800 fits in the 1000 already reserved, so this resize must not allocate on either
            // row.
            ASSERT_NO_ALLOCATION(wide.resizeLine(wide.line, 800));
            EXPECT_EQ(wide.line.size(), 800);
            if (row.guiThread) {
                wide.resizeLine(wide.line, 4000);
            } else {
                ASSERT_NO_ALLOCATION(wide.resizeLine(wide.line, 4000));
            }
            EXPECT_EQ(wide.line.size(), row.size);
            EXPECT_EQ(logged(log, "delay line clamped to its reserved 1000 samples"), row.clampLogged);
        }
        setGuiBridgeFactory(previous);
    }
}

// At 48000 Hz ten seconds is 480000 samples. A request of exactly 480000 passes with no log, NaN
// and negative sizes give 0, and 1e30 is capped and logged.
TEST(LayoutModuleLines, StoredSizesAreCappedAtTenSeconds) {
    TestEngine engine;
    engine.setSampleRate(48000.0f);
    Wide wide(&engine);
    LogCapture log;  // after the engine, which sets up logging from its settings
    EXPECT_EQ(wide.cappedLineSize(480000.0), 480000);
    EXPECT_FALSE(logged(log, "delay line capped at 480000 samples"));
    EXPECT_EQ(wide.cappedLineSize(std::nan("")), 0);
    EXPECT_EQ(wide.cappedLineSize(-1e30), 0);
    EXPECT_EQ(wide.cappedLineSize(1e30), 480000);
    EXPECT_TRUE(logged(log, "delay line capped at 480000 samples"));
}

TEST_F(WideLayout, AModuleWithoutLiveObjectsAnswersEmptyEverywhere) {
    // Runs from -4 to 784 in steps of 4, so both out-of-range ends are asked as well as every word
    // of the block.
    for (int offset = -4; offset <= static_cast<int>(sizeof(WideBlock)); offset += 4) {
        EXPECT_TRUE(wide.liveObjects(offset).empty()) << offset;
    }
}

}  // namespace
}  // namespace tmn::test
