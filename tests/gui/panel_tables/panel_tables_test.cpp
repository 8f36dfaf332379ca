/*
 * Checks the static panel tables. The five amplifier faces must bind their knob and switch ids in
 * refresh order, default names must derive from module names, and every table must agree with the
 * module registry and the named parameter table. Tweak rows must also resolve through real modules
 * into registrar calls in table order. ampFaceCases holds the expectations that three of the tests
 * share.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/chain/module_registry_table.h"
#include "engine/chain/named_parameter_table.h"
#include "gui/panels/tables/panel_spec.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/tweak_rows.h"
#include "modules/family/layout_module.h"
#include "modules/product/module_creators.h"
#include "tests/support/recording_tweak_registrar.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::ControlKind;
using panels::Greying;
using panels::PanelSpec;
using panels::RectifierRule;

// What each amplifier face binds, in refresh order, and how it greys and treats the rectifier meter.
struct AmpFaceCase {
    const PanelSpec& spec;
    const char* module;
    // Parameter ids of the value-bound knobs, in the table's row order.
    std::vector<int> knobIds;
    // Parameter ids of the switch-bound buttons, in row order.
    std::vector<int> switchIds;
    RectifierRule rectifier;
    Greying greying;
};

// Of these five faces, only amp_01 never looks the rectifier meter up, and only amp_06 re-reads
// after greying.
std::vector<AmpFaceCase> ampFaceCases() {
    return {
        {panels::amp01GuiSpec(),
         "amp_01",
         {106, 107, 108, 1, 2, 3, 28, 23, 122, 123, 124},
         {},
         RectifierRule::NotLookedUp,
         Greying::Base},
        {panels::amp03GuiSpec(),
         "amp_03",
         {106, 1, 2, 3, 199, 28, 23},
         {4},
         RectifierRule::DestroyedWhenPresent,
         Greying::Base},
        {panels::amp04GuiSpec(),
         "amp_04",
         {106, 1, 2, 3, 28, 23},
         {4},
         RectifierRule::DestroyedWhenPresent,
         Greying::Base},
        {panels::amp05GuiSpec(),
         "amp_05",
         {106, 1, 2, 3, 28, 23},
         {},
         RectifierRule::DestroyedWhenPresent,
         Greying::Base},
        {panels::amp06GuiSpec(),
         "amp_06",
         {106, 107, 1, 2, 3, 28, 23, 166, 167, 199},
         {},
         RectifierRule::DestroyedWhenPresent,
         Greying::BaseThenRefresh},
    };
}

// Each face's names derive from its module name and its enable button sits at y 8. Every row is
// looked up, sends without a refresh, and is either a value knob or a switch button, which the
// size check at the end confirms.
TEST(PanelTables, AmpFacesBindTheirIdsInOrder) {
    for (const AmpFaceCase& face : ampFaceCases()) {
        SCOPED_TRACE(face.module);
        const PanelSpec& spec = face.spec;
        EXPECT_STREQ(spec.moduleName, face.module);
        EXPECT_EQ(std::string(spec.className), std::string(face.module) + "_gui");
        EXPECT_EQ(spec.resource, panels::defaultResourceName(face.module));
        EXPECT_EQ(spec.background, std::string(face.module) + "_background.jpg");
        EXPECT_EQ(spec.enableButtonY, 8);
        EXPECT_TRUE(spec.hasTweakComponents);
        EXPECT_EQ(spec.rectifier, face.rectifier);
        EXPECT_EQ(spec.greying, face.greying);
        std::vector<int> knobs;
        std::vector<int> switches;
        for (const panels::ControlRow& row : spec.controls) {
            EXPECT_FALSE(row.refreshAfterSend) << row.resource;
            EXPECT_TRUE(row.lookedUp) << row.resource;
            if (row.kind == ControlKind::Knob && row.binding == Binding::Value) knobs.push_back(row.parameterId);
            if (row.kind == ControlKind::Button && row.binding == Binding::Switch) switches.push_back(row.parameterId);
        }
        EXPECT_EQ(knobs, face.knobIds);
        EXPECT_EQ(switches, face.switchIds);
        EXPECT_EQ(knobs.size() + switches.size(), spec.controls.size());
    }
}

// Resource names are IDS_, then the module name in capitals, then _GUI; background names add
// _background.jpg to the module name.
TEST(PanelTables, DefaultNamesFollowTheModuleName) {
    EXPECT_EQ(panels::defaultResourceName("pre_08"), "IDS_PRE_08_GUI");
    EXPECT_EQ(panels::defaultResourceName("ped_screamer"), "IDS_PED_SCREAMER_GUI");
    EXPECT_EQ(panels::defaultBackgroundName("pre_08"), "pre_08_background.jpg");
}

// Checks every table: a module of the registry, unique resource names, ids the mappable table names with the kind
// the binding needs, tweak rows with columns that never go back, top rows after the columns, an end column past
// the last one (the first column without rows), and pictures with a file but no record.
TEST(PanelTables, EveryTableIsWellFormed) {
    // Collects module names, so a second table for the same module fails the insert.
    std::set<std::string> modules;
    for (const PanelSpec* spec : panels::allPanelSpecs()) {
        SCOPED_TRACE(spec->moduleName);
        EXPECT_TRUE(modules.insert(spec->moduleName).second) << "one table per module";
        bool known = false;
        for (const ModuleRegistryRow& row : kModuleRegistryTable)
            known = known || spec->moduleName == std::string(row.name);
        EXPECT_TRUE(known);
        // Looking the table up by name must return this very table.
        EXPECT_EQ(panels::findPanelSpec(spec->moduleName), spec);

        std::set<std::string> resources;
        for (const panels::ControlRow& row : spec->controls) {
            EXPECT_TRUE(resources.insert(row.resource).second) << row.resource;
            // The enable and tweak buttons never appear as rows.
            EXPECT_NE(std::string(row.resource), "IDS_ENABLE_MODULE");
            EXPECT_NE(std::string(row.resource), "IDS_TWEAK");
            // A value or integer row either carries its own range or names a parameter whose kind
            // is not 4. Switch rows, below, need kind 4 when they name a parameter, and must be
            // buttons.
            if (row.binding == Binding::Value || row.binding == Binding::Integer) {
                const NamedParameterRow* named = findNamedParameter(row.parameterId);
                EXPECT_TRUE(row.hasRange || (named && named->kind != 4)) << row.resource;
            }
            if (row.binding == Binding::Switch) {
                const NamedParameterRow* named = findNamedParameter(row.parameterId);
                if (named) {
                    EXPECT_EQ(named->kind, 4) << row.resource;
                }
                EXPECT_EQ(row.kind, ControlKind::Button) << row.resource;
            }
        }

        // The column counter starts at 1, which is the value endColumn keeps when a table has no
        // tweak rows.
        int column = 1;
        bool topSeen = false;
        for (const panels::TweakRow& row : spec->tweaks) {
            // A row belongs to the top exactly when it is a power supply, output transformer or
            // feedback loop.
            const bool top = row.column == panels::kTopRow;
            const bool topKind = row.kind == panels::TweakKind::PowerSupply ||
                                 row.kind == panels::TweakKind::OutputTransformer ||
                                 row.kind == panels::TweakKind::FeedbackLoop;
            EXPECT_EQ(top, topKind) << (row.label ? row.label : "");
            if (top) {
                topSeen = true;
                continue;
            }
            EXPECT_FALSE(topSeen) << "top rows come last";
            // Columns may repeat but never decrease, so rows sharing a column stay together.
            EXPECT_GE(row.column, column);
            column = row.column;
            // Pictures have no record, marked by offset -1, and need a file; every other row
            // points into the record.
            if (row.kind == panels::TweakKind::Picture) {
                EXPECT_EQ(row.recordOffset, -1);
                EXPECT_NE(std::string(row.pictureFile), "");
            } else {
                EXPECT_GE(row.recordOffset, 0);
            }
        }
        // The end column lies past the last column seen, and top rows do not move that column.
        if (spec->tweaks.empty())
            EXPECT_EQ(spec->endColumn, 1) << "no rows leave the counter where it starts";
        else
            EXPECT_GT(spec->endColumn, column);
    }
}

// The tweak rows through the real modules: each row's record at its offset, live objects of the row's kind exactly
// where the table says live, and the top rows after the end column.
TEST(PanelTables, TweakRowsResolveThroughTheRealModules) {
    for (const AmpFaceCase& face : ampFaceCases()) {
        SCOPED_TRACE(face.module);
        TestEngine engine;
        // Each face's module comes from its registered creator and must be a LayoutModule, whose
        // records and live objects the rows reach by offset.
        auto* module = dynamic_cast<LayoutModule*>(moduleCreatorFor(face.module)(&engine));
        ASSERT_NE(module, nullptr);
        engine.insertModule(module);
        // The registrar holds a pointer to the same counter, so each recorded call carries the
        // column current when it was made. registerTweakRows must leave the counter at the table's
        // endColumn.
        int column = 0;
        RecordingTweakRegistrar registrar(&column);
        panels::registerTweakRows(face.spec, module, registrar, &column);
        EXPECT_EQ(column, face.spec.endColumn);
        ASSERT_EQ(registrar.calls.size(), face.spec.tweaks.size()) << "every record exists";
        std::size_t next = 0;
        // Calls must come in two passes: first the column rows in table order, then the top rows,
        // which are recorded with column -1.
        for (bool top : {false, true}) {
            for (const panels::TweakRow& row : face.spec.tweaks) {
                if ((row.column == panels::kTopRow) != top) continue;
                const RecordingTweakRegistrar::Call& call = registrar.calls[next++];
                SCOPED_TRACE(row.label ? row.label : row.pictureFile);
                EXPECT_EQ(call.column, top ? -1 : row.column);
                // Live objects are fetched for every row, pictures included, but checked only for
                // tubes, filters and levels.
                const LiveObjects live = module->liveObjects(row.recordOffset);
                switch (row.kind) {
                case panels::TweakKind::Picture:
                    EXPECT_EQ(call.operation, "addImage");
                    EXPECT_EQ(call.skinFileName, row.pictureFile);
                    break;
                case panels::TweakKind::Tube:
                    EXPECT_EQ(call.operation, "addTube");
                    EXPECT_EQ(call.record, module->record<TubeParameters>(row.recordOffset));
                    // A tube passes its live tubes and their count, at least one, only when the
                    // row is marked live; otherwise it passes null and 0.
                    EXPECT_EQ(call.live, row.live ? static_cast<const void*>(live.tubes) : nullptr);
                    EXPECT_EQ(call.liveCount, row.live ? live.tubeCount : 0);
                    EXPECT_TRUE(!row.live || call.liveCount >= 1);
                    break;
                case panels::TweakKind::Filter:
                    EXPECT_EQ(call.operation, "addGenfilter");
                    EXPECT_EQ(call.record, module->record<GenfilterSettings>(row.recordOffset));
                    // Filters always pass their live filters and the row's options.
                    EXPECT_EQ(call.live, static_cast<const void*>(live.filters));
                    EXPECT_GE(call.liveCount, 1);
                    EXPECT_EQ(call.options, row.options);
                    break;
                case panels::TweakKind::Tonestack:
                    EXPECT_EQ(call.operation, "addTonestack");
                    EXPECT_EQ(call.record, module->record<TonestackSettings>(row.recordOffset));
                    break;
                case panels::TweakKind::PowerSupply:
                    EXPECT_EQ(call.operation, "addPowerSupply");
                    EXPECT_EQ(call.record, module->record<PowerSupplySettings>(row.recordOffset));
                    break;
                case panels::TweakKind::OutputTransformer:
                    EXPECT_EQ(call.operation, "addOutputTransformer");
                    EXPECT_EQ(call.record, module->record<TransformerSettings>(row.recordOffset));
                    break;
                case panels::TweakKind::FeedbackLoop:
                    EXPECT_EQ(call.operation, "addFeedbackLoop");
                    EXPECT_EQ(call.record, module->record<float>(row.recordOffset));
                    break;
                case panels::TweakKind::Level:
                    EXPECT_EQ(call.operation, "addLevel");
                    EXPECT_NE(call.live, nullptr);
                    break;
                }
            }
        }
    }
}

// The orders and absences the faces keep: amp_05's positive half above its negative half though its record lies
// later, amp_06's channel I above channel II, amp_01's two blank pictures and labelled arrow, and a feedback loop
// only on amp_03 and amp_06.
TEST(PanelTables, AmpTweakListsKeepTheirOrders) {
    // Unlabelled rows show as empty strings, so indices stay aligned with the table.
    const auto labels = [](const PanelSpec& spec) {
        std::vector<std::string> all;
        for (const panels::TweakRow& row : spec.tweaks) all.push_back(row.label ? row.label : "");
        return all;
    };
    // Returns the record offset of the first row with the label, or -1 when no row has it.
    const auto offsetOf = [](const PanelSpec& spec, const std::string& label) {
        for (const panels::TweakRow& row : spec.tweaks)
            if (row.label && label == row.label) return row.recordOffset;
        return -1;
    };
    const std::vector<std::string> amp05 = labels(panels::amp05GuiSpec());
    // The positive input is row 7 even though its record at 1056 lies after the negative input's
    // at 876.
    EXPECT_EQ(amp05[7], "LTP (Positive input)");
    EXPECT_EQ(amp05[8], "LTP (Negative input)");
    EXPECT_EQ(offsetOf(panels::amp05GuiSpec(), "LTP (Positive input)"), 1056);
    EXPECT_EQ(offsetOf(panels::amp05GuiSpec(), "LTP (Negative input)"), 876);
    const std::vector<std::string> amp06 = labels(panels::amp06GuiSpec());
    EXPECT_EQ(amp06[0], "Input stage (Channel I)");
    EXPECT_EQ(amp06[1], "Input stage (Channel II)");
    EXPECT_EQ(offsetOf(panels::amp06GuiSpec(), "Input stage (Channel I)"), 188);
    const PanelSpec& amp01 = panels::amp01GuiSpec();
    // amp_01 opens with two unlabelled rows showing tweak_nothing.png.
    for (int k : {0, 1}) {
        EXPECT_EQ(amp01.tweaks[k].label, nullptr);
        EXPECT_STREQ(amp01.tweaks[k].pictureFile, "tweak_nothing.png");
    }
    EXPECT_STREQ(amp01.tweaks[3].label, "Clean");
    EXPECT_STREQ(amp01.tweaks[3].pictureFile, "tweak_arrow_right.png");
    EXPECT_STREQ(amp01.tweaks[4].label, "Diode clipping circuit");
    // Of the five faces, only amp_03 and amp_06 have a feedback loop row.
    for (const AmpFaceCase& face : ampFaceCases()) {
        bool feedback = false;
        for (const panels::TweakRow& row : face.spec.tweaks)
            feedback = feedback || row.kind == panels::TweakKind::FeedbackLoop;
        const std::string name = face.module;
        EXPECT_EQ(feedback, name == "amp_03" || name == "amp_06") << name;
    }
}

}  // namespace
}  // namespace tmn::test
