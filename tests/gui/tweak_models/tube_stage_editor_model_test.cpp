/*
 * Tests TubeStageEditorModel, which wraps a TubeParameters record and publishes a view of enable
 * flags, list positions and labels derived from that record. Calls such as chooseType,
 * chooseConfiguration, the check-box setters and storeCharacter write the record, and the view
 * read afterwards reflects them. Records start from qwxTube::loadTypeDefaults for one triode and
 * one pentode type. Byte-for-byte comparisons prove which words a call may touch and that
 * positions outside the lists or damaged words write nothing.
 */
#include "gui/models/tube_stage_editor_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "dsp/valve/tube.h"

namespace {

using tmn::kSwitchOn;
using tmn::TubeSlider;
using tmn::TubeStageEditorModel;

constexpr int32_t kEditorTriode = kTube12AX7Syl;
constexpr int32_t kEditorPentode = kTubeEL34;

TubeParameters tubeEditorDefaults(int32_t type) {
    TubeParameters record;
    qwxTube::loadTypeDefaults(&record, type);
    return record;
}

// Compares every byte of the record, so any word a call touches, however slightly, breaks the
// match.
bool sameTubeBytes(const TubeParameters& a, const TubeParameters& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool enabledSlider(const TubeStageEditorModel& model, TubeSlider s) {
    return model.view().sliderEnabled[static_cast<size_t>(s)];
}

// Answers -1 when the model does not offer the type, for instance a triode type in a pentode
// record's list.
int positionOfType(const TubeStageEditorModel& model, int32_t type) {
    const auto& types = model.view().types;
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].type == type) return static_cast<int>(i);
    return -1;
}

// The first four fields set up the record; the rest are what the view must show for it.
struct TubeEnableCase {
    int32_t type;
    int32_t configuration;
    bool biasBox;
    bool capacitorBox;
    // expected
    int radio;
    bool plateFollowerEnabled;
    bool pentodeRadiosEnabled;
    bool biasBoxEnabled;
    bool capacitorSlider;
    bool classSlider;
    bool biasVoltSlider;
    bool clipAndDynamicSliders;
    bool trebleSlider;
    bool biasAdjustSlider;
};

TEST(TubeStageEditorModel, EnableRulesFollowClassConfigurationAndBoxes) {
    // The table encodes these rules. The plate-follower option and bias adjust exist only for the
    // triode, and the pentode radios and bias box only for the pentode. The class slider is
    // enabled only in configuration 2, and the clip and dynamic sliders only outside it. The
    // bias-volt slider follows the bias box, the capacitor slider follows the capacitor box, and
    // treble boost needs the capacitor box with a configuration other than 2.
    const TubeEnableCase cases[] = {
        {kEditorTriode, 0, false, true, 0, true, false, false, true, false, false, true, true, true},
        {kEditorTriode, 0, true, false, 0, true, false, false, false, false, true, true, false, true},
        {kEditorTriode, 2, false, true, 2, true, false, false, true, true, false, false, false, true},
        {kEditorTriode, 3, true, true, 3, true, false, false, true, false, true, true, true, true},
        {kEditorPentode, 0, false, false, 0, false, true, true, false, false, false, true, false, false},
        {kEditorPentode, 2, false, true, 2, false, true, true, true, true, false, false, false, false},
        {kEditorPentode, 2, true, false, 2, false, true, true, false, true, true, false, false, false},
        {kEditorPentode, 3, true, true, 3, false, true, true, true, false, true, true, true, false},
        {kEditorPentode, 3, false, false, 3, false, true, true, false, false, false, true, false, false},
    };
    for (const TubeEnableCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " configuration " << c.configuration << " bias "
                                        << c.biasBox << " capacitor " << c.capacitorBox);
        TubeParameters record = tubeEditorDefaults(c.type);
        record.configuration = c.configuration;
        record.fixedBiasSwitch = c.biasBox ? kSwitchOn : 0;
        // The capacitor box is inverted: ticked means the unbypassed switch is 0.
        record.unbypassedSwitch = c.capacitorBox ? 0 : kSwitchOn;
        const TubeStageEditorModel model(&record, 1);
        const tmn::TubeEditorView& v = model.view();
        EXPECT_EQ(v.configuration, c.radio);
        EXPECT_EQ(v.schematic, c.radio);
        EXPECT_EQ(v.plateFollowerEnabled, c.plateFollowerEnabled);
        EXPECT_EQ(v.pentodeConfigurationsEnabled, c.pentodeRadiosEnabled);
        EXPECT_EQ(v.biasBoxEnabled, c.biasBoxEnabled);
        EXPECT_EQ(v.biasBoxChecked, c.biasBox);
        EXPECT_EQ(v.capacitorBoxChecked, c.capacitorBox);
        EXPECT_EQ(enabledSlider(model, TubeSlider::CathodeCapacitor), c.capacitorSlider);
        EXPECT_EQ(enabledSlider(model, TubeSlider::ClassSetting), c.classSlider);
        EXPECT_EQ(enabledSlider(model, TubeSlider::BiasVolt), c.biasVoltSlider);
        EXPECT_EQ(enabledSlider(model, TubeSlider::ClipLimit), c.clipAndDynamicSliders);
        EXPECT_EQ(enabledSlider(model, TubeSlider::DynamicBias), c.clipAndDynamicSliders);
        EXPECT_EQ(enabledSlider(model, TubeSlider::TrebleBoost), c.trebleSlider);
        EXPECT_EQ(enabledSlider(model, TubeSlider::BiasAdjust), c.biasAdjustSlider);
        for (TubeSlider always :
             {TubeSlider::Supply, TubeSlider::PlateLoad, TubeSlider::Attenuation, TubeSlider::CathodeResistor,
              TubeSlider::GridResistor, TubeSlider::ClipSoftness, TubeSlider::ExtraHeadroom})
            EXPECT_TRUE(enabledSlider(model, always));
    }
}

