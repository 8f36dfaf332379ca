#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "modules/family/layout_module.h"
#include "modules/family/preset_layout.h"
#include "modules/product/module_catalogue.h"
#include "modules/product/tmn_native.h"
#include "tests/modules/contract/contract_cases.h"
#include "tests/modules/contract/contract_rows.h"
#include "tests/modules/contract/declared_entries_module.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/example_module/example_module.h"
#include "tests/support/lane_values.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/render_measure.h"
#include "tests/support/stored_word_limit.h"
#include "tests/support/temp_installation.h"
#include "tests/support/test_engine.h"
#include "tools/datagen/factory_data.h"

// The contract every module class keeps, run for every class the registry can create.
namespace tmn::test {
namespace {

// An installation folder holding the factory data, so that preparations find their speaker models and impulses.
class FactoryInstallation : public ::testing::Environment {
public:
    void SetUp() override {
        installation = std::make_unique<TempInstallation>();
        installation->useAsProcessFolders();
        ASSERT_TRUE(datagen::writeFactoryData(installation->path()));
    }
    void TearDown() override { installation.reset(); }

private:
    std::unique_ptr<TempInstallation> installation;  // removed with its folder at the end
};

const ::testing::Environment* const factoryInstallation = ::testing::AddGlobalTestEnvironment(new FactoryInstallation);

void setPresetExactly(qwxModuleCore& module, const Bytes& bytes, int size) {
    // An exactly sized heap buffer, so that a read past it is caught by the address sanitizer.
    std::unique_ptr<std::uint8_t[]> buffer(size > 0 ? new std::uint8_t[static_cast<std::size_t>(size)] : nullptr);
    if (size > 0) {
        std::memcpy(buffer.get(), bytes.data(), static_cast<std::size_t>(size));
    }
    std::uint8_t empty = 0;
    module.OnSetPreset(size > 0 ? buffer.get() : &empty, size);
}

class ModuleContract : public ::testing::TestWithParam<ContractRow> {};

TEST_P(ModuleContract, CreatedAsTheRegistrySays) {
    const ContractRow& row = GetParam();
    TestEngine engine;
    std::unique_ptr<qwxModuleCore> module(row.create(&engine));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->OnGetName(), row.name);
    if (row.defaultChannels == kAnyChannels) {
        EXPECT_TRUE(module->OnGetDefaultChannels() == 1 || module->OnGetDefaultChannels() == 2);
    } else {
        EXPECT_EQ(module->OnGetDefaultChannels(), row.defaultChannels);
    }
    EXPECT_EQ(module->OnGetSplitterType(), row.splitterType);
    EXPECT_EQ(static_cast<int>(module->OnGetPreset().size()), module->OnGetPresetSize());
    if (!conformanceRowFor(row.name)) {
        return;
    }
    // The effect, tool and splitter rows.
    EXPECT_EQ(module->OnGetPresetSize(), row.blockBytes);
    EXPECT_FALSE(module->OnAcceptsOlderPresets());
    std::string text = "unchanged";
    EXPECT_FALSE(module->OnSetStringParameter(0, "text"));
    EXPECT_FALSE(module->OnGetStringParameter(0, text));
    EXPECT_EQ(text, "unchanged");
    std::array<float, 4> values{};
    for (int id : {0, 28, 135, 136}) {
        const bool analyser = row.name == "utl_fanalyzer" && (id == 135 || id == 136);
        EXPECT_EQ(module->OnGetArrayParameter(id, values.data(), 4), analyser) << id;
    }
    EXPECT_NE(dynamic_cast<PresetLayoutOwner*>(module.get()), nullptr) << "every module declares its block layout";
}

TEST_P(ModuleContract, ProcessesFiniteOutputWithoutAllocating) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (int channels : {1, 2}) {
            for (float amplitude : {0.1f, 1.0f}) {
                for (int frames : {1, 7, 64, 256, 4096}) {
                    Instance instance(GetParam(), rate);
                    const int total = static_cast<int>(rate / 4);
                    const std::vector<float> x =
                        amplitude < 1.0f ? sine(220.0f, rate, total, amplitude) : noise(11, total, amplitude);
                    Channels block(static_cast<std::size_t>(channels),
                                   std::vector<float>(static_cast<std::size_t>(frames)));
                    std::size_t violations = 0;
                    bool finite = true;
                    for (int start = 0; start + frames <= total && finite; start += frames) {
                        for (auto& channel : block) {
                            std::copy_n(x.begin() + start, frames, channel.begin());
                        }
                        violations += processGuarded(*instance.module, block);
                        finite = allWithinOutputBound(block);
                    }
                    EXPECT_TRUE(finite) << rate << " Hz, " << channels << " ch, " << amplitude << ", " << frames;
                    EXPECT_EQ(violations, 0u) << rate << " Hz, " << channels << " ch, " << frames;
                }
            }
        }
    }
}

