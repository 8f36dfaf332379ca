/*
 * Tests the editor models behind the microphone and speaker dialogs. They map stored words to list
 * positions and back, and opening clamps the cabinet's size words to their slider ranges. Damaged
 * words select nothing, and apply leaves alone any word it could not show.
 */
#include "gui/models/speaker_editor_models.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// The slider words are fixed, so cases vary only the in-use and model words.
MikingSettings mikingRecord(int32_t inUse, int32_t model) {
    MikingSettings record{};
    record.distance = 0.15f;
    record.radius = 0.05f;
    record.angle = 0.0f;
    record.inUse = inUse;
    record.model = model;
    return record;
}

TEST(MikingEditorModel, ListPositionShowsTheModelOrNothingForADamagedWord) {
    struct MikingOpenCase {
        int32_t inUse;
        int32_t model;
        int position;
    };
    // In use, the position is the model plus one (13 gives 14, 19 gives 20), since position 0 is
    // "None". Models 20, 25 and -1 give -1. Out of use always gives 0, whatever the model word
    // holds.
    const MikingOpenCase cases[] = {
        {1, 13, 14}, {0, 13, 0}, {1, 0, 1}, {1, 19, 20}, {1, 20, -1}, {1, 25, -1}, {1, -1, -1}, {0, 25, 0},
    };
    for (const MikingOpenCase& c : cases) {
        MikingSettings record = mikingRecord(c.inUse, c.model);
        EXPECT_EQ(tmn::MikingEditorModel(&record).listPosition(), c.position) << c.inUse << " " << c.model;
    }
    EXPECT_EQ(std::string(tmn::microphoneModelNames()[14]), "KM84");
}

TEST(MikingEditorModel, ApplyWritesTheChoiceAndKeepsWhatNoSelectionCannotShow) {
    struct MikingApplyCase {
        int32_t inUse;
        int32_t model;
        int position;
        int32_t expectedInUse;
        int32_t expectedModel;
    };
    // Position p above 0 writes in-use 1 and model p-1, so 5 writes 4 and 14 writes 13. The three
    // slider values are written in every case, even when the choice is ignored.
    const MikingApplyCase cases[] = {
        {1, 13, 0, 0, 13},   // "None" keeps the model word
        {0, 13, 5, 1, 4},    // a model turns the microphone on
        {1, 25, -1, 1, 25},  // nothing selected: both kept
        {1, 25, 21, 1, 25},  // past the list: both kept
        {1, 3, 14, 1, 13},
    };
    for (const MikingApplyCase& c : cases) {
        MikingSettings record = mikingRecord(c.inUse, c.model);
        tmn::MikingEditorModel(&record).apply(c.position, {1.0f, 0.5f, 3.0f});
        EXPECT_EQ(record.inUse, c.expectedInUse) << c.position;
        EXPECT_EQ(record.model, c.expectedModel) << c.position;
        EXPECT_FLOAT_EQ(record.distance, 1.0f);
        EXPECT_FLOAT_EQ(record.radius, 0.5f);
        EXPECT_FLOAT_EQ(record.angle, 3.0f);
    }
}

// The bounds proven here: distance 9 comes back as 5, radius -1 as 0, and a NaN angle as 0 rather
// than NaN.
TEST(MikingEditorModel, SliderValuesStayInTheirRanges) {
    MikingSettings record = mikingRecord(1, 0);
    record.distance = 9.0f;
    record.radius = -1.0f;
    record.angle = std::numeric_limits<float>::quiet_NaN();
    const auto values = tmn::MikingEditorModel(&record).sliderValues();
    EXPECT_FLOAT_EQ(values[0], 5.0f);
    EXPECT_FLOAT_EQ(values[1], 0.0f);
    EXPECT_FLOAT_EQ(values[2], 0.0f);
}

TEST(SpeakersEditorModel, PositionsAndApplyByListPosition) {
    struct SpeakersCase {
        int32_t type;
        int32_t count;
        int typePosition;
        int countPosition;
        int chosenType;
        int chosenCount;
        int32_t expectedType;
        int32_t expectedCount;
    };
    // The type position equals the type word (4 gives 4, 8 gives 8). Count positions 0, 1 and 2
    // stand for 1, 2 and 4 speakers, so a count of 3 or 0 selects nothing.
    const SpeakersCase cases[] = {
        {4, 2, 4, 1, 4, 2, 4, 4},                                      // "2 speakers" opens, "4 speakers" writes 4
        {4, 1, 4, 0, 0, 0, 0, 1},                                      // "None" writes type 0
        {8, 4, 8, 2, 1, 1, 1, 2},     {12, 3, -1, -1, -1, -1, 12, 3},  // damaged words select nothing and stay
        {-1, 0, -1, -1, 9, 3, -1, 0},                                  // positions past the lists write nothing
    };
    for (const SpeakersCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " count " << c.count);
        int32_t type = c.type;
        CabinetSettings cabinet{0.55f, 0.4f, 0.22f, c.count, {}};
        tmn::SpeakersEditorModel model(&type, &cabinet);
        EXPECT_EQ(model.typePosition(), c.typePosition);
        EXPECT_EQ(model.countPosition(), c.countPosition);
        model.apply(c.chosenType, c.chosenCount);
        EXPECT_EQ(type, c.expectedType);
        EXPECT_EQ(cabinet.speakerCount, c.expectedCount);
    }
    EXPECT_EQ(std::string(tmn::speakerTypeNames()[8]), "Jensen Mod10-35 10\"");
}

TEST(CabinetSizeModel, OpeningClampsEachWordToItsSlider) {
    struct CabinetClampCase {
        CabinetSettings stored;
        CabinetSettings expected;
    };
    // The first size word is kept between 0.2 and 1.0, the second also between 0.2 and 1.0, and
    // the third between 0.1 and 0.5. The speaker count passes through unchanged.
    const CabinetClampCase cases[] = {
        {{0.55f, 1.5f, 0.22f, 2, {}}, {0.55f, 1.0f, 0.22f, 2, {}}},
        {{0.1f, 0.1f, 0.05f, 1, {}}, {0.2f, 0.2f, 0.1f, 1, {}}},
        {{3.0f, 0.4f, 0.9f, 4, {}}, {1.0f, 0.4f, 0.5f, 4, {}}},
    };
    for (const CabinetClampCase& c : cases) {
        CabinetSettings record = c.stored;
        tmn::clampCabinetSize(record);
        EXPECT_FLOAT_EQ(record.height, c.expected.height);
        EXPECT_FLOAT_EQ(record.width, c.expected.width);
        EXPECT_FLOAT_EQ(record.depth, c.expected.depth);
        EXPECT_EQ(record.speakerCount, c.expected.speakerCount);
    }
}

}  // namespace