TEST(TubeStageEditorModel, TypeListOffersOnlyTheRecordsClass) {
    for (int32_t type : {kEditorTriode, kEditorPentode}) {
        TubeParameters record = tubeEditorDefaults(type);
        const TubeStageEditorModel model(&record, 1);
        const auto& types = model.view().types;
        ASSERT_FALSE(types.empty());
        for (const tmn::TubeTypeEntry& entry : types) {
            EXPECT_EQ(qwxTube::isTriode(entry.type), qwxTube::isTriode(type)) << entry.name;
            EXPECT_EQ(entry.name, qwxTube::typeName(entry.type));
        }
        ASSERT_GE(model.view().typePosition, 0);
        // The record's own type must be among the offered entries, and the plate-load label
        // depends only on the tube's class.
        EXPECT_EQ(types[static_cast<size_t>(model.view().typePosition)].type, type);
        EXPECT_STREQ(model.view().plateLoadLabel,
                     type == kEditorTriode ? "Plate load (Rp)" : "Transformer impedance (Z)");
    }
}

// A full change loads the target's defaults whole, so configuration, the linear switch and the
// character preset return to their default values. With onlyInternals, only the type word and the
// eight model constants below change, and supply, rk and the switches keep their edits.
TEST(TubeStageEditorModel, NewTypeResetsEveryWordOrOnlyTheModelConstants) {
    struct TypeChangeCase {
        int32_t from;
        int32_t to;
        bool onlyInternals;
    };
    const TypeChangeCase cases[] = {
        {kEditorPentode, kTube6L6GC, false},
        {kEditorPentode, kTube6L6GC, true},
        {kEditorTriode, kTube12AT7, false},
        {kEditorTriode, kTube12AT7, true},
    };
    for (const TypeChangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " internals " << c.onlyInternals);
        TubeParameters record = tubeEditorDefaults(c.from);
        record.configuration = qwxTube::isTriode(c.from) ? 0 : 3;
        record.linearSwitch = kSwitchOn;
        record.characterPreset = 9;
        record.supply = 321.0f;
        record.rk = 7.5f;
        const TubeParameters before = record;
        TubeStageEditorModel model(&record, 1);
        const int position = positionOfType(model, c.to);
        ASSERT_GE(position, 0);
        model.chooseType(position, c.onlyInternals);

        const TubeParameters target = tubeEditorDefaults(c.to);
        if (!c.onlyInternals) {
            EXPECT_TRUE(sameTubeBytes(record, target));
            EXPECT_EQ(record.configuration, qwxTube::isTriode(c.to) ? 0 : 2);
            EXPECT_EQ(record.linearSwitch, 0);
            EXPECT_EQ(record.characterPreset, 5);
            continue;
        }
        TubeParameters expected = before;
        expected.type = c.to;
        for (float TubeParameters::*word :
             {&TubeParameters::mu, &TubeParameters::exponent, &TubeParameters::kg1, &TubeParameters::kp,
              &TubeParameters::kvb, &TubeParameters::rp, &TubeParameters::cgk, &TubeParameters::cgp})
            expected.*word = target.*word;
        EXPECT_TRUE(sameTubeBytes(record, expected));
        EXPECT_EQ(model.view().types[static_cast<size_t>(model.view().typePosition)].type, c.to);
    }
}