TEST_P(ModuleContract, PresetRoundTripIsByteIdentical) {
    Instance source(GetParam());
    for (const LayoutField& field : source.layout()) {
        if (field.type == FieldType::Float) {
            source.module->setParameter(field.parameterId, 3.25f);
        } else if (field.type == FieldType::Switch) {
            source.module->setSwitchParameter(field.parameterId, true);
        }
    }
    const Bytes stored = source.module->OnGetPreset();
    Instance fresh(GetParam());
    fresh.module->OnSetPreset(stored.data(), static_cast<int>(stored.size()));
    EXPECT_EQ(fresh.module->OnGetPreset(), stored);

    const Bytes storedBlock = source.module->buildPresetBlock();
    ASSERT_EQ(static_cast<int>(storedBlock.size()), source.module->getPresetBlockSize());
    Instance other(GetParam());
    other.module->applyPresetBlock(storedBlock.data(), static_cast<int>(storedBlock.size()));
    EXPECT_EQ(other.module->buildPresetBlock(), storedBlock);
    EXPECT_EQ(other.module->OnGetPreset(), stored);
}

TEST_P(ModuleContract, StoredBlocksOfWrongSizesStayInsideTheBlock) {
    Instance instance(GetParam());
    const int size = instance.module->OnGetPresetSize();
    const Bytes before = instance.module->OnGetPreset();
    // 0x41 in every byte: finite floats and plain integers (then limited to their ranges as any read limits them).
    const Bytes pattern(static_cast<std::size_t>(size + 4096), 0x41);
    const struct {
        int size;
        int copied;
    } rows[] = {{size + 1, size}, {size + 4096, size}, {size - 1, size - 1}, {0, 0}, {-1, 0}, {-100000, 0}};
    for (const auto& row : rows) {
        instance.module->OnSetPreset(before.data(), size);
        setPresetExactly(*instance.module, pattern, row.size);
        const Bytes after = storedBlockOf(*instance.module);
        ASSERT_EQ(after.size(), before.size());
        Bytes expected = before;
        std::fill_n(expected.begin(), row.copied, std::uint8_t{0x41});
        if (row.copied > 0) {
            const auto rowOf = [&instance](int id) -> const mappableParameter& {
                return instance.engine.getParameterRow(id);
            };
            limitStoredWords(instance.layout(), expected, rowOf);
            limitTubeRecords(instance.layout(), expected);
        }
        for (int i = 0; i < size; ++i) {
            ASSERT_EQ(after[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)])
                << "size " << row.size << " byte " << i;
        }
    }
}

TEST_P(ModuleContract, NonFiniteFloatsTakeTheirDefaults) { checkNonFiniteFloatsTakeTheirDefaults(GetParam()); }

