#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/chain/named_parameter_table.h"
#include "gui/panels/tables/panel_spec.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/tweak_rows.h"
#include "modules/amps/amp_05.h"
#include "modules/amps/amp_06.h"
#include "modules/amps/amp_10.h"
#include "modules/family/layout_module.h"
#include "modules/preamps/bright_pot_preamp.h"
#include "modules/preamps/pre_02.h"
#include "modules/preamps/pre_06.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/example_module/example_module.h"
#include "tests/support/recording_tweak_registrar.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::ControlKind;
using panels::Greying;
using panels::PanelSpec;
using panels::RectifierRule;

// What each amplifier-side face binds, in refresh order, how it greys and treats the rectifier meter, where its
// enable button stands and which switches re-read the panel after they send.
struct AmpFaceCase {
    const PanelSpec& spec;
    const char* module;
    std::vector<int> knobIds;
    std::vector<int> switchIds;
    RectifierRule rectifier;
    Greying greying;
    int enableButtonY = 8;
    std::vector<int> refreshingIds = {};
};

constexpr auto kNone = RectifierRule::NotLookedUp;
constexpr auto kDestroyed = RectifierRule::DestroyedWhenPresent;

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
        {panels::pre01GuiSpec(), "pre_01", {1, 2, 3, 0, 28}, {}, kNone, Greying::Base},
        {panels::pre02GuiSpec(), "pre_02", {1, 2, 3, 106, 107, 28}, {}, kNone, Greying::Base},
        {panels::pre03GuiSpec(), "pre_03", {1, 2, 3, 106, 107, 28, 166, 167}, {}, kNone, Greying::BaseThenRefresh},
        {panels::pre04GuiSpec(), "pre_04", {1, 3, 106, 28}, {19}, kNone, Greying::BaseThenRefresh},
        {panels::pre05GuiSpec(), "pre_05", {1, 2, 3, 106, 28}, {20}, kNone, Greying::BaseThenRefresh},
        {panels::pre06GuiSpec(), "pre_06", {1, 2, 3, 106, 107, 28}, {}, kNone, Greying::BaseThenRefresh},
        {panels::pre07GuiSpec(), "pre_07", {1, 2, 3, 106, 28}, {}, kNone, Greying::Base},
        {panels::pre08GuiSpec(), "pre_08", {1, 2, 3, 199, 106, 28}, {}, kNone, Greying::Base},
        {panels::power01GuiSpec(), "power_01", {23, 28}, {}, kNone, Greying::Base},
        {panels::power02GuiSpec(), "power_02", {23, 28}, {121}, kNone, Greying::Base},
        {panels::power03GuiSpec(), "power_03", {28, 23, 199}, {}, kDestroyed, Greying::BaseThenRefresh},
        {panels::power04GuiSpec(), "power_04", {28, 23}, {}, kDestroyed, Greying::BaseThenRefresh},
        {panels::power05GuiSpec(), "power_05", {199, 23, 28}, {}, kDestroyed, Greying::BaseThenRefresh},
        {panels::power06GuiSpec(), "power_06", {199, 28, 23}, {}, kDestroyed, Greying::Base},
        {panels::amp07GuiSpec(),
         "amp_07",
         {106, 1, 2, 3, 199, 28, 23},
         {180, 181, 182, 183, 198},
         kDestroyed,
         Greying::Base,
         68,
         {180, 181, 182, 183, 198}},
        {panels::amp08GuiSpec(),
         "amp_08",
         {106, 1, 2, 3, 28, 23},
         {4, 19, 20},
         kDestroyed,
         Greying::BaseThenRefresh,
         22,
         {4}},
        {panels::amp09GuiSpec(),
         "amp_09",
         {106, 107, 108, 28, 1, 3, 199, 167, 166},
         {},
         kDestroyed,
         Greying::BaseThenRefresh,
         60},
        {panels::amp10GuiSpec(),
         "amp_10",
         {106, 107, 23, 28, 1, 3, 2, 199},
         {},
         kDestroyed,
         Greying::BaseThenRefresh,
         60},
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
        EXPECT_EQ(spec.enableButtonY, face.enableButtonY);
        EXPECT_TRUE(spec.hasTweakComponents);
        EXPECT_EQ(spec.rectifier, face.rectifier);
        EXPECT_EQ(spec.greying, face.greying);
        std::vector<int> knobs;
        std::vector<int> switches;
        std::vector<int> refreshing;
        for (const panels::ControlRow& row : spec.controls) {
            if (row.refreshAfterSend) refreshing.push_back(row.parameterId);
            EXPECT_TRUE(row.lookedUp) << row.resource;
            if (row.kind == ControlKind::Knob && row.binding == Binding::Value) knobs.push_back(row.parameterId);
            if (row.kind == ControlKind::Button && row.binding == Binding::Switch) switches.push_back(row.parameterId);
        }
        EXPECT_EQ(knobs, face.knobIds);
        EXPECT_EQ(switches, face.switchIds);
        EXPECT_EQ(refreshing, face.refreshingIds);
        EXPECT_EQ(knobs.size() + switches.size(), spec.controls.size());
    }
}

