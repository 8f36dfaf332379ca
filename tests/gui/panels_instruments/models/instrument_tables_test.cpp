/*
 * Checks the instrument panels' tables, and the layouts made from them, without any window. Each
 * face case lists its rows in table order: kind, binding, parameter id and whether the panel keeps
 * a field for the control. The first test compares every row and the face's fixed fields against
 * the spec it names. Further cases check knob ranges, then lay faces out with layoutPanel and
 * check where controls fall: the tuner's scale and strobe side by side, and one row per string on
 * the multi-tuner. They also check the analyser's graph above a single row of controls, and that a
 * caption band appears only for captioned rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gui/models/tuner_display.h"
#include "gui/panels/tables/instrument_rows.h"
#include "gui/panels/tables/panel_layout.h"
#include "gui/panels/tables/panel_tables.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::ControlKind;
using panels::ControlRow;
using panels::PanelSpec;

// What a row of an instrument face is: its kind, binding, id and whether the panel keeps a field for it.
struct InstrumentRowCase {
    std::string resource;
    ControlKind kind;
    Binding binding;
    // -1 where the row binds no parameter id, as for display pictures, step buttons and the hold
    // buttons.
    int id;
    // Defaults to true, so only the rows the panel does not look up name it.
    bool lookedUp = true;
};

// The spec is held by reference to the table's own object, so the first test can compare its
// address with what findPanelSpec returns.
struct InstrumentFaceCase {
    const PanelSpec& spec;
    const char* module;
    bool tweakButton;
    std::vector<InstrumentRowCase> rows;  // in table order
};

// Six strings, five rows each (down, name, up, strobe, cents), then the shared reference knob and
// two switches: 33 rows in all. Only each string's strobe and cents are looked up.
std::vector<InstrumentRowCase> multiTunerRows() {
    std::vector<InstrumentRowCase> rows;
    for (int k = 1; k <= 6; ++k) {
        const std::string n = std::to_string(k);
        rows.push_back({"IDS_DOWN_" + n, ControlKind::Button, Binding::Action, -1, false});
        rows.push_back({"IDS_SAY_" + n, ControlKind::Text, Binding::Display, -1, false});
        rows.push_back({"IDS_UP_" + n, ControlKind::Button, Binding::Action, -1, false});
        rows.push_back({"IDS_STROBE_BITMAP_" + n, ControlKind::Bitmap, Binding::Display, -1});
        rows.push_back({"IDS_SAY_CENTS_" + n, ControlKind::Text, Binding::Display, -1});
    }
    // The reference knob binds id 177 specially; silence is a switch on 19 and noise an action on
    // 20, as on the single tuner.
    rows.push_back({"IDS_A", ControlKind::Knob, Binding::Special, 177});
    rows.push_back({"IDS_SILENCE", ControlKind::Button, Binding::Switch, 19});
    rows.push_back({"IDS_NOISE", ControlKind::Button, Binding::Action, 20, false});
    return rows;
}

// Built anew on each call, while the specs inside are references to the tables' own objects.
std::vector<InstrumentFaceCase> instrumentFaceCases() {
    return {
        {panels::utlTunerGuiSpec(),
         "utl_tuner",
         true,
         {{"IDS_GRAPH_BITMAP", ControlKind::Bitmap, Binding::Display, -1},
          {"IDS_STROBE_BITMAP", ControlKind::Bitmap, Binding::Display, -1},
          {"IDS_A", ControlKind::Knob, Binding::Special, 177},
          {"IDS_SILENCE", ControlKind::Button, Binding::Switch, 19},
          {"IDS_NOISE", ControlKind::Button, Binding::Action, 20}}},
        {panels::utlMultiTunerGuiSpec(), "utl_multi_tuner", true, multiTunerRows()},
        {panels::utlLevelsGuiSpec(),
         "utl_levels",
         false,
         {{"IDS_LEVEL_ADJUST", ControlKind::Knob, Binding::Special, 28},
          {"IDS_LEFT", ControlKind::Progress, Binding::Display, 129},
          {"IDS_RIGHT", ControlKind::Progress, Binding::Display, 130},
          {"IDS_LEARN", ControlKind::Button, Binding::Special, 131}}},
        {panels::utlStereoLevelsGuiSpec(),
         "utl_stereo_levels",
         false,
         {{"IDS_LEVEL_ADJUST", ControlKind::Knob, Binding::Special, 28},
          {"IDS_LEFT", ControlKind::Progress, Binding::Display, 129},
          {"IDS_RIGHT", ControlKind::Progress, Binding::Display, 130},
          {"IDS_LEVEL_ADJUST2", ControlKind::Knob, Binding::Special, 229},
          {"IDS_LEARN", ControlKind::Button, Binding::Special, 131}}},
        {panels::utlFanalyzerGuiSpec(),
         "utl_fanalyzer",
         true,
         {{"IDS_GRAPH", ControlKind::Graph, Binding::Display, 135},
          {"IDS_ALINEARITY", ControlKind::Knob, Binding::Special, 41},
          {"IDS_DB_OFFSET", ControlKind::Knob, Binding::Special, 50},
          {"IDS_HOLD1", ControlKind::Button, Binding::Special, -1},
          {"IDS_HOLD2", ControlKind::Button, Binding::Special, -1},
          {"IDS_HOLD3", ControlKind::Button, Binding::Special, -1},
          {"IDS_BUILD_MEAN", ControlKind::Button, Binding::Special, 49},
          {"IDS_REALTIME", ControlKind::Button, Binding::Special, -1},
          {"IDS_SLOW", ControlKind::Button, Binding::Switch, 137}}},
    };
}

// Each face names its module, resource and background, keeps the enable button at y 8 and the base greying, shows
// the tweak button only where the panel has one, and binds its rows as the modules name their ids.
TEST(InstrumentTables, FacesBindTheirRows) {
    // Each face runs every check with its module name traced.
    for (const InstrumentFaceCase& face : instrumentFaceCases()) {
        SCOPED_TRACE(face.module);
        const PanelSpec& spec = face.spec;
        EXPECT_STREQ(spec.moduleName, face.module);
        // The class name is the module name plus _gui, e.g. utl_levels gives utl_levels_gui; the
        // background follows the same pattern with _background.jpg.
        EXPECT_EQ(std::string(spec.className), std::string(face.module) + "_gui");
        EXPECT_EQ(spec.resource, panels::defaultResourceName(face.module));
        EXPECT_EQ(spec.background, std::string(face.module) + "_background.jpg");
        EXPECT_EQ(spec.enableButtonY, 8);
        EXPECT_EQ(spec.greying, panels::Greying::Base);
        EXPECT_EQ(spec.hasTweakComponents, face.tweakButton);
        // No face has tweak entries, even the three that show a tweak button.
        EXPECT_TRUE(spec.tweaks.empty());
        EXPECT_EQ(panels::findPanelSpec(face.module), &spec);
        // Sizes are asserted first, so the row loop never indexes past either list.
        ASSERT_EQ(spec.controls.size(), face.rows.size());
        for (size_t k = 0; k < face.rows.size(); ++k) {
            const ControlRow& row = spec.controls[k];
            const InstrumentRowCase& expected = face.rows[k];
            SCOPED_TRACE(expected.resource);
            EXPECT_EQ(row.resource, expected.resource);
            EXPECT_EQ(row.kind, expected.kind);
            EXPECT_EQ(row.binding, expected.binding);
            EXPECT_EQ(row.parameterId, expected.id);
            EXPECT_EQ(row.lookedUp, expected.lookedUp);
            // Every knob row must carry a range; KnobRanges checks the values.
            if (row.kind == ControlKind::Knob) {
                EXPECT_TRUE(row.hasRange);
            }
        }
    }
}

// A linear search by resource. On a miss it records a failure and returns the first row, which
// needs the spec to have at least one control.
const ControlRow& rowNamed(const PanelSpec& spec, const std::string& resource) {
    for (const ControlRow& row : spec.controls)
        if (resource == row.resource) return row;
    ADD_FAILURE() << resource << " is not in " << spec.moduleName;
    return spec.controls[0];
}

// The trims cover -32..32 dB, the reference a sensible range of A, the analyser's axis and offset knobs theirs.
TEST(InstrumentTables, KnobRanges) {
    const struct {
        const PanelSpec& spec;
        const char* resource;
        float minimum;
        float maximum;
    } rows[] = {{panels::utlLevelsGuiSpec(), "IDS_LEVEL_ADJUST", -32.0f, 32.0f},
                {panels::utlStereoLevelsGuiSpec(), "IDS_LEVEL_ADJUST", -32.0f, 32.0f},
                {panels::utlStereoLevelsGuiSpec(), "IDS_LEVEL_ADJUST2", -32.0f, 32.0f},
                {panels::utlTunerGuiSpec(), "IDS_A", 415.0f, 465.0f},
                {panels::utlMultiTunerGuiSpec(), "IDS_A", 415.0f, 465.0f},
                {panels::utlFanalyzerGuiSpec(), "IDS_ALINEARITY", 0.0f, 10.0f},
                {panels::utlFanalyzerGuiSpec(), "IDS_DB_OFFSET", -48.0f, 48.0f}};
    // The bounds are compared exactly as stored, with no tolerance.
    for (const auto& row : rows) {
        const ControlRow& knob = rowNamed(row.spec, row.resource);
        EXPECT_EQ(knob.minimum, row.minimum) << row.resource;
        EXPECT_EQ(knob.maximum, row.maximum) << row.resource;
    }
}

// A miss records a failure and returns an empty rectangle, so the caller's checks fail on their
// own values.
panels::Rectangle boundsOf(const panels::PanelLayout& layout, const std::string& resource) {
    for (const panels::ControlPlacement& placement : layout.controls)
        if (resource == placement.row->resource) return placement.bounds;
    ADD_FAILURE() << resource << " is not placed";
    return {};
}

// The vertical centre in whole pixels, e.g. y 10 and height 25 give 22; controls count as side by
// side when these match.
int middleOf(const panels::Rectangle& bounds) { return bounds.y + bounds.height / 2; }

// The tuner's scale has room for the needle, its marks and labels; its strobe shows the bars' rows and several bars.
TEST(InstrumentTables, TunerPicturesFitTheirDrawing) {
    const panels::PanelLayout layout = panels::layoutPanel(panels::utlTunerGuiSpec());
    const panels::Rectangle scale = boundsOf(layout, "IDS_GRAPH_BITMAP");
    // Half the scale's width must cover the horizontal reach of a mark at 72.5 degrees:
    // kScaleMarkOuter times its sine, rounded up.
    EXPECT_GE(scale.width / 2, static_cast<int>(std::ceil(kScaleMarkOuter * std::sin(72.5 * 3.14159265 / 180.0))));
    // Below the marks' outer radius plus 5 pixels, at least 12 pixels must remain for the end
    // labels.
    EXPECT_GE(scale.height - 5 - static_cast<int>(kScaleMarkOuter), 12) << "room for the end labels";
    const panels::Rectangle strobe = boundsOf(layout, "IDS_STROBE_BITMAP");
    EXPECT_GE(strobe.width, 300);
    // The strobe's bars must end inside the bitmap, leaving kStrobeMargin clear above its last
    // pixel row.
    EXPECT_LE(kTunerStrobe.bottom, strobe.height - 1 - kStrobeMargin);
    // At an offset of -60, at least five bars must be drawn in the laid-out size.
    EXPECT_GE(strobeBars(-60.0f, kTunerStrobe, strobe.width, strobe.height).count, 5);
    EXPECT_EQ(middleOf(scale), middleOf(strobe)) << "side by side";
    // The reference knob starts below the scale's bottom edge.
    EXPECT_GT(boundsOf(layout, "IDS_A").y, scale.bottom()) << "the knob and switches below";
}

// Each string is one row of the face, low E at the top: its buttons, name, strobe (at least 26 high and wide enough
// for all ten bars) and cents side by side; the reference and the switches below the last string.
TEST(InstrumentTables, MultiTunerHasOneRowPerString) {
    const panels::PanelLayout layout = panels::layoutPanel(panels::utlMultiTunerGuiSpec());
    int above = 0;
    // above carries the previous strobe's bottom, so each string's strobe must start lower, the
    // first string at the top.
    for (int k = 0; k < panels::kTunerStrings; ++k) {
        SCOPED_TRACE(k + 1);
        const panels::Rectangle strobe = boundsOf(layout, panels::kStringStrobes[k]);
        EXPECT_GE(strobe.height, 26);
        // Room for ten bars: nine spacings, plus one bar width and the margin.
        EXPECT_GE(strobe.width, 9 * kStringStrobe.spacing + kStrobeBarWidth + kStrobeMargin);
        EXPECT_GT(strobe.y, above);
        above = strobe.bottom();
        for (const char* part : {panels::kStringStepDown[k], panels::kStringNoteNames[k], panels::kStringStepUp[k],
                                 panels::kStringCents[k]})
            EXPECT_EQ(middleOf(boundsOf(layout, part)), middleOf(strobe)) << part;
        // In each row the step-down button sits left of the step-up button.
        EXPECT_LT(boundsOf(layout, panels::kStringStepDown[k]).x, boundsOf(layout, panels::kStringStepUp[k]).x);
    }
    // The reference knob starts below the last string's strobe.
    EXPECT_GT(boundsOf(layout, "IDS_A").y, above);
}

// The analyser's graph spans the face; the knobs and buttons share the row below.
TEST(InstrumentTables, AnalyserGraphAboveItsControls) {
    const panels::PanelLayout layout = panels::layoutPanel(panels::utlFanalyzerGuiSpec());
    const panels::Rectangle graph = boundsOf(layout, "IDS_GRAPH");
    EXPECT_GE(graph.width, 600);
    std::set<int> rows;
    for (const panels::ControlPlacement& placement : layout.controls)
        if (placement.row->kind != ControlKind::Graph) rows.insert(middleOf(placement.bounds));
    ASSERT_EQ(rows.size(), 1u);
    // That row's centre lies below the graph's bottom edge.
    EXPECT_GT(*rows.begin(), graph.bottom());
}

// A face row whose controls bake no caption keeps no caption band: the same face is shorter by the band.
TEST(InstrumentTables, RowsWithoutCaptionsKeepNoCaptionBand) {
    // These are one-row faces, the same except for caption and kind.
    static constexpr ControlRow captioned[] = {
        {.resource = "IDS_A", .kind = ControlKind::Bitmap, .binding = Binding::Display, .caption = "A"}};
    static constexpr ControlRow bare[] = {
        {.resource = "IDS_A", .kind = ControlKind::Bitmap, .binding = Binding::Display}};
    // A captioned text row, compared against the bare bitmap row.
    static constexpr ControlRow text[] = {
        {.resource = "IDS_A", .kind = ControlKind::Text, .binding = Binding::Display, .caption = "A", .height = 64}};
    const auto heightOf = [](std::span<const ControlRow> rows) {
        // A minimal spec around the rows; only the layout's total height is read.
        const PanelSpec spec{.moduleName = "utl_tuner",
                             .className = "utl_tuner_gui",
                             .resource = "IDS_BAND_GUI",
                             .background = "band_background.jpg",
                             .controls = rows,
                             .tweaks = {},
                             .endColumn = 0};
        return panels::layoutPanel(spec).height;
    };
    // The caption band is the whole difference, so a caption changes nothing else in the height.
    EXPECT_EQ(heightOf(captioned) - heightOf(bare), panels::kCaptionBand);
    // The text row's caption adds no band, so its face is as tall as the bare one.
    EXPECT_EQ(heightOf(text), heightOf(bare)) << "a text shows its caption as its label";
}

}  // namespace
}  // namespace tmn::test