float floatAt(const Bytes& block, int offset) {
    float value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

// A stored value of an id with a continuous row is limited to the row's range (a -infinity that the field accepts
// stays); every other word to the range its field or its record declares.
TEST_P(ModuleContract, StoredValuesOfIdsAreLimitedToTheirRows) {
    ProductRowsEngine engine;
    qwxModuleCore* module = GetParam().create(&engine);
    engine.insertModule(module);
    const Bytes defaults = constructedBlock(GetParam());
    const auto* owner = dynamic_cast<const PresetLayoutOwner*>(module);
    const PresetLayout layout = owner ? owner->presetLayout() : PresetLayout{};
    std::vector<int> limitedOffsets;
    for (const LayoutField& field : layout) {
        const mappableParameter& row = engine.getParameterRow(field.parameterId);
        if (field.type != FieldType::Float || field.offset == kNoBytes || row.kind != kParameterContinuous ||
            field.limitsWord) {
            continue;
        }
        limitedOffsets.push_back(field.offset);
        const float middle = 0.5f * (row.minimum + row.maximum);
        const std::pair<float, float> cases[] = {{row.maximum + 1000.0f, row.maximum},
                                                 {row.minimum - 1000.0f, row.minimum},
                                                 {1e30f, row.maximum},
                                                 {-1e30f, row.minimum},
                                                 {middle, middle},
                                                 {row.minimum, row.minimum},
                                                 {row.maximum, row.maximum}};
        for (const auto& [stored, applied] : cases) {
            Bytes block = defaults;
            std::memcpy(block.data() + field.offset, &stored, sizeof stored);
            module->OnSetPreset(block.data(), static_cast<int>(block.size()));
            EXPECT_EQ(floatAt(module->OnGetPreset(), field.offset), applied)
                << "id " << field.parameterId << " stored " << stored;
        }
        if (field.acceptsNegativeInfinity) {
            Bytes block = defaults;
            const float minusInfinity = -std::numeric_limits<float>::infinity();
            std::memcpy(block.data() + field.offset, &minusInfinity, sizeof minusInfinity);
            module->OnSetPreset(block.data(), static_cast<int>(block.size()));
            EXPECT_EQ(floatAt(module->OnGetPreset(), field.offset), minusInfinity) << "id " << field.parameterId;
        }
    }
    for (int offset : floatWordOffsets(layout)) {
        if (std::find(limitedOffsets.begin(), limitedOffsets.end(), offset) != limitedOffsets.end()) {
            continue;
        }
        Bytes block = defaults;
        const float stored = -1e30f;
        std::memcpy(block.data() + offset, &stored, sizeof stored);
        module->OnSetPreset(block.data(), static_cast<int>(block.size()));
        const auto rowOf = [&engine](int id) -> const mappableParameter& { return engine.getParameterRow(id); };
        EXPECT_EQ(floatAt(module->OnGetPreset(), offset), readBackWord(layout, block, offset, rowOf))
            << "offset " << offset;
    }
}

TEST_P(ModuleContract, RandomBlocksNeverCrash) {
    Instance instance(GetParam());
    const int size = instance.module->OnGetPresetSize();
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 generator(seed);
        Bytes block(static_cast<std::size_t>(size));
        for (auto& byte : block) {
            byte = static_cast<std::uint8_t>(generator());
        }
        setPresetExactly(*instance.module, block, size);
        instance.module->unprepare();
        instance.module->prepare();
        Channels audio(2, noise(seed, 256, 0.5f));
        processGuarded(*instance.module, audio);
    }
}

TEST_P(ModuleContract, UnknownIdsAreRefused) { checkUnknownIdsAreRefused(GetParam()); }

// Every parameter reading of a module: (id, answer, float, int, switch), for ids 0..511.
struct Reading {
    int id;
    bool answered;
    float value;
    int intValue;
    bool on;
    bool operator==(const Reading& other) const {
        return id == other.id && answered == other.answered && std::memcmp(&value, &other.value, sizeof value) == 0 &&
               intValue == other.intValue && on == other.on;
    }
};

void PrintTo(const Reading& reading, std::ostream* out) {
    *out << "id " << reading.id << (reading.answered ? " answered " : " refused ") << reading.value << " / "
         << reading.intValue << " / " << reading.on;
}