TEST(PanelTables, DefaultNamesFollowTheModuleName) {
    EXPECT_EQ(panels::defaultResourceName("pre_08"), "IDS_PRE_08_GUI");
    EXPECT_EQ(panels::defaultResourceName("ped_screamer"), "IDS_PED_SCREAMER_GUI");
    EXPECT_EQ(panels::defaultBackgroundName("pre_08"), "pre_08_background.jpg");
}

// The faces the catalogue names are the tables: one per row with a face, none for a row without, in registry order.
TEST(PanelTables, TheCataloguesFacesAreTheTables) {
    std::vector<const PanelSpec*> faces;
    for (const ModuleCatalogueRow& row : moduleCatalogue()) {
        const PanelSpec* spec = panels::findPanelSpec(row.name);
        EXPECT_EQ(spec != nullptr, row.hasFace) << row.name;
        if (spec) faces.push_back(spec);
    }
    const std::span<const PanelSpec* const> tables = panels::allPanelSpecs();
    EXPECT_EQ(std::vector<const PanelSpec*>(tables.begin(), tables.end()), faces);
}

// Whether the catalogue's module answers the switch id (an id that no mappable row names, such as power_02's Clean).
bool answersSwitch(const char* moduleName, int id) {
    const ModuleCreator create = moduleCreatorFor(moduleName);
    if (!create) return false;
    TestEngine engine;
    std::unique_ptr<qwxModuleCore> module(create(&engine));
    bool on = false;
    return module->getSwitchParameter(id, &on);
}

