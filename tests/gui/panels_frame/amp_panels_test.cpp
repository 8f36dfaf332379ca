#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/xrc/xmlres.h>

#include "engine/module/module_core.h"
#include "gui/chain/main_panel.h"
#include "gui/controls/compose.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/shown_amp.h"
#include "tests/support/recording_tweak_registrar.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::ControlKind;
using panels::ControlRow;
using panels::PanelSpec;

const std::vector<const PanelSpec*>& ampPanelSpecs() {
    static const std::vector<const PanelSpec*> specs{&panels::amp01GuiSpec(), &panels::amp03GuiSpec(),
                                                     &panels::amp04GuiSpec(), &panels::amp05GuiSpec(),
                                                     &panels::amp06GuiSpec()};
    return specs;
}

// A value inside the knob's range that differs from the knob's.
float otherKnobValue(const qwxKnob& knob) {
    const float low = std::min(knob.valueModel().minimum(), knob.valueModel().maximum());
    const float high = std::max(knob.valueModel().minimum(), knob.valueModel().maximum());
    const float quarter = low + (high - low) * 0.25f;
    return knob.getValue() == quarter ? low + (high - low) * 0.75f : quarter;
}

// Each face: its table's class, every control found with the class its row needs, the rectifier meter gone where
// the table says, the panel as big as its background, the module's values shown, and the screenshot.
TEST(AmpPanels, EveryFaceBuildsFromItsTable) {
    for (const PanelSpec* spec : ampPanelSpecs()) {
        SCOPED_TRACE(spec->moduleName);
        ShownAmp shown(spec->moduleName);
        TablePanel* panel = shown.panel;
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(&panel->spec(), spec);
        EXPECT_TRUE(panel->isSetUp());
        EXPECT_EQ(panel->GetSize().x, 750);
        EXPECT_EQ(panel->FindWindow(wxXmlResource::GetXRCID("IDS_PROGRESS_RECTIFIER")), nullptr);
        ASSERT_NE(panel->enableButton(), nullptr);
        EXPECT_NE(panel->tweakButton(), nullptr);
        for (std::size_t k = 0; k < spec->controls.size(); ++k) {
            const ControlRow& row = spec->controls[k];
            wxWindow* field = panel->field(k);
            ASSERT_NE(field, nullptr) << row.resource;
            if (row.kind == ControlKind::Knob) {
                auto* knob = dynamic_cast<qwxKnob*>(field);
                ASSERT_NE(knob, nullptr) << row.resource;
                EXPECT_FLOAT_EQ(knob->getValue(), shown.floatOf(row.parameterId)) << row.resource;
            } else {
                auto* button = dynamic_cast<qwxPushButton*>(field);
                ASSERT_NE(button, nullptr) << row.resource;
                EXPECT_EQ(button->state(), shown.switchOf(row.parameterId)) << row.resource;
            }
        }
        pumpUntilIdle();
        EXPECT_TRUE(expectScreenshot(std::string("panels_frame_") + spec->moduleName, *panel));
    }
}

// Every knob and button, driven by its change event, sends exactly its id with the control's value; refreshing
// afterwards reads the module back without sending; no handler refreshes the panel.
TEST(AmpPanels, EveryControlSendsExactlyItsId) {
    for (const PanelSpec* spec : ampPanelSpecs()) {
        SCOPED_TRACE(spec->moduleName);
        ShownAmp shown(spec->moduleName);
        TablePanel* panel = shown.panel;
        qwxModuleCore* amp = shown.amp;
        ASSERT_NE(panel, nullptr);
        for (std::size_t k = 0; k < spec->controls.size(); ++k) {
            const ControlRow& row = spec->controls[k];
            SCOPED_TRACE(row.resource);
            if (auto* knob = dynamic_cast<qwxKnob*>(panel->field(k))) {
                const float wanted = otherKnobValue(*knob);
                knob->setValue(wanted);
                EXPECT_NE(shown.floatOf(row.parameterId), knob->getValue()) << "setValue sends nothing";
                knob->fireChangeEvent();
                EXPECT_EQ(panel->lastParameterId(), row.parameterId);
                EXPECT_FLOAT_EQ(shown.floatOf(row.parameterId), knob->getValue());
            } else if (auto* button = dynamic_cast<qwxPushButton*>(panel->field(k))) {
                const bool before = shown.switchOf(row.parameterId);
                button->setState(!before, false);
                EXPECT_EQ(shown.switchOf(row.parameterId), before) << "setState without a click sends nothing";
                button->fireChangeEvent();
                EXPECT_EQ(panel->lastParameterId(), row.parameterId);
                EXPECT_EQ(shown.switchOf(row.parameterId), !before);
                amp->setSwitchParameter(row.parameterId, before);
                EXPECT_EQ(button->state(), !before) << "no refresh after sending";
                panel->refreshControls();
                EXPECT_EQ(button->state(), before) << "the next refresh shows the stored state";
            }
        }
    }
}