std::vector<Reading> readingsOf(qwxModuleCore& module) {
    std::vector<Reading> readings;
    for (int id = 0; id < kParameterTableSize; ++id) {
        Reading reading{id, false, 0.0f, 0, false};
        reading.answered = module.OnGetParameter(id, &reading.value, &reading.intValue, &reading.on);
        readings.push_back(reading);
    }
    return readings;
}

// A fresh module answers OnGetPreset with its defaults, byte for byte the block OnSetPreset without data writes.
void freshBlockIsTheDefault(const ContractRow& row) {
    TestEngine engine;
    std::unique_ptr<qwxModuleCore> module(row.create(&engine));
    const Bytes fresh = module->OnGetPreset();
    module->OnSetPreset(nullptr, 0);
    EXPECT_EQ(module->OnGetPreset(), fresh);
}

// Sets every stored float field to 3.25 and every stored switch on, through the locked setters.
void moveStoredFieldsAwayFromTheirDefaults(const Instance& instance) {
    for (const LayoutField& field : instance.layout()) {
        if (field.type == FieldType::Float && field.offset != kNoBytes) {
            instance.module->setParameter(field.parameterId, 3.25f);
        } else if (field.type == FieldType::Switch && field.offset != kNoBytes) {
            instance.module->setSwitchParameter(field.parameterId, true);
        }
    }
}

// A module saved with OnGetPreset and restored with OnSetPreset, then prepared, gives the same readings.
void savedBlockGivesTheSameReadings(const ContractRow& row) {
    Instance source(row);
    moveStoredFieldsAwayFromTheirDefaults(source);
    const Bytes saved = source.module->OnGetPreset();
    Instance restored(row);
    restored.module->OnSetPreset(saved.data(), static_cast<int>(saved.size()));
    restored.module->unprepare();
    restored.module->prepare();
    EXPECT_EQ(readingsOf(*restored.module), readingsOf(*source.module));
}

// A module preset block whose module part is shorter than the module's block leaves the module at its defaults: every
// byte the coded defaults write holds its default again (fields without a coded default, such as views, keep theirs).
void shorterBlockLeavesTheDefaults(const ContractRow& row) {
    Instance instance(row);
    moveStoredFieldsAwayFromTheirDefaults(instance);
    Bytes block = instance.module->buildPresetBlock();
    std::fill(block.begin() + 8, block.end(), std::uint8_t{0x41});
    block.resize(block.size() - 4);
    instance.module->applyPresetBlock(block.data(), static_cast<int>(block.size()));
    const Bytes applied = instance.module->OnGetPreset();
    const Bytes defaults = constructedBlock(row);
    if (instance.layout().empty()) {
        EXPECT_EQ(applied, defaults);
        return;
    }
    for (const auto& [offset, bytes] : codedDefaultRanges(instance.layout())) {
        EXPECT_TRUE(std::equal(applied.begin() + offset, applied.begin() + offset + bytes, defaults.begin() + offset))
            << "bytes " << offset << ".." << offset + bytes - 1;
    }
}

// The frame's reference figures; the fourth, unknown ids, is UnknownIdsAreRefused.
TEST_P(ModuleContract, FrameExamples) {
    const struct {
        const char* name;
        void (*check)(const ContractRow& row);
    } examples[] = {
        {"a fresh module holds its defaults", freshBlockIsTheDefault},
        {"a saved and restored module reads the same", savedBlockGivesTheSameReadings},
        {"a shorter module part leaves the defaults", shorterBlockLeavesTheDefaults},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(example.name);
        example.check(GetParam());
    }
}

// The conformance rows agree with the catalogue.
TEST(ConformanceRows, MatchTheCatalogue) {
    for (const ConformanceRow& row : kConformanceRows) {
        ASSERT_GE(row.index, 0) << row.name;
        ASSERT_LT(row.index, kModuleCount) << row.name;
        const ModuleCatalogueRow& registry = moduleCatalogue()[static_cast<std::size_t>(row.index)];
        EXPECT_EQ(std::string(registry.name), row.name);
        EXPECT_EQ(registry.category, row.category) << row.name;
    }
}

