/*
 * Checks each modulation, filter and pitch face against a hand-written table. modulationFaceCases
 * builds one case per face, and the test walks them in turn. For each face it checks the fields
 * every face shares, then compares the controls row by row with the case's rows. It then gathers
 * the tweak rows into label, offset and option vectors and compares each vector whole with the
 * case's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/panels/tables/panel_tables.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::Greying;
using panels::PanelSpec;

// One row of a modulation, filter or pitch face: its resource, binding, id and constant.
struct ModulationRowCase {
    // Compared with EXPECT_STREQ, so only the text has to match, not the pointer.
    const char* resource;
    Binding binding;
    // Expected parameterId. Rows that differ only by constant can share an id: the wah's four type
    // rows all use 185 and its three filter rows use 14.
    int id;
    // Defaults to 0, so only the wah's Constant rows spell it out (0 to 3). ConstantOn and
    // ConstantOff rows also leave it at 0, and the test expects row.constant to be 0 for them too.
    int constant = 0;
};

// One face: its rows in field order, greying, and the tweak rows' labels, offsets and options with the end column.
struct ModulationFaceCase {
    // A reference, so each spec function must return an object that outlives the case vector.
    const PanelSpec& spec;
    // Compared by index with spec.controls, so the order must be the spec's field order.
    std::vector<ModulationRowCase> rows;
    Greying greying;
    // This vector and the next two have one entry per tweak row in the spec's order, and each is
    // compared whole. A face without tweak rows leaves all three empty.
    std::vector<std::string> tweakLabels;
    std::vector<int> tweakOffsets;
    std::vector<int> tweakOptions;
    // The spec's endColumn is not tied to the tweak rows here: chorus expects 1 with three rows,
    // and the wah expects 2 with none.
    int endColumn;
};

// Shorthand for the many Value rows in the table below.
constexpr Binding kValue = Binding::Value;

// Builds a fresh vector by value on each call; the test calls it once for its loop.
std::vector<ModulationFaceCase> modulationFaceCases() {
    // The chorus tweak offsets 32, 68 and 104 step by 36. The fx03 face expects the options value
    // 0x2000a, the auto swell 2, and the others 0.
    return {
        {panels::chorusGuiSpec(),
         {{"IDS_DELAY", kValue, 140},
          {"IDS_MIX", kValue, 141},
          {"IDS_FEEDBACK", kValue, 142},
          {"IDS_SPEED", kValue, 143},
          {"IDS_DEPTH", kValue, 144},
          {"IDS_WIDTH", kValue, 145},
          {"IDS_COLORING", kValue, 146}},
         Greying::Base,
         {"Filter coloring 1", "Filter coloring 2", "Filter coloring 3"},
         {32, 68, 104},
         {0, 0, 0},
         1},
        {panels::fxTremoloGuiSpec(),
         {{"IDS_SPEED", kValue, 167},
          {"IDS_DEPTH", kValue, 166},
          {"IDS_UP", kValue, 187},
          {"IDS_DOWN", kValue, 188},
          {"IDS_TUBE", Binding::ConstantOn, 185},
          {"IDS_DIGITAL", Binding::ConstantOff, 185}},
         Greying::BaseThenRefresh,
         {},
         {},
         {},
         0},
        {panels::vibratoGuiSpec(),
         {{"IDS_SPEED", kValue, 143},
          {"IDS_DEPTH", kValue, 144},
          {"IDS_DELAY", kValue, 189},
          {"IDS_TUBE", Binding::ConstantOn, 185},
          {"IDS_DIGITAL", Binding::ConstantOff, 185},
          {"IDS_STEREO", Binding::Switch, 196}},
         Greying::BaseThenRefresh,
         {},
         {},
         {},
         0},
        {panels::flangerGuiSpec(),
         {{"IDS_DELAY", kValue, 140},
          {"IDS_FEEDBACK", kValue, 142},
          {"IDS_SPEED", kValue, 143},
          {"IDS_DEPTH", kValue, 144},
          {"IDS_MIX", kValue, 141},
          {"IDS_MIX2", kValue, 203},
          {"IDS_OUTPUT", kValue, 113}},
         Greying::Base,
         {},
         {},
         {},
         0},
        {panels::fx03GuiSpec(),
         {{"IDS_FROM_FREQ", kValue, 29},
          {"IDS_TO_FREQ", kValue, 30},
          {"IDS_RATE", kValue, 31},
          {"IDS_FEEDBACK", kValue, 142},
          {"IDS_DEPTH", kValue, 144},
          {"IDS_COLORING_AMOUNT", kValue, 163},
          {"IDS_STEREO", kValue, 145},
          {"IDS_SINE", Binding::ConstantOn, 185},
          {"IDS_RAMP", Binding::ConstantOff, 185}},
         Greying::Base,
         {"Color"},
         {36},
         {0x2000a},
         1},
        {panels::fxAutoSwellGuiSpec(),
         {{"IDS_SENS", kValue, 160},
          {"IDS_ATTACK", kValue, 112},
          {"IDS_DELAY", kValue, 159},
          {"IDS_MODULATION", kValue, 161}},
         Greying::Base,
         {"Modulation filter"},
         {12},
         {2},
         2},
        {panels::fxOctapusGuiSpec(),
         {{"IDS_DB1", kValue, 38}, {"IDS_DB_ORIGINAL", kValue, 40}, {"IDS_FREQ", kValue, 11}, {"IDS_Q", kValue, 13}},
         Greying::Base,
         {},
         {},
         {},
         0},
        {panels::wahGuiSpec(),
         {{"IDS_MIN_FREQ", kValue, 11},
          {"IDS_MIN_Q", kValue, 13},
          {"IDS_MAX_FREQ", kValue, 15},
          {"IDS_MAX_Q", kValue, 17},
          {"IDS_AMOUNT", kValue, 186},
          {"IDS_MIX", kValue, 141},
          {"IDS_OVERTONES", kValue, 178},
          {"IDS_TYPE_BPM", Binding::Constant, 185, 0},
          {"IDS_TYPE_MIDI", Binding::Constant, 185, 1},
          {"IDS_TYPE_SMART", Binding::Constant, 185, 2},
          {"IDS_TYPE_AUTO", Binding::Constant, 185, 3},
          {"IDS_LP", Binding::Constant, 14, 0},
          {"IDS_BP", Binding::Constant, 14, 1},
          {"IDS_HP", Binding::Constant, 14, 2}},
         Greying::Base,
         {},
         {},
         {},
         2},
    };
}

// The modulation, filter and pitch faces: the default resource and background, the enable button at 8, the tweak
// button, every row as its table says, and the tweak rows: chorus's three colour filters stacked in column 1, the
// phaser's colour filter in 1 without an advance, the swell's modulation filter in 1 with one, and the wah's lone
// advance to 2.
TEST(ModulationTables, FacesFollowTheirTables) {
    for (const ModulationFaceCase& c : modulationFaceCases()) {
        const PanelSpec& spec = c.spec;
        // Tags every failure below with the face's module name.
        SCOPED_TRACE(spec.moduleName);
        // For a module name "x" the class name must be "x_gui".
        EXPECT_EQ(std::string(spec.className), std::string(spec.moduleName) + "_gui");
        EXPECT_EQ(spec.resource, panels::defaultResourceName(spec.moduleName));
        EXPECT_EQ(spec.background, panels::defaultBackgroundName(spec.moduleName));
        // Every face in this file puts its enable button at y 8 and has tweak components.
        EXPECT_EQ(spec.enableButtonY, 8);
        EXPECT_TRUE(spec.hasTweakComponents);
        EXPECT_EQ(spec.greying, c.greying);
        // ASSERT keeps spec.controls[k] below from indexing past the end. On failure it leaves the
        // whole test, so later faces go unchecked.
        ASSERT_EQ(spec.controls.size(), c.rows.size());
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            const panels::ControlRow& row = spec.controls[k];
            SCOPED_TRACE(c.rows[k].resource);
            EXPECT_STREQ(row.resource, c.rows[k].resource);
            EXPECT_EQ(row.binding, c.rows[k].binding);
            EXPECT_EQ(row.parameterId, c.rows[k].id);
            EXPECT_EQ(row.constant, c.rows[k].constant);
            // Every row of these faces is looked up by name and does not ask for a refresh after
            // sending.
            EXPECT_FALSE(row.refreshAfterSend);
            EXPECT_TRUE(row.lookedUp);
        }
        // Collecting into vectors makes a missing, extra or reordered tweak row show up in one
        // comparison.
        std::vector<std::string> labels;
        std::vector<int> offsets;
        std::vector<int> options;
        for (const panels::TweakRow& row : spec.tweaks) {
            // Every tweak row of these faces sits in column 1 and has live set to 1.
            EXPECT_EQ(row.column, 1);
            EXPECT_EQ(row.live, 1);
            labels.push_back(row.label);
            offsets.push_back(row.recordOffset);
            options.push_back(row.options);
        }
        EXPECT_EQ(labels, c.tweakLabels);
        EXPECT_EQ(offsets, c.tweakOffsets);
        EXPECT_EQ(options, c.tweakOptions);
        // Checked separately because it does not follow from the tweak rows' columns.
        EXPECT_EQ(spec.endColumn, c.endColumn);
    }
}

}  // namespace
}  // namespace tmn::test
