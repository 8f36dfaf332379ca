/*
 * Plays generated sines into the single-note tuner through the instrument fixture and drives the
 * panel's display tick by hand, with the timer stopped, so that every tick is counted. The tests
 * check the note name, the needle's cents, the strobe's direction, which pixels change, the idle
 * tick interval, name lookup for injected note indices, and a face whose scale has no picture. The
 * last test swaps the factory's creator for utl_tuner and loads an extra XRC document, then
 * restores both so that later tests build the normal panel.
 */
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "engine/bridge/panel_factory.h"
#include "gui/controls/compose.h"
#include "gui/models/tuner_display.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/utl_tuner_gui.h"
#include "modules/tools/utl_tuner.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/panels_instruments/instrument_fixture.h"

namespace tmn::test {
namespace {

using TunerShown = InstrumentShown<utl_tuner_gui>;

// The needle closes a quarter of the gap per tick, so after 40 ticks 0.75^40, about 1e-5, of the
// starting gap remains; that is far inside the 1-cent tolerance.
constexpr int kTunerSettleTicks = 40;

// Cents are hundredths of a semitone, so 1200 make an octave; for example, 440 Hz at -25 cents
// gives 440 x 2^(-25/1200), about 433.7 Hz.
double detuned(double frequency, double cents) { return frequency * std::pow(2.0, cents / 1200.0); }

// Three seconds of a sine at half scale.
std::vector<float> threeSeconds(double frequency, float rate) {
    // 3 x rate samples, e.g. 132300 at 44.1 kHz, is enough audio for the 40 settle ticks to read a
    // steady pitch.
    return sine(static_cast<float>(frequency), rate, static_cast<int>(3 * rate), 0.5f);
}

// One display tick with the timer stopped afterwards; answers the timer's interval.
TimerAfterTick tunerTick(utl_tuner_gui& panel) {
    panel.onDisplayTick();
    return stopAfterTick(panel.displayTimer());
}

// The phase step of a tick, wrapped into (-30, 30].
float strobeStep(float before, float after) {
    // The strobe phase wraps by 60, so a raw difference across a wrap is off by 60. For example,
    // with before -2 and after -52 (a +10 step that wrapped), the raw -50 becomes +10.
    float step = after - before;
    while (step > 30.0f) step -= 60.0f;
    while (step <= -30.0f) step += 60.0f;
    return step;
}

// A sine in tune, 25 cents flat and 15 cents sharp at 82.41, 110 and 440 Hz, at 44.1 and 48 kHz: after 3 s the panel
// names the note, the needle settles on the detuning within the module's cent, and the strobe moves right when sharp
// and left when flat.
TEST(TunerPanel, ShowsNoteAndCentsOfGeneratedTones) {
    // A null name means the expected text is looked up in the module's own table rather than
    // written out here.
    const struct {
        double frequency;
        int note;
        const char* name;
    } notes[] = {{82.4069, 19, nullptr}, {110.0, 24, "A 2"}, {440.0, 48, "A 4"}};
    for (float rate : {44100.0f, 48000.0f}) {
        TunerShown tuner("utl_tuner", rate);
        ASSERT_NE(tuner.panel, nullptr);
        auto& module = dynamic_cast<utl_tuner&>(tuner.module());
        // With the timer stopped, only the manual tunerTick calls advance the display.
        tuner.panel->displayTimer().Stop();
        for (const auto& note : notes)
            for (double cents : {0.0, -25.0, 15.0}) {
                SCOPED_TRACE(::testing::Message() << rate << " Hz, " << note.frequency << " Hz, " << cents << " cents");
                // Each tone is played into a module that was unprepared and prepared again just
                // before.
                module.unprepare();
                module.prepare();
                tuner.play(threeSeconds(detuned(note.frequency, cents), rate));
                float phase = 0.0f;
                float step = 0.0f;
                // Only the last tick's step survives the loop, so the check below sees the
                // strobe's speed once the reading has settled.
                for (int tick = 0; tick < kTunerSettleTicks; ++tick) {
                    phase = tuner.panel->strobePhase();
                    EXPECT_EQ(tunerTick(*tuner.panel).interval, utl_tuner_gui::kTickMs);
                    step = strobeStep(phase, tuner.panel->strobePhase());
                }
                EXPECT_EQ(tuner.shown.intOf(utl_tuner::kNoteId), note.note);
                const std::string expected = note.name ? note.name : module.noteName(note.note);
                EXPECT_EQ(tuner.panel->scaleNameDrawn(), expected);
                EXPECT_EQ(tuner.panel->strobeNameDrawn(), expected);
                EXPECT_NEAR(tuner.panel->needleCents(), cents, 1.0);
                // The tuner strobe moves half a pixel per cent; +15 cents gives about 7.5 px a
                // tick and -25 gives about -12.5. Both stay inside (-30, 30], so strobeStep
                // returns the true step.
                EXPECT_NEAR(step, 0.5 * cents, 0.5);
                if (cents != 0.0) {
                    EXPECT_EQ(step > 0.0f, cents > 0.0) << "bars move right when sharp, left when flat";
                }
            }
    }
}

// The needle closes a quarter of the distance per tick; the name shows once two ticks in a row are clear.
TEST(TunerPanel, SteadySineNamesItsNoteAfterTwoClearTicks) {
    TunerShown tuner("utl_tuner");
    ASSERT_NE(tuner.panel, nullptr);
    tuner.panel->displayTimer().Stop();
    tuner.play(threeSeconds(detuned(440.0, -20.0), tuner.rate()));
    const float cents = tuner.shown.floatOf(utl_tuner::kCentsId, 0.0f);
    EXPECT_NEAR(cents, -20.0f, 1.0f);
    // On the first tick the needle moves from 0 by a quarter of the way, and the name stays hidden
    // because it needs two clear ticks in a row.
    tunerTick(*tuner.panel);
    EXPECT_EQ(tuner.panel->scaleNameDrawn(), "") << "the tick before was not clear";
    EXPECT_EQ(tuner.panel->strobeNameDrawn(), "");
    EXPECT_FLOAT_EQ(tuner.panel->needleCents(), 0.25f * cents);
    // On the second tick the needle closes a quarter of the remaining gap; at -20 cents that is -5
    // after one tick and -8.75 after two.
    tunerTick(*tuner.panel);
    EXPECT_EQ(tuner.panel->scaleNameDrawn(), "A 4");
    EXPECT_EQ(tuner.panel->strobeNameDrawn(), "A 4");
    EXPECT_FLOAT_EQ(tuner.panel->needleCents(), 0.75f * 0.25f * cents + 0.25f * cents);
}

// A resource that is not found gives an empty rect; it contains no pixel, so every change there
// would count as outside.
wxRect rectOf(wxWindow& panel, const char* resource) {
    wxWindow* control = panel.FindWindow(wxXmlResource::GetXRCID(resource));
    return control ? wxRect(control->GetPosition(), control->GetSize()) : wxRect();
}

// A4 25 cents flat: ticks change pixels only inside the scale and the strobe, both of them; along the needle's
// angle the scale is darker than on the mirrored angle. The screenshot shows the needle left of centre.
TEST(TunerPanel, FlatNoteDrawsOnlyInsideItsPictures) {
    TunerShown tuner("utl_tuner");
    ASSERT_NE(tuner.panel, nullptr);
    tuner.panel->displayTimer().Stop();
    tuner.play(threeSeconds(detuned(440.0, -25.0), tuner.rate()));
    tunerTick(*tuner.panel);
    pumpUntilIdle();
    // The snapshot is taken after one tick, so the first draw is already in it and the differences
    // come only from the settle ticks.
    const qwxBitmap before = composeFromBuffers(*tuner.panel);
    for (int tick = 0; tick < kTunerSettleTicks; ++tick) tunerTick(*tuner.panel);
    pumpUntilIdle();
    const qwxBitmap after = composeFromBuffers(*tuner.panel);
    ASSERT_EQ(after.width(), before.width());
    ASSERT_EQ(after.height(), before.height());
    const wxRect scale = rectOf(*tuner.panel, panels::kTunerScaleResource);
    const wxRect strobe = rectOf(*tuner.panel, panels::kTunerStrobeResource);
    int inScale = 0;
    int inStrobe = 0;
    int outside = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (after.at(x, y) == before.at(x, y)) continue;
            // The scale is tested before the strobe, so a pixel inside both rects counts toward
            // the scale.
            ++(scale.Contains(x, y) ? inScale : strobe.Contains(x, y) ? inStrobe : outside);
        }
    EXPECT_GT(inScale, 0);
    EXPECT_GT(inStrobe, 0);
    EXPECT_EQ(outside, 0);