// A MIDI-mapped set arrives on the plug-in host's audio thread: every mappable id that the module answers is set
// after preparation without allocating, and the module still processes finite output.
TEST_P(ModuleContract, MappedSetsAllocateNothing) {
    const std::unique_ptr<TestProductEngine> product = TestProductEngine::make();
    Instance instance(GetParam());
    for (int id = 0; id < kParameterTableSize; ++id) {
        const mappableParameter& row = product->getParameterRow(id);
        float value = 0.0f;
        bool on = false;
        if (row.kind == kParameterContinuous && instance.module->getParameter(id, &value)) {
            for (float set : {row.minimum, 0.5f * (row.minimum + row.maximum), row.maximum}) {
                AllocationGuard guard;
                instance.module->setParameter(id, set);
                EXPECT_EQ(guard.violations(), 0u) << "id " << id << " set to " << set;
            }
        } else if (row.kind == kParameterSwitch && instance.module->getSwitchParameter(id, &on)) {
            for (bool set : {true, false}) {
                AllocationGuard guard;
                instance.module->setSwitchParameter(id, set);
                EXPECT_EQ(guard.violations(), 0u) << "id " << id << " switched " << set;
            }
        }
    }
    Channels block(2, sine(440.0f, 44100.0f, 256, 0.5f));
    processGuarded(*instance.module, block);
    EXPECT_TRUE(allFinite(block));
}

// What a get answers after a direct set of the row's maximum: the maximum itself, except for an entry whose stored
// word the module converts, which reads back what a fresh module reads back after the same set.
float readBackOfMaximum(const ContractRow& row, int id, const mappableParameter& parameterRow) {
    Instance fresh(row);
    const auto* owner = dynamic_cast<const PresetLayoutOwner*>(fresh.module);
    const LayoutField* field = owner ? findParameter(owner->presetLayout(), id) : nullptr;
    if (!field || !field->convertsStoredWord) {
        return parameterRow.maximum;
    }
    float value = 0.0f;
    fresh.module->setParameter(id, parameterRow.maximum);
    fresh.module->getParameter(id, &value);
    return value;
}

// A mapped controller arrives through the engine's MIDI input on the host's audio thread, not the GUI thread: every
// mappable id that the module answers, mapped to a controller of its own and sent at 0, 64 and 127 (a switch toggles
// on each), allocates nothing. Ids are mapped 128 at a time, one per controller number.
TEST_P(ModuleContract, MappedControllersThroughMidiInputAllocateNothing) {
    constexpr int kController = 0xB0;
    constexpr std::size_t kControllers = 128;
    const std::unique_ptr<TestProductEngine> product = TestProductEngine::make();
    product->setSampleRate(44100.0f);
    qwxModuleCore* module = GetParam().create(product.get());
    ASSERT_NE(module, nullptr);
    product->placeModule(module, 0);
    std::vector<int> ids;
    for (int id = 0; id < kParameterTableSize; ++id) {
        const mappableParameter& row = product->getParameterRow(id);
        float value = 0.0f;
        bool on = false;
        if ((row.kind == kParameterContinuous && module->getParameter(id, &value)) ||
            (row.kind == kParameterSwitch && module->getSwitchParameter(id, &on))) {
            ids.push_back(id);
        }
    }
    std::vector<std::size_t> violations(ids.size(), 0);
    // Read right after the id's own messages: a later switch may reroute a knob to another channel's field.
    std::vector<float> taken(ids.size(), 0.0f);
    std::vector<bool> answered(ids.size(), false);
    for (std::size_t first = 0; first < ids.size(); first += kControllers) {
        const std::size_t end = std::min(ids.size(), first + kControllers);
        product->clearParamMap(0);
        for (std::size_t i = first; i < end; ++i) {
            product->setMidiMapping(0, ids[i], kController, static_cast<int>(i - first));
        }
        std::thread hostAudio([&] {
            for (std::size_t i = first; i < end; ++i) {
                for (int data2 : {0, 64, 127}) {
                    AllocationGuard guard;
                    product->processMidiMessage(kController, static_cast<int>(i - first), data2);
                    violations[i] += guard.violations();
                }
                answered[i] = product->getParameterRow(ids[i]).kind == kParameterContinuous &&
                              module->getParameter(ids[i], &taken[i]);
            }
        });
        hostAudio.join();
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(violations[i], 0u) << "id " << ids[i];
        if (answered[i]) {
            EXPECT_FLOAT_EQ(taken[i], readBackOfMaximum(GetParam(), ids[i], product->getParameterRow(ids[i])))
                << "id " << ids[i] << " did not take the controller's last value";
        }
    }
    Channels block(2, sine(440.0f, 44100.0f, 256, 0.5f));
    processGuarded(*module, block);
    EXPECT_TRUE(allFinite(block));
}