TEST(TubeStageEditorModel, PositionsOutsideTheTypeListChangeNothing) {
    TubeParameters record = tubeEditorDefaults(kEditorPentode);
    TubeStageEditorModel model(&record, 1);
    const TubeParameters before = record;
    // -1, the list's size and 1000 all lie outside the list; none of them may touch any byte.
    for (int position : {-1, static_cast<int>(model.view().types.size()), 1000}) model.chooseType(position, false);
    EXPECT_TRUE(sameTubeBytes(record, before));
}

// Moving from configuration 2 to 3 multiplies ra by 4, and moving back divides it by 4. Choosing
// the current configuration again leaves ra alone, so repeated clicks do not compound: 1 becomes
// 4, stays 4, then returns to 1.
TEST(TubeStageEditorModel, PushPullSingleEndedRoundTripScalesThePlateLoad) {
    TubeParameters record = tubeEditorDefaults(kEditorPentode);
    ASSERT_EQ(record.configuration, 2);
    ASSERT_FLOAT_EQ(record.ra, 1.0f);
    TubeStageEditorModel model(&record, 1);
    model.chooseConfiguration(3);
    EXPECT_EQ(record.configuration, 3);
    EXPECT_FLOAT_EQ(record.ra, 4.0f);
    EXPECT_EQ(model.view().schematic, 3);
    model.chooseConfiguration(3);
    EXPECT_FLOAT_EQ(record.ra, 4.0f);
    model.chooseConfiguration(2);
    EXPECT_EQ(record.configuration, 2);
    EXPECT_FLOAT_EQ(record.ra, 1.0f);
    model.chooseConfiguration(2);
    EXPECT_FLOAT_EQ(record.ra, 1.0f);
}

// Each setter writes its switch word and updates the enable flags at once. Removing the capacitor
// disables both the capacitor and treble-boost sliders.
TEST(TubeStageEditorModel, CheckBoxesWriteTheirSwitchesWithTheCapacitorInverted) {
    TubeParameters record = tubeEditorDefaults(kEditorTriode);
    TubeStageEditorModel model(&record, 1);
    model.setCapacitorPresent(false);
    EXPECT_EQ(record.unbypassedSwitch, kSwitchOn);
    EXPECT_FALSE(enabledSlider(model, TubeSlider::CathodeCapacitor));
    EXPECT_FALSE(enabledSlider(model, TubeSlider::TrebleBoost));
    model.setCapacitorPresent(true);
    EXPECT_EQ(record.unbypassedSwitch, 0);
    EXPECT_TRUE(enabledSlider(model, TubeSlider::CathodeCapacitor));
    EXPECT_TRUE(enabledSlider(model, TubeSlider::TrebleBoost));

    model.setCircuitDisabled(true);
    model.setMillerFeedback(true);
    model.setBiasForced(true);
    EXPECT_EQ(record.linearSwitch, kSwitchOn);
    EXPECT_EQ(record.millerSwitch, kSwitchOn);
    EXPECT_EQ(record.fixedBiasSwitch, kSwitchOn);
    EXPECT_TRUE(enabledSlider(model, TubeSlider::BiasVolt));
    model.setCircuitDisabled(false);
    model.setMillerFeedback(false);
    model.setBiasForced(false);
    EXPECT_EQ(record.linearSwitch, 0);
    EXPECT_EQ(record.millerSwitch, 0);
    EXPECT_EQ(record.fixedBiasSwitch, 0);
    EXPECT_FALSE(enabledSlider(model, TubeSlider::BiasVolt));
}

