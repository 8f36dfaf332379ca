#include <string>

#include <gtest/gtest.h>

#include <wx/xrc/xmlres.h>

#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/panels/tables/equaliser_rows.h"
#include "modules/effects/equaliser_bands.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/shown_module.h"

namespace tmn::test {
namespace {

using panels::EqualiserRole;

// eq8 or fx_01 alone in a main panel, with its controls by band and role.
class EqualiserPanelTest : public ::testing::Test {
protected:
    void show(const char* name) { shown = std::make_unique<ShownModule>(name); }
    void TearDown() override { shown.reset(); }

    wxWindow* control(int band, EqualiserRole role) {
        const char* resource = panels::detail::kEqualiserResources[band - 1][static_cast<int>(role)];
        return shown->tablePanel()->FindWindow(wxXmlResource::GetXRCID(resource));
    }
    qwxKnob* knob(int band, EqualiserRole role) { return dynamic_cast<qwxKnob*>(control(band, role)); }
    qwxPushButton* button(int band, EqualiserRole role) { return dynamic_cast<qwxPushButton*>(control(band, role)); }
    const EqualiserBandIds& ids(int band) { return kEqualiserBandIds[static_cast<size_t>(band - 1)]; }

    // A click on a band's switch, as the user's press posts it.
    void clickBand(int band, EqualiserRole role) {
        qwxPushButton* target = button(band, role);
        ASSERT_NE(target, nullptr);
        target->setState(!target->state(), true);
        pumpUntilIdle();
    }
    void clickModuleEnable(bool on) {
        shown->tablePanel()->enableButton()->setState(on, true);
        pumpUntilIdle();
    }
    // Whether the band's knobs and order button are enabled, each checked to agree; its on button is always enabled.
    void expectBandUsable(int band, bool usable) {
        SCOPED_TRACE("band " + std::to_string(band));
        for (EqualiserRole role : {EqualiserRole::Frequency, EqualiserRole::Q, EqualiserRole::Gain, EqualiserRole::Type,
                                   EqualiserRole::Order})
            EXPECT_EQ(control(band, role)->IsThisEnabled(), usable) << static_cast<int>(role);
        EXPECT_TRUE(control(band, EqualiserRole::Enable)->IsThisEnabled());
    }

    std::unique_ptr<ShownModule> shown;
};

// eq8's bands start off: every band is greyed but its on button. Switching band 1 on ungreys only band 1 at once; the
// greyed knobs of the other bands still show what later refreshes read.
TEST_F(EqualiserPanelTest, BandSwitchGreysAndUngreysOnlyItsBand) {
    show("eq8");
    for (int band = 1; band <= 8; ++band) expectBandUsable(band, false);
    clickBand(1, EqualiserRole::Enable);
    EXPECT_TRUE(shown->switchOf(ids(1).enable));
    expectBandUsable(1, true);
    for (int band = 2; band <= 8; ++band) expectBandUsable(band, false);
    shown->module->setParameter(ids(2).frequency, 3300.0f);
    shown->tablePanel()->refreshControls();
    EXPECT_FLOAT_EQ(knob(2, EqualiserRole::Frequency)->getValue(), 3300.0f) << "a greyed knob keeps showing";
    clickBand(1, EqualiserRole::Enable);
    EXPECT_FALSE(shown->switchOf(ids(1).enable));
    expectBandUsable(1, false);
}

// The Eight-Band EQ's face as it opens (every band off, its knobs greyed) and with every band on, as the screen shows
// it.
TEST_F(EqualiserPanelTest, EightBandFaceScreenshots) {
    show("eq8");
    EXPECT_TRUE(expectScreenshot("panels_effects_eq8_face_as_opened", *shown->panel()));
    for (int band = 1; band <= 8; ++band) clickBand(band, EqualiserRole::Enable);
    for (int band = 1; band <= 8; ++band) expectBandUsable(band, true);
    EXPECT_TRUE(expectScreenshot("panels_effects_eq8_face_bands_on", *shown->panel()));
}

// Bypass greys every band control but the on buttons; a band switched on meanwhile changes its switch but stays
// greyed; enabling again ungreys exactly the bands that are on.
TEST_F(EqualiserPanelTest, ModuleBypassGreysAllButTheBandSwitches) {
    show("eq8");
    clickBand(1, EqualiserRole::Enable);
    clickBand(3, EqualiserRole::Enable);
    clickModuleEnable(false);
    EXPECT_FALSE(shown->module->isEnabled());
    for (int band = 1; band <= 8; ++band) expectBandUsable(band, false);
    clickBand(2, EqualiserRole::Enable);
    EXPECT_TRUE(shown->switchOf(ids(2).enable));
    expectBandUsable(2, false);
    clickModuleEnable(true);
    for (int band = 1; band <= 8; ++band) expectBandUsable(band, band <= 3);
}

// A click of a band's order switch sends only its id and re-reads nothing; a click of an on switch re-reads every band.
TEST_F(EqualiserPanelTest, OrderChangesNothingElseAndEnableReReadsEveryBand) {
    show("eq8");
    const float shownBefore = knob(5, EqualiserRole::Gain)->getValue();
    shown->module->setParameter(ids(5).gain, 7.5f);
    const bool order = shown->switchOf(ids(1).secondOrder);
    clickBand(1, EqualiserRole::Order);
    EXPECT_EQ(shown->switchOf(ids(1).secondOrder), !order);
    EXPECT_EQ(shown->tablePanel()->lastParameterId(), ids(1).secondOrder);
    EXPECT_FLOAT_EQ(knob(5, EqualiserRole::Gain)->getValue(), shownBefore);
    clickBand(8, EqualiserRole::Enable);
    EXPECT_EQ(shown->tablePanel()->lastParameterId(), ids(8).enable);
    EXPECT_FLOAT_EQ(knob(5, EqualiserRole::Gain)->getValue(), 7.5f);
}

// A type knob sends its rounded type and names it in its tip; a type read back without a name shows "Error"; no type
// greys anything.
TEST_F(EqualiserPanelTest, TypeKnobNamesItsType) {
    show("fx_01");
    clickBand(2, EqualiserRole::Enable);
    struct TypeCase {
        double position;
        int sent;
        const char* tip;
    };
    const TypeCase cases[] = {{2.5, 2, "Low shelf"}, {2.6, 3, "High shelf"}, {4.0, 4, "Low pass"},
                              {5.0, 5, "High pass"}, {1.0, 1, "Equalizer"},  {7.0, 7, "Band pass"}};
    qwxKnob* type = knob(2, EqualiserRole::Type);
    ASSERT_NE(type, nullptr);
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.tip);
        type->setValue(c.position);
        type->fireChangeEvent();
        int stored = -1;
        shown->module->getIntParameter(ids(2).type, &stored);
        EXPECT_EQ(stored, c.sent);
        EXPECT_EQ(shown->tablePanel()->lastParameterId(), ids(2).type);
        EXPECT_EQ(type->tipText(), c.tip);
        expectBandUsable(2, true);
    }
    type->hideValueTip();
    for (int unnamed : {0, 8, -1}) {
        shown->module->setIntParameter(ids(2).type, unnamed);
        shown->tablePanel()->refreshControls();
        EXPECT_EQ(type->tipText(), "Error") << unnamed;
    }
}

}  // namespace
}  // namespace tmn::test