// The family layer's own rules, for every module built on it.
class AmpFamily : public ModuleContract {};

TEST_P(AmpFamily, CodedDefaultsWriteOnlyTheirFields) { checkCodedDefaultsWriteOnlyTheirFields(GetParam()); }

TEST_P(AmpFamily, DeclaredEntriesAnswerAsDeclared) { checkDeclaredAnswers(GetParam()); }

// Every stored switch word; a switch without bytes (a command or a mode) has no word to hold.
TEST_P(AmpFamily, OnlyExactly2006IsOn) {
    Instance instance(GetParam());
    for (const LayoutField& field : instance.layout()) {
        if (field.type != FieldType::Switch || field.offset == kNoBytes) {
            continue;
        }
        Bytes block = instance.module->OnGetPreset();
        for (int32_t word : {1, 2005, 2007, -2006, 2006}) {
            std::memcpy(block.data() + field.offset, &word, sizeof word);
            instance.module->OnSetPreset(block.data(), static_cast<int>(block.size()));
            bool on = !(word == 2006);
            ASSERT_TRUE(instance.module->getSwitchParameter(field.parameterId, &on));
            EXPECT_EQ(on, word == 2006) << field.parameterId << " holding " << word;
        }
    }
}

// Channel independence, for the rows marked independent: at the defaults and with every stored field moved away from
// its default (a tremolo's depth, say, that the defaults leave at 0).
class ChannelIndependence : public ModuleContract {};

TEST_P(ChannelIndependence, ChannelZeroIgnoresChannelOne) {
    for (bool moved : {false, true}) {
        Instance mono(GetParam());
        Instance stereo(GetParam());
        if (moved) {
            moveStoredFieldsAwayFromTheirDefaults(mono);
            moveStoredFieldsAwayFromTheirDefaults(stereo);
        }
        const std::vector<float> x = sine(330.0f, 44100.0f, 8192, 0.3f);
        const std::vector<float> other = noise(5, 8192, 1.0f);
        const std::vector<float> alone = renderModule(*mono.module, {x}, 256)[0];
        EXPECT_EQ(renderModule(*stereo.module, {x, other}, 256)[0], alone) << (moved ? "moved fields" : "defaults");
    }
}

// The first frame where two renders differ in any bit (or, where a NaN may change sign, in any bit but a NaN's), or
// -1.
int firstDifferentFrame(const Channels& a, const Channels& b, bool nanMayChangeSign) {
    for (std::size_t c = 0; c < a.size(); ++c) {
        for (std::size_t i = 0; i < a[c].size(); ++i) {
            const bool same = nanMayChangeSign ? sameBitsOrBothNaN(a[c][i], b[c][i])
                                               : std::memcmp(&a[c][i], &b[c][i], sizeof(float)) == 0;
            if (!same) return static_cast<int>(i);
        }
    }
    return -1;
}