// Bypass greys every child but the enable and tweak buttons; amp_06 then re-reads its knobs, the others do not.
TEST(AmpPanels, BypassGreysAndOnlyAmp06ReReads) {
    for (const PanelSpec* spec : ampPanelSpecs()) {
        SCOPED_TRACE(spec->moduleName);
        ShownAmp shown(spec->moduleName);
        TablePanel* panel = shown.panel;
        qwxModuleCore* amp = shown.amp;
        ASSERT_NE(panel, nullptr);
        auto* knob = dynamic_cast<qwxKnob*>(panel->field(0));
        ASSERT_NE(knob, nullptr);
        const float before = knob->getValue();
        const float changed = otherKnobValue(*knob);
        amp->setParameter(spec->controls[0].parameterId, changed);
        panel->enableButton()->setState(false, true);
        pumpUntilIdle();
        EXPECT_FALSE(amp->isEnabled());
        EXPECT_EQ(panel->lastParameterId(), qwxModulePanel::kEnableSwitchId);
        for (wxWindow* child : panel->GetChildren()) {
            const bool button = child == panel->enableButton() || child == panel->tweakButton();
            EXPECT_EQ(child->IsThisEnabled(), button) << child->GetName();
        }
        const bool reReads = spec->greying == panels::Greying::BaseThenRefresh;
        EXPECT_FLOAT_EQ(knob->getValue(), reReads ? changed : before);
        if (spec == &panels::amp01GuiSpec()) {
            pumpUntilIdle();
            EXPECT_TRUE(expectScreenshot("panels_frame_amp_01_bypassed", *panel));
        }
        panel->enableButton()->setState(true, true);
        pumpUntilIdle();
        EXPECT_TRUE(amp->isEnabled());
        for (wxWindow* child : panel->GetChildren()) EXPECT_TRUE(child->IsThisEnabled()) << child->GetName();
    }
}

// The tweak list of each face equals its table: column rows at their columns, top rows after the end column, the
// records of the module and live objects only where the table says live.
TEST(AmpPanels, TweakListsFollowTheirTables) {
    for (const PanelSpec* spec : ampPanelSpecs()) {
        SCOPED_TRACE(spec->moduleName);
        ShownAmp shown(spec->moduleName);
        TablePanel* panel = shown.panel;
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->hasTweakComponents());
        int column = 0;
        RecordingTweakRegistrar registrar(&column);
        EXPECT_TRUE(panel->registerTweakComponents(registrar, &column));
        ASSERT_EQ(registrar.calls.size(), spec->tweaks.size());
        std::size_t next = 0;
        for (bool top : {false, true}) {
            for (const panels::TweakRow& row : spec->tweaks) {
                if ((row.column == panels::kTopRow) != top) continue;
                const RecordingTweakRegistrar::Call& call = registrar.calls[next++];
                SCOPED_TRACE(row.label ? row.label : row.pictureFile);
                if (!top) {
                    EXPECT_EQ(call.column, row.column);
                    EXPECT_EQ(call.label, row.label ? row.label : "");
                } else {
                    EXPECT_EQ(call.column, -1);
                }
                if (row.kind == panels::TweakKind::Picture) {
                    EXPECT_EQ(call.operation, "addImage");
                    EXPECT_EQ(call.skinFileName, row.pictureFile);
                    continue;
                }
                EXPECT_NE(call.record, nullptr);
                if (row.kind == panels::TweakKind::Tube) {
                    EXPECT_EQ(call.operation, "addTube");
                    EXPECT_EQ(call.live != nullptr, row.live > 0);
                    EXPECT_EQ(call.liveCount, row.live);
                }
            }
        }
        EXPECT_EQ(column, spec->endColumn);
    }
}

// A drag on "IDS_GAIN1" of amp_01 raises id 106 by the knob's share of the drag and changes only the knob's pixels.
TEST(AmpPanels, DraggingAmp01GainChangesOnlyTheKnob) {
    ShownAmp shown("amp_01");
    TablePanel* panel = shown.panel;
    ASSERT_NE(panel, nullptr);
    auto* knob = dynamic_cast<qwxKnob*>(panel->FindWindow(wxXmlResource::GetXRCID("IDS_GAIN1")));
    ASSERT_NE(knob, nullptr);
    shown.amp->setParameter(106, 2.0f);
    panel->refreshControls();
    pumpUntilIdle();
    waitForPaint(*knob);
    const qwxBitmap before = composeFromBuffers(*panel);
    const wxPoint centre = knob->GetScreenPosition() + wxPoint(knob->GetSize().x / 2, knob->GetSize().y / 2);
    mouseMoveTo(centre);
    mouseDown();
    for (int step = 1; step <= 3; ++step) mouseMoveTo(centre + wxPoint(0, -10 * step));
    mouseUp();
    pumpUntilIdle();
    EXPECT_NEAR(shown.floatOf(106), 5.0f, 0.5f) << "30 pixels up raise a 0..10 knob by 3";
    EXPECT_EQ(panel->lastParameterId(), 106);
    const qwxBitmap after = composeFromBuffers(*panel);
    ASSERT_EQ(after.width(), before.width());
    ASSERT_EQ(after.height(), before.height());
    const wxRect knobRect(knob->GetPosition(), knob->GetSize());
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!(after.at(x, y) == before.at(x, y))) ++(knobRect.Contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(expectScreenshot("panels_frame_amp_01_dragged", *panel));
}

}  // namespace
}  // namespace tmn::test