    const qwxBitmap picture = pictureOf(*tuner.panel, panels::kTunerScaleResource);
    EXPECT_NEAR(tuner.panel->needleCents(), -25.0f, 1.0f);
    int darker = 0;
    // Radii 30 to 80 in steps of 10 give six samples, which is why darker must equal 6. At each
    // radius the needle's side has to be darker than the mirrored +25 cents side by more than 40.
    for (float radius = 30.0f; radius <= 80.0f; radius += 10.0f) {
        const ScalePoint needle = scalePoint(picture.width(), picture.height(), -25.0f, radius);
        const ScalePoint mirror = scalePoint(picture.width(), picture.height(), 25.0f, radius);
        if (darkestNear(picture, needle.x, needle.y) + 40.0f < darkestNear(picture, mirror.x, mirror.y)) ++darker;
    }
    EXPECT_EQ(darker, 6) << "the needle is darker than the face along its angle";
    EXPECT_TRUE(expectScreenshot("panels_bespoke_2_tuner_flat", *tuner.panel));
}

// Disabled or unprepared: no drawing and a tick a second; enabled again, 100 ms ticks.
TEST(TunerPanel, IdleModuleTicksOnceASecond) {
    TunerShown tuner("utl_tuner");
    ASSERT_NE(tuner.panel, nullptr);
    tuner.play(threeSeconds(440.0, tuner.rate()));
    // The pictures are taken while enabled, so the comparisons below show that the disabled ticks
    // drew nothing.
    const qwxBitmap strobe = pictureOf(*tuner.panel, panels::kTunerStrobeResource);
    const qwxBitmap scale = pictureOf(*tuner.panel, panels::kTunerScaleResource);
    tuner.module().setSwitchParameter(qwxModulePanel::kEnableSwitchId, false);
    for (int tick = 0; tick < 3; ++tick) {
        const TimerAfterTick after = tunerTick(*tuner.panel);
        EXPECT_EQ(after.interval, utl_tuner_gui::kIdleTickMs);
        EXPECT_TRUE(after.oneShot);
    }
    EXPECT_TRUE(samePicture(pictureOf(*tuner.panel, panels::kTunerStrobeResource), strobe));
    EXPECT_TRUE(samePicture(pictureOf(*tuner.panel, panels::kTunerScaleResource), scale));
    // An unprepared module also ticks at the idle interval, even before it is disabled or enabled
    // again.
    tuner.module().unprepare();
    EXPECT_EQ(tunerTick(*tuner.panel).interval, utl_tuner_gui::kIdleTickMs);
    tuner.module().prepare();
    tuner.module().setSwitchParameter(qwxModulePanel::kEnableSwitchId, true);
    const TimerAfterTick after = tunerTick(*tuner.panel);
    EXPECT_EQ(after.interval, utl_tuner_gui::kTickMs);
    EXPECT_TRUE(after.oneShot);
}

// A tuner whose readings the test sets: any note index, the clarity of a clear note.
class InjectedTuner : public utl_tuner {
public:
    explicit InjectedTuner(qwxGenericNative* engine) : utl_tuner(engine) {}
    int note = -1;

protected:
    std::int32_t readInt(int) override { return note; }
    float readFloat(int id) override { return id == kClarityId ? 3.0f : 0.0f; }
};

// Names only through the module's bounded table: -1 (before the first note), 96, 1000 and INT_MIN draw none; 0 is
// "A 0" and 48 "A 4" at 440 Hz.
TEST(TunerPanel, NamesComeOnlyFromTheModulesTable) {
    InjectedTuner* module = nullptr;
    // The creator stores the module it builds, so the test can change that module's note between
    // ticks.
    PlacedModule placed([&module](qwxGenericNative* engine) { return module = new InjectedTuner(engine); });
    auto* panel = placed.panel<utl_tuner_gui>();
    ASSERT_NE(panel, nullptr);
    const struct {
        int note;
        const char* name;
    } rows[] = {{-1, ""}, {96, ""}, {1000, ""}, {INT_MIN, ""}, {INT_MAX, ""}, {0, "A 0"}, {48, "A 4"}, {95, "G# 7"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        module->note = row.note;
        // Two ticks are needed because the name shows only when both the current and the previous
        // reading are clear.
        tunerTick(*panel);
        tunerTick(*panel);
        EXPECT_EQ(panel->scaleNameDrawn(), row.name);
        EXPECT_EQ(panel->strobeNameDrawn(), row.name);
    }
}

// The tuner's face with a scale that has no picture: the strobe alone.
const panels::PanelSpec& noScaleSpec() {
    // The spec is built once: a copy of the real tuner spec that points at the test resource
    // below.
    static const panels::PanelSpec spec = [] {
        panels::PanelSpec changed = panels::utlTunerGuiSpec();
        changed.resource = "IDS_TEST_TUNER_NO_SCALE_GUI";
        return changed;
    }();
    return spec;
}

class NoScaleTunerPanel : public utl_tuner_gui {
public:
    NoScaleTunerPanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : utl_tuner_gui(owner, module, engine, position, noScaleSpec()) {}
};

// IDS_GRAPH_BITMAP gives no BitmapFile, unlike the strobe, so the scale has no pixel data to draw
// on.
constexpr const char* kNoScaleResource =
    R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="IDS_TEST_TUNER_NO_SCALE_GUI">
    <size>750,220</size>
    <object class="qwxStaticBitmap" name="IDS_GRAPH_BITMAP">
      <pos>60,40</pos>
      <size>220,120</size>
    </object>
    <object class="qwxStaticBitmap" name="IDS_STROBE_BITMAP">
      <pos>300,66</pos>
      <size>340,68</size>
      <BitmapFile>skins/utl_tuner_strobe.png</BitmapFile>
    </object>
  </object>
</resource>
)";

// A scale without a picture gets no marks and no needle; the strobe runs.
TEST(TunerPanel, ScaleWithoutPictureLeavesTheStrobeRunning) {
    const std::string xml = kNoScaleResource;
    wxMemoryInputStream stream(xml.data(), xml.size());
    auto* document = new wxXmlDocument(stream);
    ASSERT_TRUE(document->IsOk());
    ASSERT_TRUE(wxXmlResource::Get()->LoadDocument(document, "tuner_no_scale.xrc"));
    // From here until the registration is restored below, every utl_tuner panel the factory builds
    // is a NoScaleTunerPanel.
    PanelFactory::instance().registerCreator(
        "utl_tuner", [](qwxModuleCore* module, MainPanel* owner, PanelPosition position) -> ModulePanel* {
            return panels::makePanelOf<NoScaleTunerPanel>(module, owner, position);
        });
    {
        TunerShown tuner("utl_tuner");
        ASSERT_NE(dynamic_cast<NoScaleTunerPanel*>(tuner.panel), nullptr);
        tuner.panel->displayTimer().Stop();
        tuner.play(threeSeconds(detuned(440.0, 10.0), tuner.rate()));
        const qwxBitmap scale = pictureOf(*tuner.panel, panels::kTunerScaleResource);
        EXPECT_FALSE(scale.hasPixelData());
        const qwxBitmap strobe = pictureOf(*tuner.panel, panels::kTunerStrobeResource);
        for (int tick = 0; tick < 5; ++tick) tunerTick(*tuner.panel);
        EXPECT_TRUE(samePicture(pictureOf(*tuner.panel, panels::kTunerScaleResource), scale));
        EXPECT_EQ(tuner.panel->scaleNameDrawn(), "") << "no needle, no marks, no name";
        EXPECT_EQ(tuner.panel->needleCents(), 0.0f);
        // The strobe picture must differ from its snapshot, which shows the strobe still draws
        // while the scale stays blank.
        EXPECT_FALSE(samePicture(pictureOf(*tuner.panel, panels::kTunerStrobeResource), strobe));
        EXPECT_EQ(tuner.panel->strobeNameDrawn(), "A 4");
        EXPECT_NE(tuner.panel->strobePhase(), 0.0f);
    }
    // The normal face is registered again so that later tests build the standard tuner panel.
    panels::registerClassFace<utl_tuner_gui>(panels::utlTunerGuiSpec());
    wxXmlResource::Get()->Unload("tuner_no_scale.xrc");
}

}  // namespace
}  // namespace tmn::test
