/*
 * Checks the editor models for the tonestack, power supply, feedback loop and level records, plus
 * the slider spec's binding helpers, with no window or audio thread. Each model is built over a
 * caller-owned record or float and reads it when constructed, sometimes limiting it to its slider.
 * It writes back only through its store or choose calls. Most tests are case tables: each case
 * builds a fresh record and model, then checks the record, the model's reading, or both.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>

#include "dsp/amp_blocks/tonestack_models.h"
#include "gui/models/editor_slider_spec.h"
#include "gui/models/feedback_editor_model.h"
#include "gui/models/level_editor_model.h"
#include "gui/models/power_supply_editor_model.h"
#include "gui/models/tonestack_editor_model.h"
#include "platform/decibels.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// The lock the level model takes around the live gains; no audio thread reads them here.
std::recursive_mutex levelModelLock;

// Zero-initialises every other field, so the model's result rests only on the id.
TonestackSettings tonestackRecord(int32_t model) {
    TonestackSettings record{};
    record.model = model;
    return record;
}

// kTonestackModels is ordered by display, not by id, so the list position differs from the id. For
// example, id 9 sits at position 0 and id 0 at position 1.
TEST(TonestackEditorModel, ListsElevenModelsAndOpeningAndClosingKeepsEachId) {
    const std::array<int32_t, 11> ids{9, 0, 1, 7, 8, 5, 6, 4, 2, 3, 10};
    ASSERT_EQ(kTonestackModels.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(kTonestackModels[i].id, ids[i]);
        TonestackSettings record = tonestackRecord(ids[i]);
        TonestackEditorModel model(&record);
        EXPECT_EQ(model.listPosition(), static_cast<int>(i));
        // Storing the position the model opened at must give back the same id, so a round trip
        // through the list changes nothing.
        model.store(model.listPosition());
        EXPECT_EQ(record.model, ids[i]);
    }
    EXPECT_EQ(kTonestackModels[5].name, "Kitty \"Orange\"");
    EXPECT_EQ(kTonestackModels[7].name, "BluesMaker '62");
}

TEST(TonestackEditorModel, UnknownIdSelectsNothingAndKeepsItsWord) {
    struct TonestackStoreCase {
        int32_t model;
        int opened;    // the list position it opens at
        int position;  // what the list answers at "Done"
        int32_t stored;
    };
    // In the third case the record opens at -1, and position 3 then stores ids[3] of the table
    // above, 7. Position 11 is one past the eleven entries, so the stored 0 stays.
    const TonestackStoreCase cases[] = {
        {42, -1, -1, 42},  // opens with nothing selected, "Done" keeps it
        {-3, -1, -1, -3},  //
        {42, -1, 3, 7},    // a chosen entry stores its id
        {0, 1, 11, 0},     // a position past the list keeps the word
    };
    for (const TonestackStoreCase& c : cases) {
        TonestackSettings record = tonestackRecord(c.model);
        TonestackEditorModel model(&record);
        EXPECT_EQ(model.listPosition(), c.opened) << c.model;
        model.store(c.position);
        EXPECT_EQ(record.model, c.stored) << c.model << " " << c.position;
    }
}

// The fixed switch word 2006 shows whether opening or choosing a template rewrites it. Only
// chooseTemplate is expected to clear it to 0.
PowerSupplySettings supplyRecord(int32_t templateNumber, float capacitor) {
    PowerSupplySettings record{};
    record.templateNumber = templateNumber;
    record.switchWord = 2006;
    record.drain = 0.05f;
    record.charge = 0.0002f;
    record.capacitor = capacitor;
    return record;
}

TEST(PowerSupplyEditorModel, OpeningReadsASmallCapacitorAs15AndNoRectifierDisablesTheSliders) {
    struct SupplyOpenCase {
        int32_t templateNumber;
        float capacitor;
        int position;
        bool slidersEnabled;
        float capacitorAfter;
    };
    // A template number 1 to 5 opens at its own position and reads the capacitor through its
    // slider: 0.5, 0 and NaN give 15, and 45 gives 30. Template 0 disables the sliders and keeps
    // 10. Numbers outside the list give position -1 and keep the capacitor as it is.
    const SupplyOpenCase cases[] =
        {
            {0, 10.0f, 0, false, 10.0f}, {1, 0.5f, 1, true, 15.0f},   {5, 0.0f, 5, true, 15.0f},
            {2, kNaN, 2, true, 15.0f},   {9, 20.0f, -1, true, 20.0f}, {-1, 1.0f, -1, true, 1.0f},
            {3, 45.0f, 3, true, 30.0f},  // beyond the slider: limited
        };
    for (const SupplyOpenCase& c : cases) {
        PowerSupplySettings record = supplyRecord(c.templateNumber, c.capacitor);
        PowerSupplyEditorModel model(&record);
        EXPECT_EQ(model.templatePosition(), c.position) << c.templateNumber;
        EXPECT_EQ(model.slidersEnabled(), c.slidersEnabled) << c.templateNumber;
        EXPECT_EQ(record.capacitor, c.capacitorAfter) << c.capacitor;
        EXPECT_EQ(record.templateNumber, c.templateNumber);
    }
}

TEST(PowerSupplyEditorModel, TemplatesFillTheRecordAndTheSlidersLimitWhatLiesOutsideThem) {
    struct SupplyTemplateCase {
        int position;
        float drain;
        float charge;
    };
    // Each template writes its own drain and charge, limited by the sliders. Position 0's drain 0
    // and charge 1 come out as 0.01 and 0.0004.
    const SupplyTemplateCase cases[] = {
        {0, 0.01f, 0.0004f},  // drain 0 and charge 1, both limited
        {1, 0.05f, 0.0001f}, {2, 0.02f, 0.0001f}, {3, 0.08f, 0.0004f},
        {4, 0.04f, 0.0004f}, {5, 0.01f, 0.0004f},  // drain 0.001, below the slider's 0.01
    };
    for (const SupplyTemplateCase& c : cases) {
        // Template 9 and capacitor 25 start outside the list, so every field a choice writes
        // differs from its starting value.
        PowerSupplySettings record = supplyRecord(9, 25.0f);
        PowerSupplyEditorModel model(&record);
        model.chooseTemplate(c.position);
        EXPECT_EQ(record.templateNumber, c.position);
        EXPECT_EQ(record.switchWord, 0);
        EXPECT_FLOAT_EQ(record.drain, c.drain) << c.position;
        EXPECT_FLOAT_EQ(record.charge, c.charge) << c.position;
        EXPECT_EQ(record.capacitor, 15.0f);
        EXPECT_EQ(model.templatePosition(), c.position);
        EXPECT_EQ(model.slidersEnabled(), c.position != 0);
    }
    // Positions -1 and 6 lie outside the six templates, so chooseTemplate must leave the template
    // number and capacitor untouched.
    for (int outside : {-1, 6}) {
        PowerSupplySettings record = supplyRecord(2, 25.0f);
        PowerSupplyEditorModel model(&record);
        model.chooseTemplate(outside);
        EXPECT_EQ(record.templateNumber, 2);
        EXPECT_EQ(record.capacitor, 25.0f);
    }
}

// Spot-checks the three rows, drain, charge and capacitor, in order. The tooltips are matched by
// prefix or substring because only part of each text is checked.
TEST(PowerSupplyEditorModel, SliderRowsCarryTheirRangesAndTips) {
    const auto specs = powerSupplySliderSpecs();
    EXPECT_EQ(std::string(specs[0].rowLabel), "Drain");
    EXPECT_EQ(specs[0].slider.id, 10000);
    EXPECT_EQ(specs[1].slider.maximum, 0.0004f);
    EXPECT_EQ(std::string(specs[1].slider.format), "%.6f");
    EXPECT_EQ(std::string(specs[2].slider.label), "Capacitor size");
    EXPECT_EQ(std::string(specs[2].slider.tooltip).rfind("Power supply filter tap capacitor.", 0), 0u);
    EXPECT_NE(std::string(specs[0].slider.tooltip).find("\"size\" of the powersupply.)\n"), std::string::npos);
}

TEST(FeedbackEditorModel, SliderShowsTheMagnitudeAndTheBoxTheSign) {
    struct FeedbackCase {
        float coefficient;
        float slider;        // as it opens
        bool inverted;       // as it opens
        float storedAtDone;  // "Done" stores the slider and the box as they stand
    };
    // The slider opens at the magnitude limited to 10 and the box at the sign. So 12 opens at 10
    // and is stored back as 10, and NaN opens at 0, not inverted.
    const FeedbackCase cases[] = {
        {-2.5f, 2.5f, true, -2.5f},    {2.5f, 2.5f, false, 2.5f}, {12.0f, 10.0f, false, 10.0f},
        {-12.0f, 10.0f, true, -10.0f}, {0.0f, 0.0f, false, 0.0f}, {kNaN, 0.0f, false, 0.0f},
    };
    for (const FeedbackCase& c : cases) {
        float coefficient = c.coefficient;
        FeedbackEditorModel model(&coefficient);
        EXPECT_EQ(model.sliderValue(), c.slider) << c.coefficient;
        EXPECT_EQ(model.inverted(), c.inverted) << c.coefficient;
        // Opening is checked to leave the float alone only for finite input, because NaN never
        // compares equal.
        if (std::isfinite(c.coefficient)) {
            EXPECT_EQ(coefficient, c.coefficient) << "opening changes nothing";
        }
        model.store(model.sliderValue(), model.inverted());
        EXPECT_EQ(coefficient, c.storedAtDone) << c.coefficient;
    }
}

// store takes the sign from the box alone: the magnitude -2.5 is stored as +2.5 when unchecked. A
// value of 11 past the slider is limited to 10 before the sign is applied.
TEST(FeedbackEditorModel, UncheckingTheBoxStoresThePositiveCoefficient) {
    float coefficient = -2.5f;
    FeedbackEditorModel model(&coefficient);
    model.store(model.sliderValue(), false);
    EXPECT_EQ(coefficient, 2.5f);
    model.store(7.25f, true);
    EXPECT_EQ(coefficient, -7.25f);
    model.store(11.0f, false);
    EXPECT_EQ(coefficient, 10.0f);
}

TEST(LevelEditorModel, GainsAndInversesFollowTheLevel) {
    struct LevelCase {
        float value;
        float level;
        float gain;
        float inverse;
    };
    // 32 × 0.1155268 = 3.6968576, so quiet is the gain at -32 by the same exponent the other cases
    // use.
    const float quiet = std::exp(-3.6968576f);
    // 40 is limited to 32 before its gain is computed. kSilenceDb passes through unlimited and
    // writes a gain of 0 with an inverse of 1, not 1/0.
    const LevelCase cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f},
        {-32.0f, -32.0f, quiet, 1.0f / quiet},
        {6.0f, 6.0f, std::exp(6.0f * 0.1155268f), 1.0f / std::exp(6.0f * 0.1155268f)},
        {40.0f, 32.0f, std::exp(32.0f * 0.1155268f), 1.0f / std::exp(32.0f * 0.1155268f)},
        {kSilenceDb, kSilenceDb, 0.0f, 1.0f},
    };
    for (const LevelCase& c : cases) {
        float level = 0.0f;
        std::array<std::atomic<float>, 2> gains{};
        std::array<std::atomic<float>, 2> inverses{};
        // The count 2 makes store write every element of both atomic arrays, checked in the loop
        // below.
        LevelEditorModel model(levelModelLock, &level, gains.data(), inverses.data(), 2);
        model.store(c.value);
        EXPECT_EQ(level, c.level) << c.value;
        for (std::size_t i = 0; i < gains.size(); ++i) {
            EXPECT_EQ(gains[i].load(), c.gain) << c.value;
            EXPECT_EQ(inverses[i].load(), c.inverse) << c.value;
        }
    }
    EXPECT_NEAR(quiet, 0.0248f, 0.0001f);
}

TEST(LevelEditorModel, OpeningLimitsTheLevelAndStoresItBack) {
    struct LevelOpenCase {
        float level;
        float opened;
    };
    // Opening limits the level to [-32, 32] and writes it back. Here kSilenceDb is limited to -32,
    // unlike in store.
    const LevelOpenCase cases[] = {{40.0f, 32.0f}, {-40.0f, -32.0f}, {12.5f, 12.5f}, {kSilenceDb, -32.0f}};
    for (const LevelOpenCase& c : cases) {
        float level = c.level;
        std::atomic<float> gain{0.5f};
        LevelEditorModel model(levelModelLock, &level, &gain, nullptr, 1);
        EXPECT_EQ(level, c.opened) << c.level;
        EXPECT_EQ(gain.load(), 0.5f) << "opening writes no gain";
    }
}

// Null gain and inverse pointers make store write only the level. Given a gain, it must match
// gainFromDb for the same level.
TEST(LevelEditorModel, MissingOutputsWriteOnlyWhatIsGiven) {
    float level = 0.0f;
    LevelEditorModel onlyLevel(levelModelLock, &level, nullptr, nullptr, 1);
    onlyLevel.store(-6.0f);
    EXPECT_EQ(level, -6.0f);

    std::atomic<float> gain{0.0f};
    LevelEditorModel gainOnly(levelModelLock, &level, &gain, nullptr, 1);
    gainOnly.store(3.0f);
    EXPECT_EQ(level, 3.0f);
    EXPECT_EQ(gain.load(), gainFromDb(3.0f));
}

TEST(EditorSliderSpec, BindingLimitsFiniteWordsAndLeavesOthers) {
    // Slider range 0.1 to 10, so bindThroughSlider limits finite words into that range. Infinities
    // and NaN are left in the word unchanged.
    const EditorSliderSpec spec{1, 0.1f, 10.0f, 4.0f, "Q", "%.02f", nullptr};
    struct BindCase {
        float word;
        float bound;
    };
    const BindCase cases[] = {{0.05f, 0.1f}, {3.0f, 3.0f}, {20.0f, 10.0f}, {kInf, kInf}, {-kInf, -kInf}};
    for (const BindCase& c : cases) {
        float word = c.word;
        bindThroughSlider(spec, word);
        EXPECT_EQ(word, c.bound) << c.word;
    }
    float word = kNaN;
    bindThroughSlider(spec, word);
    EXPECT_TRUE(std::isnan(word));
    // A NaN word reads as the slider's minimum, 0.1, though binding leaves the word itself NaN.
    EXPECT_EQ(sliderReading(spec, kNaN), 0.1f);
}

}  // namespace
}  // namespace tmn::test
