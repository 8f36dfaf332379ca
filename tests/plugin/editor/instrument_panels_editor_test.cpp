// The tuner, analyser and level panels in the built plug-in's editor, played the probe's 220 Hz sine at 48 kHz: each
// column equals the one composed in this process outside the live pictures, graph and meters, and those show the
// sine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/generic_native.h"
#include "engine/module/module_core.h"
#include "gui/models/graph_mapping.h"
#include "gui/models/tuner_display.h"
#include "modules/tools/utl_fanalyzer.h"
#include "modules/tools/utl_multi_tuner.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/editor_host.h"

namespace tmn::test {
namespace {

// Three seconds of the probe's sine.
constexpr int kInstrumentShotFrames = 144000;
// The A below middle C: the probe's 220 Hz.
constexpr int kProbeSineNote = 36;
// The analyser's range moved up so that the sine's peak (0.9 of full scale, about +47 dB) shows.
constexpr float kProbeShotOffset = -48.0f;

// The shots' rectangles of named controls in the column, composed in this process from the shot's chunk.
std::vector<wxRect> rectsOf(const std::vector<std::string>& modules, const ChainAdjust& adjust,
                            const std::vector<std::string>& names) {
    return composeEditorColumn(chunkOfChain(modules, adjust), names).controls;
}

int pixelsWhere(const qwxBitmap& column, const wxRect& area, bool (*test)(const Pixel&)) {
    int count = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            if (test(column.at(x, y))) ++count;
    return count;
}

bool isRed(const Pixel& p) { return p.red > 200 && p.green < 120 && p.blue < 120; }
bool isGreen(const Pixel& p) { return p.green > 150 && p.red < 150; }
float brightness(const Pixel& p) { return (p.red + p.green + p.blue) / 3.0f; }

void setMultiTunerString2ToTheSine(qwxGenericNative& engine) {
    engine.getModuleAt(0)->setIntParameter(utl_multi_tuner::kFirstNoteId + 2, kProbeSineNote);
}

// Also fast ticks, so that the sine shows within the probe's wait on a loaded machine.
void moveAnalyserRangeUp(qwxGenericNative& engine) {
    engine.getModuleAt(0)->setParameter(utl_fanalyzer::kDisplayOffsetId, kProbeShotOffset);
    engine.getModuleAt(0)->setSwitchParameter(utl_fanalyzer::kSlowRefreshId, false);
}

// The tuner shows "A 3" and its needle straight up; the multi tuner's string set to A 3 lights; the analyser peaks
// at 220 Hz; the meters light.
TEST(InstrumentPanelsInTheEditor, ShotsShowTheProbesSine) {
    const std::vector<std::string> tunerPictures{"IDS_GRAPH_BITMAP", "IDS_STROBE_BITMAP"};
    std::vector<std::string> multiTunerLive;
    for (int k = 1; k <= 6; ++k) {
        multiTunerLive.push_back("IDS_STROBE_BITMAP_" + std::to_string(k));
        multiTunerLive.push_back("IDS_SAY_CENTS_" + std::to_string(k));
    }
    const std::vector<std::string> meters{"IDS_LEFT", "IDS_RIGHT"};
    const std::vector<EditorShotResult> results = expectEditorPanelShots(
        "panels_bespoke_2_",
        {{.name = "utl_tuner", .processFrames = kInstrumentShotFrames, .liveControls = tunerPictures},
         {.name = "utl_multi_tuner",
          .adjust = setMultiTunerString2ToTheSine,
          .processFrames = kInstrumentShotFrames,
          .liveControls = multiTunerLive},
         {.name = "utl_fanalyzer",
          .adjust = moveAnalyserRangeUp,
          .processFrames = 48000,
          .liveControls = {"IDS_GRAPH"}},
         {.name = "utl_levels", .processFrames = 48000, .liveControls = meters},
         {.name = "utl_stereo_levels", .processFrames = 48000, .liveControls = meters}});
    ASSERT_EQ(results.size(), 5u);
    for (const EditorShotResult& result : results) ASSERT_TRUE(result.column.hasPixelData());

    const std::vector<wxRect> tuner = rectsOf({"utl_tuner"}, {}, tunerPictures);
    ASSERT_EQ(tuner.size(), 2u);
    const wxRect& scale = tuner[0];
    const wxRect& strobe = tuner[1];
    const qwxBitmap& tunerColumn = results[0].column;
    EXPECT_GT(pixelsWhere(tunerColumn, wxRect(strobe.x + 10, strobe.y + 10, 80, 30), isRed), 40) << "the name";
    EXPECT_GT(pixelsWhere(tunerColumn, wxRect(strobe.x, strobe.y + 50, strobe.width, 10), isRed), 100) << "the bars";
    int upright = 0;
    for (float radius = 30.0f; radius <= 80.0f; radius += 10.0f) {
        const ScalePoint up = scalePoint(scale.width, scale.height, 0.0f, radius);
        const ScalePoint aside = scalePoint(scale.width, scale.height, 30.0f, radius);
        const float needle =
            brightness(tunerColumn.at(scale.x + static_cast<int>(up.x), scale.y + static_cast<int>(up.y)));
        const float face =
            brightness(tunerColumn.at(scale.x + static_cast<int>(aside.x), scale.y + static_cast<int>(aside.y)));
        if (needle + 40.0f < face) ++upright;
    }
    EXPECT_EQ(upright, 6) << "the needle stands straight up";
    const wxRect name(scale.x + scale.width / 2 - 7, scale.y + scale.height - 16, 24, 14);
    EXPECT_GT(pixelsWhere(tunerColumn, name, [](const Pixel& p) { return brightness(p) < 90.0f; }), 10)
        << "the name on the scale";

    const std::vector<wxRect> strings = rectsOf({"utl_multi_tuner"}, setMultiTunerString2ToTheSine, multiTunerLive);
    ASSERT_EQ(strings.size(), 12u);
    EXPECT_GT(pixelsWhere(results[1].column, strings[2], isGreen), 500) << "string 2, set to A 3, lights";

    const ComposedColumn analyser =
        composeEditorColumn(chunkOfChain({"utl_fanalyzer"}, moveAnalyserRangeUp), {"IDS_GRAPH"});
    ASSERT_EQ(analyser.controls.size(), 1u);
    const wxRect& graph = analyser.controls[0];
    GraphAxisPair pair;
    pair.xMinimum = 1.0f;
    pair.xMaximum = 24000.0f;
    pair.xTaper = 6.0f;
    const PlotArea area = plotArea(pair, graph.width, graph.height);
    int peakColumn = -1;
    int peakRow = graph.GetBottom();
    for (int x = graph.GetLeft(); x <= graph.GetRight(); ++x)
        for (int y = graph.GetTop(); y < peakRow; ++y)
            if (!(results[2].column.at(x, y) == analyser.picture.at(x, y))) {
                peakColumn = x;
                peakRow = y;
                break;
            }
    EXPECT_LT(peakRow, graph.y + pair.yMargin + 10) << "the peak near the top of the raised range";
    // Within a bin of 220 Hz: the transform's bins lie 48000 / 1024 Hz apart.
    const double bin = 48000.0 / 1024.0;
    EXPECT_GE(peakColumn - graph.x - pair.xMargin, xPixelOf(pair, area.width, 220.0 - bin)) << "the peak at 220 Hz";
    EXPECT_LE(peakColumn - graph.x - pair.xMargin, xPixelOf(pair, area.width, 220.0 + bin)) << "the peak at 220 Hz";

    for (size_t shot : {size_t{3}, size_t{4}}) {
        const std::vector<wxRect> lit = rectsOf({shot == 3 ? "utl_levels" : "utl_stereo_levels"}, {}, meters);
        ASSERT_EQ(lit.size(), 2u);
        for (const wxRect& meter : lit)
            EXPECT_GT(pixelsWhere(results[shot].column, meter, isGreen), meter.width / 2) << "a lit meter";
    }
}

}  // namespace
}  // namespace tmn::test