TEST(TubeStageEditorModel, WordsOutsideTheirSlidersAreStoredBackClamped) {
    struct ClampCase {
        int32_t type;
        float TubeParameters::*word;
        float stored;
        float expected;
    };
    // The bounds shown: triode supply 50 to 500, triode ra at least 20, pentode ra at most 10,
    // pentode bias point at least 0, fixed bias at most 50, ck at least 0.1 and input trim at
    // least -16. A value inside its range, such as biasOffset 2.5, is kept.
    const ClampCase cases[] = {
        {kEditorTriode, &TubeParameters::supply, 900.0f, 500.0f},
        {kEditorTriode, &TubeParameters::supply, 10.0f, 50.0f},
        {kEditorTriode, &TubeParameters::ra, 5.0f, 20.0f},
        {kEditorPentode, &TubeParameters::ra, 50.0f, 10.0f},
        {kEditorPentode, &TubeParameters::biasPoint, -3.0f, 0.0f},
        {kEditorPentode, &TubeParameters::fixedBias, 80.0f, 50.0f},
        {kEditorTriode, &TubeParameters::ck, 0.0f, 0.1f},
        {kEditorTriode, &TubeParameters::inputTrimDb, -40.0f, -16.0f},
        {kEditorTriode, &TubeParameters::biasOffset, 2.5f, 2.5f},
    };
    for (const ClampCase& c : cases) {
        TubeParameters record = tubeEditorDefaults(c.type);
        record.*c.word = c.stored;
        TubeStageEditorModel model(&record, 1);
        EXPECT_FLOAT_EQ(record.*c.word, c.expected) << c.stored;
        // The word is spoiled again before refresh, so the clamp is seen to run on refresh as well
        // as on construction.
        record.*c.word = c.stored;
        model.refresh();
        EXPECT_FLOAT_EQ(record.*c.word, c.expected) << c.stored << " after refresh";
    }
}

TEST(TubeStageEditorModel, CharacterIsStoredOnlyByTheStoringButtons) {
    TubeParameters record = tubeEditorDefaults(kEditorTriode);
    // With 0 as the second argument, the view's applyEnabled flag is false.
    TubeStageEditorModel model(&record, 0);
    EXPECT_FALSE(model.view().applyEnabled);
    EXPECT_EQ(model.view().character, 5);
    // Selecting a character only moves the view; the record changes only on storeCharacter.
    model.selectCharacter(2);
    EXPECT_EQ(record.characterPreset, 5);  // the close box stores nothing
    model.storeCharacter();
    EXPECT_EQ(record.characterPreset, 2);
    // Storing with nothing selected keeps the last stored preset, 2.
    model.selectCharacter(-1);
    model.storeCharacter();
    EXPECT_EQ(record.characterPreset, 2);
}

// Type 17, character 40 and configuration 1 are all outside what a pentode record can show, so
// every position reads -1 and the list still offers only non-triode types. Neither storeCharacter
// nor chooseType(-1) may then write anything.
TEST(TubeStageEditorModel, DamagedRecordOpensSelectsNothingAndWritesNothingItDidNotShow) {
    TubeParameters record = tubeEditorDefaults(kEditorPentode);
    record.type = 17;
    record.characterPreset = 40;
    record.configuration = 1;
    const TubeParameters before = record;
    TubeStageEditorModel model(&record, 1);
    const tmn::TubeEditorView& v = model.view();
    EXPECT_EQ(v.typePosition, -1);
    EXPECT_EQ(v.character, -1);
    EXPECT_EQ(v.configuration, -1);
    EXPECT_EQ(v.schematic, -1);
    EXPECT_FALSE(v.triode);
    for (const tmn::TubeTypeEntry& entry : v.types) EXPECT_FALSE(qwxTube::isTriode(entry.type));
    model.storeCharacter();
    model.chooseType(-1, false);
    EXPECT_TRUE(sameTubeBytes(record, before));

    // A valid choice repairs the record by loading that type's defaults whole, which brings
    // configuration 2 with it.
    model.chooseType(0, false);
    EXPECT_TRUE(sameTubeBytes(record, tubeEditorDefaults(v.types[0].type)));
    EXPECT_GE(model.view().typePosition, 0);
    EXPECT_EQ(model.view().configuration, 2);
}

}  // namespace
