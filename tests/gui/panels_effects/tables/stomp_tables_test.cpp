/*
 * Checks the overdrive and booster faces. For each face it tests the control names and ids in
 * refresh order, that every row is bound as Value except one Switch, and that each tweak row gets
 * its own column in sequence. For the faces with no tweak rows, it builds a TweakBoard through
 * registerTweakRows and tests that only the dialog's own entries appear, with exactly one "no
 * components" entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/models/tweak_board.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/tweak_rows.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::PanelSpec;

// Each overdrive and booster face: its controls in refresh order with the id each sends (one id per control name
// differs between the faces: "IDS_GAIN" sends 149 but 106 on ped_bwt03, "IDS_TONE" 52 or 3, "IDS_BASS" 12 or 1),
// the one switch, and the tweak rows' columns and labels.
TEST(StompTables, FacesBindTheirIdsAndTweakLists) {
    using Controls = std::vector<std::pair<std::string, int>>;
    // Controls are name and id pairs in field order; labels hold "" where a tweak row has no
    // label.
    struct StompFaceCase {
        const PanelSpec& spec;
        Controls controls;
        std::vector<std::string> tweakLabels;
        int endColumn;
    };
    // Faces with tweak rows end one past their last column: the Guvnor's five rows give 6, and the
    // BWT01's ten rows give 11. Faces with no tweak rows expect 0.
    const StompFaceCase cases[] = {
        {panels::pedScreamerGuiSpec(),
         {{"IDS_DRIVE", 51},
          {"IDS_TONE", 52},
          {"IDS_VOLUME", 109},
          {"IDS_GERMANIUM", 60},
          {"IDS_BASS", 12},
          {"IDS_MID", 16},
          {"IDS_MIX", 141}},
         {},
         0},
        {panels::pedGuvnorGuiSpec(),
         {{"IDS_GAIN", 149}, {"IDS_BASS", 1}, {"IDS_MID", 2}, {"IDS_TREBLE", 3}, {"IDS_LEVEL", 28}, {"IDS_MIX", 141}},
         {"Stage 1 pre-shape filter", "", "Tonestack", "", "Post filter"},
         6},
        {panels::pedBwt01GuiSpec(),
         {{"IDS_GAIN", 149},
          {"IDS_BASS", 1},
          {"IDS_MID", 2},
          {"IDS_TREBLE", 3},
          {"IDS_MUFFLER", 153},
          {"IDS_COOL1", 154},
          {"IDS_LEVEL", 28},
          {"IDS_MIX", 141}},
         {"Input stage tube", "", "", "", "Distortion stage tube", "Distortion stage tube", "", "Tonestack", "",
          "Post filter"},
         11},
        {panels::pedBwt03GuiSpec(),
         {{"IDS_GAIN", 106},
          {"IDS_TURBO", 107},
          {"IDS_SAG", 154},
          {"IDS_TONE", 3},
          {"IDS_LEVEL", 28},
          {"IDS_MIX", 141}},
         {},
         0},
        {panels::trebleboosterGuiSpec(), {{"IDS_GAIN", 149}, {"IDS_COOL1", 154}, {"IDS_NOISE_CONTROL", 205}}, {}, 0},
    };
    for (const StompFaceCase& c : cases) {
        SCOPED_TRACE(c.spec.moduleName);
        Controls controls;
        // Pairs are compared in order, so a swapped id or a reordered control both fail.
        for (const panels::ControlRow& row : c.spec.controls) {
            controls.emplace_back(row.resource, row.parameterId);
            // Only "IDS_GERMANIUM", on the Screamer, is bound as a Switch; every other row must be
            // Value.
            const bool germanium = std::string(row.resource) == "IDS_GERMANIUM";
            EXPECT_EQ(row.binding, germanium ? Binding::Switch : Binding::Value) << row.resource;
            EXPECT_FALSE(row.refreshAfterSend) << row.resource;
        }
        EXPECT_EQ(controls, c.controls);
        std::vector<std::string> labels;
        int column = 0;
        for (const panels::TweakRow& row : c.spec.tweaks) {
            // A null label becomes "", since building a std::string from a null pointer is
            // undefined.
            labels.push_back(row.label ? row.label : "");
            // The expected column runs 1, 2, 3 and so on, so a repeated or skipped column fails.
            EXPECT_EQ(row.column, ++column) << "a column per component";
        }
        EXPECT_EQ(labels, c.tweakLabels);
        EXPECT_EQ(c.spec.endColumn, c.endColumn);
        EXPECT_TRUE(c.spec.hasTweakComponents);
        EXPECT_EQ(c.spec.greying, panels::Greying::Base);
        EXPECT_EQ(c.spec.enableButtonY, 8);
    }
}

// The tweak dialog of a face without components lists its own entries and "No editable components...", and nothing of
// the module.
TEST(StompTables, FacesWithoutComponentsShowTheNoComponentsEntry) {
    // The three faces whose cases above expect no tweak rows.
    for (const PanelSpec* spec :
         {&panels::pedScreamerGuiSpec(), &panels::pedBwt03GuiSpec(), &panels::trebleboosterGuiSpec()}) {
        SCOPED_TRACE(spec->moduleName);
        TestEngine engine;
        qwxModuleCore* module = moduleCreatorFor(spec->moduleName)(&engine);
        engine.insertModule(module);
        // The image loader returns an empty bitmap for every name, so the board needs no image
        // files.
        TweakBoard board(spec->className, [](const std::string&) { return qwxBitmap(); });
        // The board hands its registrar and column to the callback, so the spec registers exactly
        // as the real dialog would.
        board.build([&](TweakRegistrar& registrar, int* column) {
            panels::registerTweakRows(*spec, module, registrar, column);
        });
        int noComponents = 0;
        for (int k = 0; k < board.count(); ++k) {
            const TweakComponent& component = board.at(k);
            if (component.label && std::string(component.label) == TweakBoard::kNoComponentsLabel) ++noComponents;
            // Anything registered by the module would be a non-picture entry with a real column.
            EXPECT_TRUE(component.kind == TweakComponentKind::Picture || component.column == -1)
                << "only the dialog's own entries";
        }
        // Exactly one entry, so it is neither missing nor added twice.
        EXPECT_EQ(noComponents, 1);
    }
}

}  // namespace
}  // namespace tmn::test
