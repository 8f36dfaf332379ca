#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/chain/module_registry_table.h"
#include "engine/chain/named_parameter_table.h"
#include "gui/panels/tables/panel_spec.h"
#include "gui/panels/tables/panel_tables.h"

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
    std::vector<int> knobIds;
    std::vector<int> switchIds;
    RectifierRule rectifier;
    Greying greying;
};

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

TEST(PanelTables, DefaultNamesFollowTheModuleName) {
    EXPECT_EQ(panels::defaultResourceName("pre_08"), "IDS_PRE_08_GUI");
    EXPECT_EQ(panels::defaultResourceName("ped_screamer"), "IDS_PED_SCREAMER_GUI");
    EXPECT_EQ(panels::defaultBackgroundName("pre_08"), "pre_08_background.jpg");
}

// Checks every table: a module of the registry, unique resource names, ids the mappable table names with the kind
// the binding needs, tweak rows with columns that never go back, top rows after the columns, an end column past
// the last one, and pictures with a file but no record.
TEST(PanelTables, EveryTableIsWellFormed) {
    std::set<std::string> modules;
    for (const PanelSpec* spec : panels::allPanelSpecs()) {
        SCOPED_TRACE(spec->moduleName);
        EXPECT_TRUE(modules.insert(spec->moduleName).second) << "one table per module";
        bool known = false;
        for (const ModuleRegistryRow& row : kModuleRegistryTable)
            known = known || spec->moduleName == std::string(row.name);
        EXPECT_TRUE(known);
        EXPECT_EQ(panels::findPanelSpec(spec->moduleName), spec);

        std::set<std::string> resources;
        for (const panels::ControlRow& row : spec->controls) {
            EXPECT_TRUE(resources.insert(row.resource).second) << row.resource;
            EXPECT_NE(std::string(row.resource), "IDS_ENABLE_MODULE");
            EXPECT_NE(std::string(row.resource), "IDS_TWEAK");
            if (row.binding == Binding::Value || row.binding == Binding::Integer) {
                const NamedParameterRow* named = findNamedParameter(row.parameterId);
                EXPECT_TRUE(row.hasRange || (named && named->kind != 4)) << row.resource;
            }
            if (row.binding == Binding::Switch) {
                const NamedParameterRow* named = findNamedParameter(row.parameterId);
                ASSERT_NE(named, nullptr) << row.resource;
                EXPECT_EQ(named->kind, 4) << row.resource;
                EXPECT_EQ(row.kind, ControlKind::Button) << row.resource;
            }
        }

        int column = 1;
        bool topSeen = false;
        for (const panels::TweakRow& row : spec->tweaks) {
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
            EXPECT_GE(row.column, column);
            column = row.column;
            if (row.kind == panels::TweakKind::Picture) {
                EXPECT_EQ(row.recordOffset, -1);
                EXPECT_NE(std::string(row.pictureFile), "");
            } else {
                EXPECT_GE(row.recordOffset, 0);
            }
        }
        EXPECT_GT(spec->endColumn, column);
    }
}

}  // namespace
}  // namespace tmn::test