// The stereo input: a sine with hiss on the left, noise on the right; the hostile form also carries a stretch of
// subnormals, values near the ends of the float range, infinities of both signs and a NaN, where the lane and the
// channel steps must still agree (a NaN's sign aside).
Channels stereoLanesInput(float rate, int frames, bool hostile) {
    std::vector<float> left = sine(330.0f, rate, frames, 0.4f);
    const std::vector<float> hiss = noise(7, frames, 0.2f);
    for (int i = 0; i < frames; ++i) left[i] += hiss[i];
    Channels input{left, noise(11, frames, 0.9f)};
    if (!hostile) return input;
    for (std::vector<float>& x : input) {
        for (int i = frames / 8; i < frames / 4; ++i) x[i] = std::numeric_limits<float>::denorm_min() * (i % 9 - 4);
        for (int i = frames / 4; i < frames / 2; i += 37) x[i] = i % 2 ? 3.4e38f : -3.0e38f;
        x[frames / 2] = std::numeric_limits<float>::infinity();
        x[frames / 2 + 3] = -std::numeric_limits<float>::infinity();
        x[3 * frames / 4] = std::numeric_limits<float>::quiet_NaN();
    }
    return input;
}

// A stereo block gives each channel what the channel gives alone, bit for bit, at every block size and rate, however
// the module runs its two channels (one after the other or side by side in the lanes of one register). For the
// modules whose two channels run the same circuit.
class StereoLanes : public ModuleContract {};

TEST_P(StereoLanes, StereoEqualsEachChannelAloneAtEveryBlockSize) {
    struct Setting {
        float rate;
        bool moved;
        bool hostile;
    };
    constexpr Setting kSettings[] = {{44100.0f, false, false}, {48000.0f, false, false}, {96000.0f, false, false},
                                     {44100.0f, true, false},  {48000.0f, false, true},  {96000.0f, true, true}};
    constexpr int kFrames = 4500;
    for (const Setting& setting : kSettings) {
        const Channels input = stereoLanesInput(setting.rate, kFrames, setting.hostile);
        Channels alone;
        for (const std::vector<float>& channel : input) {
            Instance mono(GetParam(), setting.rate);
            if (setting.moved) moveStoredFieldsAwayFromTheirDefaults(mono);
            alone.push_back(renderModule(*mono.module, {channel}, 256)[0]);
        }
        for (int frames : {1, 7, 64, 256, 4096}) {
            Instance stereo(GetParam(), setting.rate);
            if (setting.moved) moveStoredFieldsAwayFromTheirDefaults(stereo);
            const Channels both = renderModule(*stereo.module, input, frames);
            ASSERT_EQ(both.size(), 2u);
            EXPECT_EQ(firstDifferentFrame(both, alone, setting.hostile), -1)
                << setting.rate << " Hz, blocks of " << frames << (setting.moved ? ", moved fields" : ", defaults")
                << (setting.hostile ? ", hostile input" : "");
        }
    }
}

TEST_P(ChannelIndependence, MonoBlocksLeaveChannelOneAlone) {
    for (bool moved : {false, true}) {
        Instance used(GetParam());
        Instance fresh(GetParam());
        if (moved) {
            moveStoredFieldsAwayFromTheirDefaults(used);
            moveStoredFieldsAwayFromTheirDefaults(fresh);
        }
        renderModule(*used.module, {noise(9, 8192, 0.8f)}, 256);
        const std::vector<float> x = sine(250.0f, 44100.0f, 4096, 0.4f);
        const std::vector<float> y = sine(90.0f, 44100.0f, 4096, 0.2f);
        EXPECT_EQ(renderModule(*used.module, {x, y}, 256)[1], renderModule(*fresh.module, {x, y}, 256)[1])
            << (moved ? "moved fields" : "defaults");
    }
}

