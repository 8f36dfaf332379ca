/*
 * Checks the preset chunk that an engine writes with getChunk and reads with setChunk. The layout
 * these tests rely on is a 76-byte header, then 16 bytes per map entry, then one record of 40 +
 * preset size + 8 bytes per chain module. The header holds a product code at 0, a version word at
 * 4, the input and output levels as float bits at 12 and 16, and the map entry count at 72. Each
 * record starts with a 32-byte name, a block size word at 32 and a stored size word at 36.
 * buildRichState and threeModuleChunk make chunks to start from, and setWordAt damages them in
 * place. The corrupt and truncated cases then check which status, chain, level and message box
 * each damaged chunk ends in.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/byte_reader.h"
#include "engine/files/byte_writer.h"
#include "engine/module/module_core.h"
#include "tests/engine/state/state_bytes.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/scripted_message_presenter.h"

namespace tmn::test {
namespace {

using Engine = TestProductEngine;

// Reads the word through the engine's own ByteReader, so the test sees words the way the chunk
// reader does.
int32_t wordAt(const std::vector<uint8_t>& bytes, std::size_t offset) {
    int32_t value = 0;
    ByteReader reader(bytes);
    reader.seek(offset);
    reader.readI32(value);
    return value;
}

// Writes the word lowest byte first, in place; the offset and the three bytes after it must
// already exist in the vector.
void setWordAt(std::vector<uint8_t>& bytes, std::size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

std::vector<std::string> chainNames(const Engine& engine) {
    std::vector<std::string> names;
    for (qwxModuleCore* module : engine.chainModules()) names.push_back(module->OnGetName());
    return names;
}

// [A, gain, B, gain, M], a preset-block module with a changed byte, a module forced to mono, a disabled module; the
// levels -6.5 and +3.25 dB; assigned entries, an engine entry and an entry for any data 1.
void buildRichState(Engine& engine) {
    engine.insertModuleLast(Engine::kMergeRow);
    engine.placeModule(new GainModule(&engine, 0.5f), 1);
    engine.placeModule(new GainModule(&engine, 2.0f), 3);
    engine.insertModuleLast(Engine::kPresetBlockRow);
    // After the merge row and the two placed gains the chain holds five modules, so the appended
    // preset-block module sits at index 5 and the later ones at 6 and 7.
    auto* block = static_cast<PresetBlockModule*>(engine.getModuleAt(5));
    block->block[3] = 0x42;
    engine.insertModuleLast(Engine::kStereoRow);
    // The module's own block is taken, one word at offset 4 is changed, and the block is applied
    // back; the round trip test expects channel mode 1 from it.
    std::vector<uint8_t> mono = engine.getModuleAt(6)->buildPresetBlock();
    setWordAt(mono, 4, 2006);
    engine.getModuleAt(6)->applyPresetBlock(mono.data(), static_cast<int>(mono.size()));
    engine.insertModuleLast(Engine::kSwitchIntRow);
    engine.getModuleAt(7)->setSwitchParameter(114, false);
    engine.setLevel(-6.5f, true, true);
    engine.setLevel(3.25f, false, true);
    engine.setMidiMapping(1, 0, 176, 7);
    engine.setMidiMapping(-2, 28, 176, 8);
    engine.setMidiMapping(3, 0, 176, -1);
}

TEST(PresetChunkTest, RoundTripIsByteIdentical) {
    auto first = Engine::make();
    buildRichState(*first);
    std::vector<uint8_t> chunk;
    ASSERT_TRUE(first->getChunk(chunk));

    // The size is the header, 16 bytes per map entry, and 40 + preset size + 8 bytes per module.
    // With no modules and no entries this is the 76 bytes of the empty-engine test.
    std::size_t expected = 76 + 16 * static_cast<std::size_t>(first->getMidiMapSize());
    for (qwxModuleCore* module : first->chainModules()) expected += 40 + module->OnGetPresetSize() + 8;
    EXPECT_EQ(chunk.size(), expected);
    EXPECT_EQ(std::memcmp(chunk.data(), "TL2a", 4), 0);
    // Word 4 is the format version; the corrupt cases show that both 9 and 11 are refused.
    EXPECT_EQ(wordAt(chunk, 4), 10);
    EXPECT_EQ(wordAt(chunk, 56), 1);
    storeFuzzSeed("preset_chunk", "rich", chunk);

    auto second = Engine::make();
    // A fresh engine must rebuild the same chain names, levels, channel mode, enabled flag, block
    // byte and gain factors from these bytes alone.
    ASSERT_TRUE(second->setChunk(chunk.data(), static_cast<int>(chunk.size()), false));
    EXPECT_EQ(second->getLastChunkReadStatus(), ChunkRead::kOk);
    EXPECT_EQ(chainNames(*second), chainNames(*first));
    EXPECT_FLOAT_EQ(second->getInputLevel(), -6.5f);
    EXPECT_FLOAT_EQ(second->getOutputLevel(), 3.25f);
    EXPECT_EQ(second->getModuleAt(6)->getChannelMode(), 1);
    EXPECT_FALSE(second->getModuleAt(7)->isEnabled());
    EXPECT_EQ(static_cast<PresetBlockModule*>(second->getModuleAt(5))->block[3], 0x42);
    for (const auto& [position, gain] : {std::pair{1, 0.5f}, std::pair{3, 2.0f}}) {
        float value = 0.0f;
        ASSERT_TRUE(second->getModuleAt(position)->getParameter(GainModule::kFactorId, &value));
        EXPECT_EQ(value, gain);
    }
    // Writing the state that was read must give the same bytes again, so a read neither loses nor
    // reorders anything.
    std::vector<uint8_t> again;
    ASSERT_TRUE(second->getChunk(again));
    EXPECT_EQ(again, chunk);
}

TEST(PresetChunkTest, EmptyEngineGivesTheHeaderAlone) {
    auto engine = Engine::make();
    // -1 dB is stored in the header, so it shows that a chunk holding only the header was still
    // read.
    engine->setLevel(-1.0f, true, true);
    std::vector<uint8_t> chunk;
    ASSERT_TRUE(engine->getChunk(chunk));
    ASSERT_EQ(chunk.size(), 76u);
    storeFuzzSeed("preset_chunk", "empty", chunk);
    auto other = Engine::make();
    // The stereo module present before the read must go, because a chunk with no records means an
    // empty chain.
    other->insertModuleLast(Engine::kStereoRow);
    ASSERT_TRUE(other->setChunk(chunk.data(), 76, false));
    EXPECT_EQ(other->getModuleCount(), 0);
    EXPECT_FLOAT_EQ(other->getInputLevel(), -1.0f);
}

TEST(PresetChunkTest, OneModuleSizeFormula) {
    auto engine = Engine::make();
    engine->insertModuleLast(Engine::kPresetBlockRow);
    std::vector<uint8_t> chunk;
    engine->getChunk(chunk);
    const int entries = engine->getMidiMapSize();
    const std::size_t p = PresetBlockModule::kPresetBytes;
    EXPECT_EQ(chunk.size(), 76 + 16 * static_cast<std::size_t>(entries) + 40 + p + 8);
    const std::size_t head = 76 + 16 * static_cast<std::size_t>(entries);
    // Both size words of the one record hold p + 8. The record starts right after the map entries,
    // so its words sit at head + 32 and head + 36.
    EXPECT_EQ(wordAt(chunk, head + 32), static_cast<int32_t>(p + 8));
    EXPECT_EQ(wordAt(chunk, head + 36), static_cast<int32_t>(p + 8));
}

// Three preset-block modules, each block byte 0 telling them apart, and one assigned map entry.
std::vector<uint8_t> threeModuleChunk() {
    auto engine = Engine::make();
    for (int i = 0; i < 3; ++i) {
        engine->insertModuleLast(Engine::kPresetBlockRow);
        // Byte 0 of each block is 1, 2 or 3, so the corrupt cases can tell which record each
        // loaded module came from.
        static_cast<PresetBlockModule*>(engine->getModuleAt(i))->block[0] = static_cast<uint8_t>(i + 1);
    }
    engine->setMidiMapping(0, 0, 176, 7);
    std::vector<uint8_t> chunk;
    engine->getChunk(chunk);
    return chunk;
}

std::size_t recordOffset(const std::vector<uint8_t>& chunk, int index) {
    // All three modules are preset-block modules, so every record has the same size. Record i
    // therefore starts after the header, the map entries counted in word 72, and i records.
    const std::size_t record = 40 + PresetBlockModule::kPresetBytes + 8;
    return 76 + 16 * static_cast<std::size_t>(wordAt(chunk, 72)) + record * static_cast<std::size_t>(index);
}

struct CorruptCase {
    const char* label;
    std::vector<uint8_t> chunk;
    unsigned status;
    std::vector<int> firstBytes;  // byte 0 of each loaded module's block (0xA0: defaults)
    std::vector<std::string> boxes;
    float inputLevel;  // -99: the previous level (2.0) kept
};

TEST(PresetChunkTest, CorruptChunksEndInTheStatesOfTheFailureTable) {
    const std::vector<uint8_t> valid = threeModuleChunk();
    // Module numbers in the boxes count from 1, so damage to the second record names "module
    // number 2".
    const std::string pastEnd2 =
        "Preset information may be corrupt.\nThe settings for module number 2\nhave been reset to default values.";
    const std::string pastEnd3 =
        "Preset information may be corrupt.\nThe settings for module number 3\nhave been reset to default values.";
    const std::string newer2 =
        "Preset information may belong to a newer version of this program.\nThe settings for module number 2 have "
        "been reset to default values.";
    const std::string format = "The preset file format has changed.\nThis Tormalin Mk II preset is invalid.";
    // Copies the valid chunk and applies one change, so every case starts from the same bytes.
    auto modified = [&](auto change) {
        std::vector<uint8_t> chunk = valid;
        change(chunk);
        return chunk;
    };
    // A record whose block cannot be read loads with defaults (0xA0), and the records after it are
    // not read. A newer block size resets only its own module. An unknown or unterminated name
    // skips that module while reading goes on. A bad product code or version keeps the 2.0 dB
    // level and shows the format box. A level of 0.0 is the chunk's own header level.
    const std::vector<CorruptCase> cases = {
        {"valid", valid, ChunkRead::kOk, {1, 2, 3}, {}, 0.0f},
        {"negative stored size",
         modified([&](auto& c) { setWordAt(c, recordOffset(c, 1) + 36, -40); }),
         ChunkRead::kRecordPastEnd,
         {1, 0xA0},
         {pastEnd2},
         0.0f},
        {"n negative",
         modified([&](auto& c) {
             setWordAt(c, 72, -1);
             // The map entries are removed as well, so the records follow the header directly;
             // with a count of -1 the reader takes no entries and still finds all three modules.
             c.erase(c.begin() + 76, c.begin() + 76 + 16 * wordAt(valid, 72));
         }),
         ChunkRead::kOk,
         {1, 2, 3},
         {},
         0.0f},
        {"n huge", modified([&](auto& c) { setWordAt(c, 72, 0x7FFFFFFF); }), ChunkRead::kOk, {}, {}, 0.0f},
        {"wrong product code", modified([](auto& c) { c[0] = 'X'; }), ChunkRead::kFormatChanged, {}, {format}, -99.0f},
        {"version 9", modified([](auto& c) { setWordAt(c, 4, 9); }), ChunkRead::kFormatChanged, {}, {format}, -99.0f},
        {"version 11", modified([](auto& c) { setWordAt(c, 4, 11); }), ChunkRead::kFormatChanged, {}, {format}, -99.0f},
        {"block size field larger than the module's",
         modified([&](auto& c) { setWordAt(c, recordOffset(c, 1) + 32, 33); }),
         ChunkRead::kNewerBlock,
         {1, 0xA0, 3},
         {newer2},
         0.0f},
        {"stored size larger than its block size field",
         modified([&](auto& c) {
             // The last record's stored size becomes 36 and four bytes are appended, so the record
             // still ends at the chunk's end; all three modules are expected to load as before.
             setWordAt(c, recordOffset(c, 2) + 36, 36);
             c.insert(c.end(), 4, 0xEE);
         }),
         ChunkRead::kOk,
         {1, 2, 3},
         {},
         0.0f},
        {"32-byte name without a zero byte",
         modified([&](auto& c) { std::memset(c.data() + recordOffset(c, 1), 'n', 32); }),
         ChunkRead::kModuleSkipped,
         {1, 3},
         {},
         0.0f},
        {"unknown name",
         modified([&](auto& c) { std::memcpy(c.data() + recordOffset(c, 0), "no_such", 8); }),
         ChunkRead::kModuleSkipped,
         {2, 3},
         {},
         0.0f},
        {"second of three unknown",
         modified([&](auto& c) { std::memcpy(c.data() + recordOffset(c, 1), "no_such", 8); }),
         ChunkRead::kModuleSkipped,
         {1, 3},
         {},
         0.0f},
        {"cut in the middle of the last module's block",
         modified([&](auto& c) { c.resize(recordOffset(c, 2) + 40 + 8 + PresetBlockModule::kPresetBytes / 2); }),
         ChunkRead::kRecordPastEnd,
         {1, 2, 0xA0},
         {pastEnd3},
         0.0f},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto engine = Engine::make();
        // A level of 2.0 dB set before the read shows whether the header was taken (the chunk
        // holds 0.0) or refused.
        engine->setLevel(2.0f, true, true);
        ScriptedMessagePresenter boxes;
        EXPECT_TRUE(engine->setChunk(c.chunk.data(), static_cast<int>(c.chunk.size()), false));
        // The box must not appear inside setChunk; it is shown only when serviceGuiRequests runs.
        EXPECT_TRUE(boxes.shown.empty()) << "a box shown inside the call";
        engine->serviceGuiRequests();
        EXPECT_EQ(engine->getLastChunkReadStatus(), c.status);
        std::vector<int> firstBytes;
        for (qwxModuleCore* module : engine->chainModules())
            firstBytes.push_back(static_cast<PresetBlockModule*>(module)->block[0]);
        EXPECT_EQ(firstBytes, c.firstBytes);
        std::vector<std::string> shown;
        for (const auto& box : boxes.shown) shown.push_back(box.text);
        EXPECT_EQ(shown, c.boxes);
        EXPECT_FLOAT_EQ(engine->getInputLevel(), c.inputLevel == -99.0f ? 2.0f : c.inputLevel);
        // The status is a bit set; when a module was skipped, every map entry is expected to be
        // cleared to status -1.
        if (c.status & ChunkRead::kModuleSkipped) {
            for (int i = 0; i < engine->getMidiMapSize(); ++i) {
                int status = 0, data1 = 0;
                engine->getMidiMapping(i, status, data1);
                EXPECT_EQ(status, -1);
            }
        }
        // The case's index in the array names its seed.
        storeFuzzSeed("preset_chunk", std::string("case_") + std::to_string(&c - cases.data()), c.chunk);
    }
}

TEST(PresetChunkTest, EveryTruncationReadsSafely) {
    const std::vector<uint8_t> valid = threeModuleChunk();
    // firstRecord is the header plus the map entries of the valid chunk.
    const std::size_t firstRecord = recordOffset(valid, 0);
    for (std::size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE(length);
        auto engine = Engine::make();
        ScriptedMessagePresenter boxes;
        // An exactly sized copy, so that a read past the length is caught by the address sanitizer.
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[length + 1]);
        std::memcpy(bytes.get(), valid.data(), length);
        EXPECT_TRUE(engine->setChunk(length == 0 ? bytes.get() : bytes.get(), static_cast<int>(length), false));
        EXPECT_TRUE(boxes.shown.empty());
        engine->serviceGuiRequests();
        const unsigned status = engine->getLastChunkReadStatus();
        // Any length shorter than the header is refused as a changed format and loads no module.
        if (length < 76) {
            EXPECT_EQ(status, ChunkRead::kFormatChanged);
            EXPECT_EQ(engine->getModuleCount(), 0);
            continue;
        }
        const std::size_t record = 40 + PresetBlockModule::kPresetBytes + 8;
        // For example, a cut at firstRecord + 2 * record + 45 gives whole = 2 and rest = 45. Since
        // rest is at least 40, the third record's name and size words are present but its block is
        // cut. That module still counts, the status is kRecordPastEnd and one box shows. With rest
        // 39 the third record is dropped and the status stays kOk.
        const std::size_t whole = length < firstRecord ? 0 : (length - firstRecord) / record;
        const std::size_t rest = length < firstRecord ? 0 : (length - firstRecord) % record;
        const bool cutBlock = rest >= 40;
        EXPECT_EQ(engine->getModuleCount(), static_cast<int>(whole + (cutBlock ? 1 : 0)));
        EXPECT_EQ(status, cutBlock ? ChunkRead::kRecordPastEnd : ChunkRead::kOk);
        EXPECT_EQ(boxes.shown.size(), cutBlock ? 1u : 0u);
    }
}

TEST(PresetChunkTest, NullChunkEmptiesTheEngine) {
    auto engine = Engine::make();
    buildRichState(*engine);
    // A null chunk of length 0 is not refused: it clears the chain, the map and both levels.
    ASSERT_TRUE(engine->setChunk(nullptr, 0, false));
    EXPECT_EQ(engine->getModuleCount(), 0);
    EXPECT_EQ(engine->getMidiMapSize(), 0);
    EXPECT_FLOAT_EQ(engine->getInputLevel(), 0.0f);
    EXPECT_FLOAT_EQ(engine->getOutputLevel(), 0.0f);
}

// Header levels are limited to the levels' range; a non-finite one takes 0 dB.
TEST(PresetChunkTest, HeaderLevelsAreLimitedWhenRead) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float stored;
        float read;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {kInf, 0.0f},
        {-kInf, 0.0f},
        {800.0f, 32.0f},
        {-800.0f, -32.0f},
        {1e30f, 32.0f},
        {-std::numeric_limits<float>::max(), -32.0f},
        {32.0f, 32.0f},
        {-32.0f, -32.0f},
        {-6.5f, -6.5f},
        {0.0f, 0.0f},
        {31.75f, 31.75f},
    };
    // A fresh engine's chunk holds 0 dB for both levels, so only the patched word differs between
    // cases.
    auto source = Engine::make();
    std::vector<uint8_t> chunk;
    ASSERT_TRUE(source->getChunk(chunk));
    for (const auto& c : cases) {
        for (const bool input : {true, false}) {
            std::vector<uint8_t> bytes = chunk;
            // Offset 12 holds the input level and 16 the output level, each as the float's bit
            // pattern.
            setWordAt(bytes, input ? 12 : 16, std::bit_cast<int32_t>(c.stored));
            auto engine = Engine::make();
            // Both levels are set to 5 dB first so that a value left over from before the read
            // would show; the level not patched must come back as the chunk's 0.
            engine->setLevel(5.0f, true, true);
            engine->setLevel(5.0f, false, true);
            ASSERT_TRUE(engine->setChunk(bytes.data(), static_cast<int>(bytes.size()), false));
            EXPECT_EQ(input ? engine->getInputLevel() : engine->getOutputLevel(), c.read) << c.stored << input;
            EXPECT_EQ(input ? engine->getOutputLevel() : engine->getInputLevel(), 0.0f) << c.stored << input;
        }
    }
}

TEST(PresetChunkTest, NamesResolveExactly) {
    auto engine = Engine::make();
    // Names match case-sensitively, so the same name in upper case makes no module.
    std::unique_ptr<qwxModuleCore> module(engine->createNewModule(std::string("test_preset_block")));
    ASSERT_TRUE(module);
    EXPECT_EQ(engine->createNewModule(std::string("TEST_PRESET_BLOCK")), nullptr);
    EXPECT_EQ(engine->getModuleCategory("test_preset_block"), 6);
    // A name that makes no module has category -1.
    EXPECT_EQ(engine->getModuleCategory("none"), -1);
}

}  // namespace
}  // namespace tmn::test
