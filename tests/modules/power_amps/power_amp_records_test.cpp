/*
 * Checks the power amplifiers' stored valve records against the coded defaults and the live
 * objects built from them. Each entry of kRecords is turned by described() into an expected record
 * and compared byte for byte with the module's record at that offset. The first test also requires
 * one live tube per valve record, with parameters equal to that record. It then walks tables of
 * filter offsets, which must each give one distinct live filter, and other offsets, which must
 * give none. The last test reads single fields: compressor values, a supply template number and
 * each loop's feedback coefficient.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "dsp/valve/tube.h"
#include "modules/power_amps/power_01.h"
#include "modules/power_amps/power_02.h"
#include "modules/power_amps/power_03.h"
#include "modules/power_amps/power_04.h"
#include "modules/power_amps/power_05.h"
#include "modules/power_amps/power_06.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/test_engine.h"

// The valve records of the power amplifiers' coded defaults, built the way their tables describe them: the type's
// defaults, then the listed words (int32 where the word is an integer). A record described as a copy of another is
// the other's words.
namespace tmn::test {
namespace {

// One 4-byte word of a TubeParameters record: its index counted in words, its value, and whether
// it is stored as an int32 bit pattern instead of a float.
struct Word {
    int word;
    float value;
    bool integer = false;
};

struct ValveRecord {
    const char* module;
    int offset;
    std::int32_t type;
    std::vector<Word> words;
};

// Builds the expected record by value-initialising it, loading the type's defaults and then
// overwriting each listed word at byte offset 4 × index. Words are applied in list order, so a
// later entry for the same index wins. Each index must fall inside the struct: word 32, used by
// power_06, needs at least 132 bytes. Example: {31, 2006, true} writes the int32 2006 into bytes
// 124 to 127.
TubeParameters described(const ValveRecord& r) {
    TubeParameters record{};
    qwxTube::loadTypeDefaults(&record, r.type);
    auto* words = reinterpret_cast<std::uint8_t*>(&record);
    for (const Word& w : r.words) {
        if (w.integer) {
            // The listed integer values are whole numbers, so the truncating cast keeps them
            // exactly.
            const auto value = static_cast<std::int32_t>(w.value);
            std::memcpy(words + 4 * w.word, &value, 4);
        } else {
            std::memcpy(words + 4 * w.word, &w.value, 4);
        }
    }
    return record;
}

// Words shared by a module's two preamp stages. power_03 and power_06 append a word 24 that
// differs per stage, while power_04 and power_05 use their list unchanged for both stages.
const std::vector<Word> kPower03Half = {{9, 0.75f}, {10, 380.0f}, {21, 1.0f}, {22, 1.0f},
                                        {23, 0.0f}, {28, 27.0f},  {29, 0.0f}, {31, 2006.0f, true}};
const std::vector<Word> kPower04Half = {{9, 0.75f},  {10, 430.0f}, {21, 1.0f}, {22, 0.9f},
                                        {24, 47.0f}, {28, 1.0f},   {29, 0.0f}, {31, 2006.0f, true}};
const std::vector<Word> kPower05Half = {{9, 0.25f},   {10, 340.0f}, {21, 1.0f},  {22, 2.0f},
                                        {24, 100.0f}, {28, 2.0f},   {29, -3.0f}, {31, 2006.0f, true}};
const std::vector<Word> kPower06Half = {{9, 0.75f}, {10, 422.0f}, {22, 2.5f},
                                        {28, 2.0f}, {29, -6.0f},  {31, 2006.0f, true}};

// Takes the base list by value, so the shared constants above stay unmodified when a stage appends
// its own words.
std::vector<Word> with(std::vector<Word> words, std::initializer_list<Word> more) {
    words.insert(words.end(), more);
    return words;
}

// Module name, byte offset of the record in the module's block, valve type and overridden words.
// Within one module the three offsets are 180 bytes apart. An empty word list means the record is
// exactly the type's defaults.
const ValveRecord kRecords[] = {
    {"power_01", 88, kTube12AX7Syl, {{7, 5.0f, true}, {18, 3.0f}, {28, 220.0f}, {29, -15.0f}}},
    {"power_01", 268, kTube12AX7Syl, {{7, 4.0f, true}, {18, 3.0f}, {20, 3.5f}, {21, 1.0f}, {29, -5.0f}}},
    {"power_01", 448, kTubeEL84, {}},
    {"power_02", 8, kTube12AX7Syl, {{18, 3.0f}, {20, 5.0f}, {29, -6.0f}}},
    {"power_02", 188, kTube12AU7, {{18, 3.0f}, {20, 4.5f}, {29, -3.0f}}},
    {"power_02", 368, kTubeEL34, {{23, 0.01f}, {31, 2006.0f, true}}},
    {"power_03", 4, kTube12AX7Syl, with(kPower03Half, {{24, 82.0f}})},
    {"power_03", 184, kTube12AX7Syl, with(kPower03Half, {{24, 100.0f}})},
    {"power_03", 364, kTubeKT66Pentode, {{7, 5.0f, true}, {9, 0.75f}, {10, 440.0f}, {15, 2.0f, true}}},
    {"power_04", 4, kTube12AT7, kPower04Half},
    {"power_04", 184, kTube12AT7, kPower04Half},
    {"power_04", 364, kTube6L6GC, {{7, 5.0f, true}, {9, 0.75f}, {10, 470.0f}, {14, 0.67f}, {15, 2.0f, true}}},
    {"power_05", 4, kTube12AX7Syl, kPower05Half},
    {"power_05", 184, kTube12AX7Syl, kPower05Half},
    {"power_05",
     364,
     kTubeEL34,
     {{7, 5.0f, true}, {10, 350.0f}, {15, 2.0f, true}, {22, 0.0f}, {28, 2.0f}, {31, 2006.0f, true}}},
    {"power_06", 8, kTube12AX7Syl, with(kPower06Half, {{24, 82.0f}})},
    {"power_06", 188, kTube12AX7Syl, with(kPower06Half, {{24, 90.0f}})},
    {"power_06",
     368,
     kTubeEL34,
     {{7, 4.0f, true},
      {9, 0.75f},
      {10, 454.0f},
      {15, 2.0f, true},
      {22, 0.0f},
      {29, -8.0f},
      {31, 2006.0f, true},
      {32, 8.0f}}},
};

// Every valve record answers its live stage, prepared from it; the filter records of power_01 and power_02 answer
// their live filters; the coefficient, supply and transformer records answer no live object.
TEST(PowerAmpRecords, RecordsAnswerTheirLiveObjects) {
    // Each record gets a fresh engine and module, so no state carries over between records.
    for (const ValveRecord& r : kRecords) {
        SCOPED_TRACE(std::string(r.module) + " at " + std::to_string(r.offset));
        TestEngine engine;
        auto* module = dynamic_cast<LayoutModule*>(moduleCreatorFor(r.module)(&engine));
        // Inserting prepares the module, so the live stages have been built from the records
        // before they are read. Inserted modules are not deleted here, unlike the uninserted ones
        // held by unique_ptr in the later tests.
        engine.insertModule(module);
        const LiveObjects objects = module->liveObjects(r.offset);
        ASSERT_NE(objects.tubes, nullptr);
        EXPECT_EQ(objects.tubeCount, 1);
        EXPECT_EQ(objects.tubes->parameters().type, r.type);
        // Comparing every byte also covers the words that only the type defaults set, not just the
        // listed ones.
        EXPECT_EQ(
            std::memcmp(&objects.tubes->parameters(), module->record<TubeParameters>(r.offset), sizeof(TubeParameters)),
            0);
    }
    // Per module, the offsets of records that must each answer one live filter, and offsets that
    // must answer no live object at all. power_04 and power_06 are not covered by this table.
    const struct {
        const char* module;
        std::vector<int> filters;
        std::vector<int> without;
    } modules[] = {
        {"power_01", {804, 840}, {628, 656, 736}},
        {"power_02", {576, 612, 648}, {548, 688, 756}},
        {"power_03", {}, {544, 632, 700}},
        {"power_05", {}, {548, 628, 708, 844}},
    };
    for (const auto& m : modules) {
        TestEngine engine;
        auto* module = dynamic_cast<LayoutModule*>(moduleCreatorFor(m.module)(&engine));
        engine.insertModule(module);
        std::vector<const qwxGenfilter*> seen;
        for (int offset : m.filters) {
            const LiveObjects objects = module->liveObjects(offset);
            ASSERT_NE(objects.filters, nullptr) << m.module << " at " << offset;
            EXPECT_EQ(objects.filterCount, 1);
            EXPECT_EQ(objects.filters->frequency(), module->record<GenfilterSettings>(offset)->frequency);
            // Two filter records of a module must not resolve to the same filter object.
            EXPECT_EQ(std::find(seen.begin(), seen.end(), objects.filters), seen.end()) << "one filter per record";
            seen.push_back(objects.filters);
        }
        for (int offset : m.without) {
            EXPECT_TRUE(module->liveObjects(offset).empty()) << m.module << " at " << offset;
        }
    }
}

TEST(PowerAmpRecords, ValveRecordsAreTheTypeDefaultsWithTheListedWords) {
    for (const ValveRecord& r : kRecords) {
        SCOPED_TRACE(std::string(r.module) + " at " + std::to_string(r.offset));
        TestEngine engine;
        // The module is never inserted, so its records are the constructor's coded values with no
        // preparation involved.
        std::unique_ptr<qwxModuleCore> module(moduleCreatorFor(r.module)(&engine));
        const TubeParameters* stored = dynamic_cast<LayoutModule&>(*module).record<TubeParameters>(r.offset);
        ASSERT_NE(stored, nullptr);
        const TubeParameters expected = described(r);
        EXPECT_EQ(std::memcmp(stored, &expected, sizeof expected), 0);
        // Checked separately from the byte comparison so that a wrong type is reported by name.
        EXPECT_EQ(stored->type, r.type);
    }
}

// The other records and single fields of the blocks, and the feedback coefficient's float record.
TEST(PowerAmpRecords, CompressorsSuppliesAndCoefficients) {
    TestEngine engine;
    power_01 first(&engine);
    // power_01 and power_02 are built on the stack and never inserted, so these are the coded
    // block values.
    const SimpleCompressorSettings* compressor = first.record<SimpleCompressorSettings>(628);
    ASSERT_NE(compressor, nullptr);
    EXPECT_EQ(compressor->threshold, -48.0f);
    EXPECT_EQ(compressor->curveFactor, 15.0f);
    EXPECT_EQ(compressor->smoothing, 0.0005f);
    EXPECT_EQ(*first.record<float>(12), 10.0f) << "the kept record's second word";
    // record<float> returns null for an offset that is not a field of its own, even inside a
    // record that is present.
    EXPECT_EQ(first.record<float>(20), nullptr) << "the rest of the kept record is no field";

    power_02 second(&engine);
    EXPECT_EQ(second.record<SimpleCompressorSettings>(548)->smoothing, 0.00001f);
    EXPECT_EQ(second.record<PowerSupplySettings>(756)->templateNumber, 4);
    EXPECT_EQ(second.record<GenfilterSettings>(648)->level, 16.0f);

    // Byte offset of each loop's feedback coefficient. power_04's sits at 696, the others at their
    // own offsets.
    const struct {
        const char* name;
        int coefficient;
    } loops[] = {{"power_03", 700}, {"power_04", 696}, {"power_05", 844}, {"power_06", 700}};
    for (const auto& loop : loops) {
        std::unique_ptr<qwxModuleCore> module(moduleCreatorFor(loop.name)(&engine));
        auto& layout = dynamic_cast<LayoutModule&>(*module);
        ASSERT_NE(layout.record<float>(loop.coefficient), nullptr) << loop.name;
        EXPECT_EQ(*layout.record<float>(loop.coefficient), 1.0f) << loop.name;
        // The coefficient is a lone 4-byte field: the next word is not a field, and the same
        // offset does not answer a request for a record of another type.
        EXPECT_EQ(layout.record<float>(loop.coefficient + 4), nullptr) << loop.name;
        EXPECT_EQ(layout.record<TubeParameters>(loop.coefficient), nullptr) << loop.name;
    }
}

}  // namespace
}  // namespace tmn::test