TEST_P(AmpFamily, ParametersBeforePreparationEqualAPreset) {
    const ContractRow& row = GetParam();
    TestEngine engineA;
    qwxModuleCore* early = row.create(&engineA);
    float value = 1.5f;
    for (const LayoutField& field : dynamic_cast<PresetLayoutOwner&>(*early).presetLayout()) {
        if (field.type == FieldType::Float) {
            early->setParameter(field.parameterId, value);
            value += 0.75f;
        } else if (field.type == FieldType::Switch) {
            early->setSwitchParameter(field.parameterId, true);
        }
    }
    const Bytes stored = early->OnGetPreset();
    engineA.insertModule(early);

    TestEngine engineB;
    qwxModuleCore* late = row.create(&engineB);
    late->OnSetPreset(stored.data(), static_cast<int>(stored.size()));
    engineB.insertModule(late);

    const std::vector<float> x = sine(180.0f, 44100.0f, 8192, 0.3f);
    EXPECT_EQ(renderModule(*early, {x}, 128)[0], renderModule(*late, {x}, 128)[0]);
}

std::string rowName(const ::testing::TestParamInfo<ContractRow>& info) { return info.param.name; }

// Every module built on the family layer.
std::vector<ContractRow> familyRows() {
    std::vector<ContractRow> rows;
    for (const ContractRow& row : contractRows()) {
        TestEngine engine;
        std::unique_ptr<qwxModuleCore> module(row.create(&engine));
        if (dynamic_cast<LayoutModule*>(module.get())) {
            rows.push_back(row);
        }
    }
    return rows;
}

ContractRow exampleContractRow() {
    const ModuleCatalogueRow& row = exampleCatalogueRow();
    return {row.name, row.category, 2, 0, row.creator, sizeof(FxWidthPresetData), false};
}

// The valve modules: each runs the same circuit on both channels.
constexpr std::string_view kSameCircuitModules[] = {
    "amp_01",   "amp_03",   "amp_04",   "amp_05",   "amp_06",   "amp_07",   "amp_08",    "amp_09",    "amp_10",
    "pre_01",   "pre_02",   "pre_03",   "pre_04",   "pre_05",   "pre_06",   "pre_07",    "pre_08",    "power_01",
    "power_02", "power_03", "power_04", "power_05", "power_06", "utl_tube", "ped_bwt01", "ped_bwt03",
};

std::vector<ContractRow> sameCircuitRows() {
    std::vector<ContractRow> rows;
    for (const ContractRow& row : contractRows()) {
        if (std::find(std::begin(kSameCircuitModules), std::end(kSameCircuitModules), row.name) !=
            std::end(kSameCircuitModules)) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<ContractRow> independentRows() {
    std::vector<ContractRow> rows;
    for (const ContractRow& row : contractRows()) {
        if (row.independentChannels) {
            rows.push_back(row);
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Registry, ModuleContract, ::testing::ValuesIn(contractRows()), rowName);
INSTANTIATE_TEST_SUITE_P(Registry, AmpFamily, ::testing::ValuesIn(familyRows()), rowName);
INSTANTIATE_TEST_SUITE_P(Registry, ChannelIndependence, ::testing::ValuesIn(independentRows()), rowName);
INSTANTIATE_TEST_SUITE_P(Registry, StereoLanes, ::testing::ValuesIn(sameCircuitRows()), rowName);
// A test module that uses every declaration of the family table.
INSTANTIATE_TEST_SUITE_P(DeclaredEntries, ModuleContract, ::testing::Values(declaredEntriesRow()), rowName);
INSTANTIATE_TEST_SUITE_P(DeclaredEntries, AmpFamily, ::testing::Values(declaredEntriesRow()), rowName);
// The guide's example module, as its catalogue row would put it in the registry.
INSTANTIATE_TEST_SUITE_P(ExampleModule, ModuleContract, ::testing::Values(exampleContractRow()), rowName);
INSTANTIATE_TEST_SUITE_P(ExampleModule, AmpFamily, ::testing::Values(exampleContractRow()), rowName);

}  // namespace
}  // namespace tmn::test
