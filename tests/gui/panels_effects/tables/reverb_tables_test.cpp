/*
 * Checks the reverb-style faces fx_02, reverb_2 and fx_volume. It tests the order of their knob
 * ids and the character Dialog buttons. It then builds modules from the catalogue in a test engine
 * and tests that each character editor's record offset reaches that module's colour filter.
 * Finally it has registerTweakRows write through a recording registrar and tests the column, label
 * and options of each registration.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/reverb_rows.h"
#include "gui/panels/tables/tweak_rows.h"
#include "modules/effects/fx_02.h"
#include "modules/effects/fx_volume.h"
#include "modules/effects/reverb_2.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/recording_tweak_registrar.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::PanelSpec;

// A module of the registry in a test engine's chain, prepared.
template <class Module>
Module* insertedReverb(TestEngine& engine, const char* name) {
    // The creator from the catalogue builds the module for the engine. dynamic_cast gives nullptr
    // when the object is not a Module, and TweakListsLandInTheirColumns asserts on that.
    auto* module = dynamic_cast<Module*>(moduleCreatorFor(name)(&engine));
    engine.insertModule(module);
    return module;
}

// The value ids of a face in field order, and its character buttons.
std::vector<int> reverbKnobIds(const PanelSpec& spec) {
    // Keeps only rows bound as Value, in the spec's order, so Dialog rows such as the character
    // buttons are left out.
    std::vector<int> ids;
    for (const panels::ControlRow& row : spec.controls)
        if (row.binding == Binding::Value) ids.push_back(row.parameterId);
    return ids;
}

TEST(ReverbTables, KnobsAndCharacterButtonsFollowTheFaces) {
    // fx_02 and reverb_2 both start with 24, 162 and 140, and fx_volume ends with 24 and 162.
    EXPECT_EQ(reverbKnobIds(panels::fx02GuiSpec()), (std::vector<int>{24, 162, 140, 70, 142, 72}));
    EXPECT_EQ(reverbKnobIds(panels::reverb2GuiSpec()), (std::vector<int>{24, 162, 140, 144, 168}));
    EXPECT_EQ(reverbKnobIds(panels::fxVolumeGuiSpec()), (std::vector<int>{144, 163, 165, 164, 127, 128, 141, 24, 162}));
    // Only these two faces carry character buttons; fx_volume is checked only for its end column.
    for (const PanelSpec* spec : {&panels::fx02GuiSpec(), &panels::reverb2GuiSpec()}) {
        SCOPED_TRACE(spec->moduleName);
        std::vector<std::string> dialogs;
        for (const panels::ControlRow& row : spec->controls) {
            if (row.binding != Binding::Dialog) continue;
            dialogs.push_back(row.resource);
            // Dialog rows are bound to a handler rather than found by name, and they carry no
            // parameter id, so it is -1.
            EXPECT_FALSE(row.lookedUp) << "bound, not looked up";
            EXPECT_EQ(row.parameterId, -1);
        }
        EXPECT_EQ(dialogs, (std::vector<std::string>{"IDS_CHAR1", "IDS_CHAR2", "IDS_CHAR3"}));
        EXPECT_EQ(spec->endColumn, 4);
    }
    EXPECT_EQ(panels::fxVolumeGuiSpec().endColumn, 3);
}

// Each character button edits the record at 12, 48 or 84 and the module's character filter 1, 2 or 3.
TEST(ReverbTables, CharacterButtonsReachTheirRecordsAndFilters) {
    // One engine holds both modules; each module is reached through its own pointer.
    TestEngine engine;
    auto* fx02 = insertedReverb<fx_02>(engine, "fx_02");
    auto* reverb2 = insertedReverb<reverb_2>(engine, "reverb_2");
    // The editor list is built from the preset data type, so the two modules' lists are compared
    // entry by entry for the same offsets and titles.
    const auto fx02Characters = panels::characterEditors<Fx02PresetData>();
    const auto reverb2Characters = panels::characterEditors<Reverb2PresetData>();
    // The three records are 36 apart: 12, 48 and 84.
    const int offsets[] = {12, 48, 84};
    const char* titles[] = {"Character 1", "Character 2", "Character 3"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(titles[k]);
        for (const auto* characters : {&fx02Characters, &reverb2Characters}) {
            EXPECT_EQ((*characters)[k].recordOffset, offsets[k]);
            EXPECT_STREQ((*characters)[k].title, titles[k]);
        }
        // The address must be the module's own k-th colour filter, so a copy would fail. For k = 1
        // that means offset 48 and colourFilter(1).
        EXPECT_EQ(fx02->liveObjects(offsets[k]).filters, &fx02->colourFilter(k));
        EXPECT_EQ(fx02->liveObjects(offsets[k]).filterCount, 1);
        EXPECT_EQ(reverb2->liveObjects(offsets[k]).filters, &reverb2->colourFilter(k));
        // reverb_2 is checked for a non-null record at the offset rather than for a filter count.
        EXPECT_NE(reverb2->record<GenfilterSettings>(offsets[k]), nullptr);
    }
}

// fx_02 and reverb_2 leave column 1 empty: both tap pictures in 2, the arrow (an empty label) in 3, the three
// character filters stacked in 4, where the counter ends. fx_volume stacks the network filters in 1 with band gain and
// overall gain locked and band gain marked, an arrow in 2 and the ambience filters in 3.
TEST(ReverbTables, TweakListsLandInTheirColumns) {
    struct ReverbTweakCase {
        const PanelSpec& spec;
        std::vector<int> columns;
        std::vector<std::string> labels;
        std::vector<int> options;
        int end;
    };
    const ReverbTweakCase cases[] = {
        {panels::fx02GuiSpec(),
         {2, 2, 3, 4, 4, 4},
         {"Allpass taps", "Comb taps", "", "Character 1 control", "Character 2 control", "Character 3 control"},
         {0, 0, 0, 0, 0, 0},
         4},
        {panels::reverb2GuiSpec(),
         {2, 2, 3, 4, 4, 4},
         {"Allpass taps", "Comb taps", "", "Character 1 control", "Character 2 control", "Character 3 control"},
         {0, 0, 0, 0, 0, 0},
         4},
        {panels::fxVolumeGuiSpec(),
         {1, 1, 2, 3, 3, 3},
         {"Stereo, Lows, coloring", "Stereo, Highs, coloring", "", "Ambience coloring A", "Ambience coloring B",
          "Ambience coloring C"},
         {0x2000a, 0x2000a, 0, 0, 0, 0},
         3},
    };
    // A fresh engine for each case keeps modules from earlier cases out of the chain.
    for (const ReverbTweakCase& c : cases) {
        SCOPED_TRACE(c.spec.moduleName);
        TestEngine engine;
        auto* module = insertedReverb<LayoutModule>(engine, c.spec.moduleName);
        ASSERT_NE(module, nullptr);
        // The registrar holds a pointer to this same counter, so each recorded call notes the
        // column current at that call. registerTweakRows advances the counter: for fx_02 it goes
        // from 1 to 4.
        int column = 1;
        RecordingTweakRegistrar registrar(&column);
        panels::registerTweakRows(c.spec, module, registrar, &column);
        EXPECT_EQ(column, c.end);
        // ASSERT stops the indexing below when the number of calls differs from the number of
        // expected columns.
        ASSERT_EQ(registrar.calls.size(), c.columns.size());
        for (size_t k = 0; k < c.columns.size(); ++k) {
            EXPECT_EQ(registrar.calls[k].column, c.columns[k]) << k;
            EXPECT_EQ(registrar.calls[k].label, c.labels[k]) << k;
            // Options are compared only for addGenfilter calls; the options entries for other
            // calls are not read.
            if (registrar.calls[k].operation == "addGenfilter") {
                EXPECT_EQ(registrar.calls[k].options, c.options[k]);
            }
        }
    }
    // A separate engine for fx_volume's live objects. Its two network filters sit at 8 and 44, 36
    // apart.
    TestEngine engine;
    auto* volume = insertedReverb<fx_volume>(engine, "fx_volume");
    EXPECT_EQ(volume->liveObjects(8).filters, &volume->lowNetwork().colourFilter());
    EXPECT_EQ(volume->liveObjects(44).filters, &volume->highNetwork().colourFilter());
    // The ambience filters sit at 96, 132 and 168, so for k = 2 the offset is 96 + 72 = 168.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(volume->liveObjects(96 + 36 * k).filters, &volume->reverbColour(k));
}

}  // namespace
}  // namespace tmn::test