// A table: unique resource names, ids the mappable table names with the kind the binding needs (a switch may also
// use an id no row names, when its module answers it), tweak rows with columns that never go back, top rows after
// the columns, an end column past the last one (none without the tweak button), and pictures with a file but no
// record.
void expectWellFormedTable(const PanelSpec& spec) {
    std::set<std::string> resources;
    for (const panels::ControlRow& row : spec.controls) {
        EXPECT_TRUE(resources.insert(row.resource).second) << row.resource;
        EXPECT_NE(std::string(row.resource), "IDS_ENABLE_MODULE");
        EXPECT_NE(std::string(row.resource), "IDS_TWEAK");
        if (row.binding == Binding::Value || row.binding == Binding::Integer) {
            const NamedParameterRow* named = findNamedParameter(row.parameterId);
            EXPECT_TRUE(row.hasRange || (named && named->kind != 4)) << row.resource;
        }
        if (row.binding == Binding::Switch) {
            const NamedParameterRow* named = findNamedParameter(row.parameterId);
            if (named)
                EXPECT_EQ(named->kind, 4) << row.resource;
            else
                EXPECT_TRUE(answersSwitch(spec.moduleName, row.parameterId)) << row.resource;
            EXPECT_EQ(row.kind, ControlKind::Button) << row.resource;
        }
    }

    int column = 1;
    bool topSeen = false;
    for (const panels::TweakRow& row : spec.tweaks) {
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
    if (!spec.hasTweakComponents) {
        EXPECT_TRUE(spec.tweaks.empty()) << "no tweak button, no tweak rows";
    } else if (!spec.tweaks.empty()) {
        EXPECT_GE(spec.endColumn, column);
    }
}

TEST(PanelTables, EveryTableIsWellFormed) {
    for (const PanelSpec* spec : panels::allPanelSpecs()) {
        SCOPED_TRACE(spec->moduleName);
        expectWellFormedTable(*spec);
    }
    SCOPED_TRACE("the guide's example");
    expectWellFormedTable(panels::fxWidthGuiSpec());
}

// The tweak rows through the real modules: each row's record at its offset, live objects of the row's kind exactly
// where the table says live, the top rows after the end column, and the counter at the end column (left alone by a
// table without rows or end column).
TEST(PanelTables, TweakRowsResolveThroughTheRealModules) {
    for (const PanelSpec* spec : panels::allPanelSpecs()) {
        SCOPED_TRACE(spec->moduleName);
        TestEngine engine;
        qwxModuleCore* created = moduleCreatorFor(spec->moduleName)(&engine);
        ASSERT_NE(created, nullptr);
        engine.insertModule(created);
        auto* module = dynamic_cast<LayoutModule*>(created);
        ASSERT_TRUE(module || spec->tweaks.empty()) << "records come from a module's layout";
        int column = 0;
        RecordingTweakRegistrar registrar(&column);
        panels::registerTweakRows(*spec, created, registrar, &column);
        EXPECT_EQ(column, spec->endColumn);
        ASSERT_EQ(registrar.calls.size(), spec->tweaks.size()) << "every record exists";
        std::size_t next = 0;
        for (bool top : {false, true}) {
            for (const panels::TweakRow& row : spec->tweaks) {
                if ((row.column == panels::kTopRow) != top) continue;
                const RecordingTweakRegistrar::Call& call = registrar.calls[next++];
                SCOPED_TRACE(row.label ? row.label : row.pictureFile);
                EXPECT_EQ(call.column, top ? -1 : row.column);
                const LiveObjects live = module->liveObjects(row.recordOffset);
                switch (row.kind) {
                case panels::TweakKind::Picture:
                    EXPECT_EQ(call.operation, "addImage");
                    EXPECT_EQ(call.skinFileName, row.pictureFile);
                    break;
                case panels::TweakKind::Tube:
                    EXPECT_EQ(call.operation, "addTube");
                    EXPECT_EQ(call.record, module->record<TubeParameters>(row.recordOffset));
                    EXPECT_EQ(call.live, row.live ? static_cast<const void*>(live.tubes) : nullptr);
                    EXPECT_EQ(call.liveCount, row.live ? live.tubeCount : 0);
                    EXPECT_TRUE(!row.live || call.liveCount >= 1);
                    break;
                case panels::TweakKind::Filter:
                    EXPECT_EQ(call.operation, "addGenfilter");
                    EXPECT_EQ(call.record, module->record<GenfilterSettings>(row.recordOffset));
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
                    EXPECT_EQ(call.record, module->record<float>(row.recordOffset));
                    EXPECT_NE(call.live, nullptr);
                    EXPECT_EQ(call.live, static_cast<const void*>(live.levelGain));
                    EXPECT_EQ(call.liveExtra, static_cast<const void*>(live.levelInverse));
                    break;
                }
            }
        }
    }
}

// The orders and absences the faces keep: amp_05's positive half above its negative half though its record lies
// later, amp_06's channel I above channel II, amp_01's two blank pictures and labelled arrow, and a feedback loop
// only where the circuit closes one.
TEST(PanelTables, AmpTweakListsKeepTheirOrders) {
    const auto labels = [](const PanelSpec& spec) {
        std::vector<std::string> all;
        for (const panels::TweakRow& row : spec.tweaks) all.push_back(row.label ? row.label : "");
        return all;
    };
    const auto offsetOf = [](const PanelSpec& spec, const std::string& label) {
        for (const panels::TweakRow& row : spec.tweaks)
            if (row.label && label == row.label) return row.recordOffset;
        return -1;
    };
    const std::vector<std::string> amp05 = labels(panels::amp05GuiSpec());
    EXPECT_EQ(amp05[7], "LTP (Positive input)");
    EXPECT_EQ(amp05[8], "LTP (Negative input)");
    EXPECT_EQ(offsetOf(panels::amp05GuiSpec(), "LTP (Positive input)"), offsetof(Amp05PresetData, positiveInput));
    EXPECT_EQ(offsetOf(panels::amp05GuiSpec(), "LTP (Negative input)"), offsetof(Amp05PresetData, negativeInput));
    const std::vector<std::string> amp06 = labels(panels::amp06GuiSpec());
    EXPECT_EQ(amp06[0], "Input stage (Channel I)");
    EXPECT_EQ(amp06[1], "Input stage (Channel II)");
    EXPECT_EQ(offsetOf(panels::amp06GuiSpec(), "Input stage (Channel I)"), offsetof(Amp06PresetData, channelIInput));
    const PanelSpec& amp01 = panels::amp01GuiSpec();
    for (int k : {0, 1}) {
        EXPECT_EQ(amp01.tweaks[k].label, nullptr);
        EXPECT_STREQ(amp01.tweaks[k].pictureFile, "tweak_nothing.png");
    }
    EXPECT_STREQ(amp01.tweaks[3].label, "Clean");
    EXPECT_STREQ(amp01.tweaks[3].pictureFile, "tweak_arrow_right.png");
    EXPECT_STREQ(amp01.tweaks[4].label, "Diode clipping circuit");
    for (const AmpFaceCase& face : ampFaceCases()) {
        bool feedback = false;
        for (const panels::TweakRow& row : face.spec.tweaks)
            feedback = feedback || row.kind == panels::TweakKind::FeedbackLoop;
        const std::set<std::string> closed = {"amp_03",   "amp_06",   "amp_07",   "amp_08",  "amp_10",
                                              "power_03", "power_04", "power_05", "power_06"};
        EXPECT_EQ(feedback, closed.count(face.module) == 1) << face.module;
    }
}

// The level rows of pre_06 and amp_10 reach the gains the audio thread runs with: the headroom row the gain after
// the clipper and its inverse before it, the feedback row the fed-back gain alone.
TEST(PanelTables, LevelRowsReachTheClipperLevels) {
    struct LevelCase {
        const PanelSpec& spec;
        ClipperLevels (*levelsOf)(LayoutModule&);
    };
    const LevelCase cases[] = {
        {panels::pre06GuiSpec(), [](LayoutModule& m) { return static_cast<pre_06&>(m).clipperLevels(); }},
        {panels::amp10GuiSpec(), [](LayoutModule& m) { return static_cast<amp_10&>(m).clipperLevels(); }},
    };
    for (const LevelCase& level : cases) {
        SCOPED_TRACE(level.spec.moduleName);
        TestEngine engine;
        auto* module = dynamic_cast<LayoutModule*>(moduleCreatorFor(level.spec.moduleName)(&engine));
        ASSERT_NE(module, nullptr);
        engine.insertModule(module);
        int column = 0;
        RecordingTweakRegistrar registrar(&column);
        panels::registerTweakRows(level.spec, module, registrar, &column);
        std::vector<RecordingTweakRegistrar::Call> levels;
        for (const RecordingTweakRegistrar::Call& call : registrar.calls)
            if (call.operation == "addLevel") levels.push_back(call);
        ASSERT_EQ(levels.size(), 2u);
        EXPECT_EQ(levels[0].label, "Clipping diode headroom. Greater value = less clipping.");
        EXPECT_EQ(levels[1].label, "Diode negative feedback.");
        ASSERT_NE(levels[0].live, nullptr);
        ASSERT_NE(levels[0].liveExtra, nullptr);
        ASSERT_NE(levels[1].live, nullptr);
        EXPECT_EQ(levels[1].liveExtra, nullptr) << "no inverse for the feedback";
        const auto gain = [](const RecordingTweakRegistrar::Call& call, bool inverse) {
            return static_cast<std::atomic<float>*>(const_cast<void*>(inverse ? call.liveExtra : call.live));
        };
        gain(levels[0], false)->store(2.0f);
        gain(levels[0], true)->store(0.5f);
        gain(levels[1], false)->store(0.25f);
        const ClipperLevels live = level.levelsOf(*module);
        EXPECT_EQ(live.gain, 2.0f);
        EXPECT_EQ(live.inverse, 0.5f);
        EXPECT_EQ(live.feedback, 0.25f);
    }
}

// The shapes the preamp and power-amp faces keep: pre_02 never offers its spare filter and stacks two components
// in each of its columns 3 to 6; pre_03 stacks its input stages; pre_04 ends with an arrow and pre_05 with its
// second triode; amp_09 has the largest list, aligned with blank pictures.
TEST(PanelTables, PreampAndPowerAmpTweakListsKeepTheirShapes) {
    const PanelSpec& pre02 = panels::pre02GuiSpec();
    std::vector<int> perColumn(static_cast<size_t>(pre02.endColumn), 0);
    for (const panels::TweakRow& row : pre02.tweaks) {
        EXPECT_NE(row.recordOffset, static_cast<int>(offsetof(Pre02PresetData, spareFilter)));
        ++perColumn[static_cast<size_t>(row.column)];
    }
    EXPECT_EQ(pre02.endColumn, 10) << "nine columns";
    for (int column = 3; column <= 6; ++column) EXPECT_EQ(perColumn[static_cast<size_t>(column)], 2) << column;
    const PanelSpec& pre03 = panels::pre03GuiSpec();
    EXPECT_EQ(pre03.tweaks[0].column, 1);
    EXPECT_EQ(pre03.tweaks[1].column, 1);
    EXPECT_EQ(pre03.tweaks[2].column, 2);
    EXPECT_EQ(panels::pre04GuiSpec().tweaks.back().kind, panels::TweakKind::Picture);
    EXPECT_STREQ(panels::pre04GuiSpec().tweaks.back().pictureFile, "tweak_arrow_right.png");
    EXPECT_EQ(panels::pre05GuiSpec().tweaks.back().kind, panels::TweakKind::Tube);
    EXPECT_EQ(panels::pre05GuiSpec().tweaks.back().recordOffset,
              static_cast<int>(offsetof(BrightPotPreampData, stage2)));
    size_t largest = 0;
    const PanelSpec* widest = nullptr;
    for (const AmpFaceCase& face : ampFaceCases())
        if (face.spec.tweaks.size() > largest) {
            largest = face.spec.tweaks.size();
            widest = &face.spec;
        }
    EXPECT_EQ(widest, &panels::amp09GuiSpec());
    EXPECT_EQ(largest, 19u);
}

}  // namespace
}  // namespace tmn::test
