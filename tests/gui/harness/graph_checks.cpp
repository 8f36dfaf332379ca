/*
 * Pixel and layout checks on a qwxGraph's last render. expectCurvesInsidePlots compares the drawn
 * buffer with the static layer pixel by pixel and skips every pixel inside a drawable plot area or
 * a legend box, so any remaining difference was drawn outside its frame. expectAxisLabelsApart
 * tests every pair of label boxes for intersection. Both report through GoogleTest, with `what`
 * naming the view.
 */
#include "tests/gui/harness/graph_checks.h"

#include <gtest/gtest.h>

#include "gui/controls/graph.h"

namespace tmn::test {
namespace {

bool insideAny(const std::vector<wxRect>& boxes, int x, int y) {
    for (const wxRect& box : boxes)
        if (box.Contains(x, y)) return true;
    return false;
}

// Both pairs' plot areas: the rows and columns inside their frames.
std::vector<wxRect> plotAreas(const qwxGraph& graph, int width, int height) {
    std::vector<wxRect> areas;
    // A pair whose area is not drawable gets no rectangle, so its whole region counts as outside
    // and must match the static layer.
    for (const GraphAxisPair& pair : graph.model().pairs) {
        const PlotArea area = plotArea(pair, width, height);
        if (area.drawable())
            areas.emplace_back(pair.xMargin, pair.yMargin, static_cast<int>(area.width), static_cast<int>(area.height));
    }
    return areas;
}

}  // namespace

void expectCurvesInsidePlots(const qwxGraph& graph, const std::string& what) {
    const qwxBitmap* drawn = graph.pixelBuffer();
    const qwxBitmap& layer = graph.staticLayer();
    // ASSERT ends the check here, because the per-pixel comparison below needs pixel data and both
    // images the same size.
    ASSERT_TRUE(drawn != nullptr && drawn->hasPixelData()) << what;
    ASSERT_EQ(drawn->width(), layer.width()) << what;
    ASSERT_EQ(drawn->height(), layer.height()) << what;
    const std::vector<wxRect> areas = plotAreas(graph, drawn->width(), drawn->height());
    int stray = 0;
    for (int y = 0; y < drawn->height(); ++y)
        for (int x = 0; x < drawn->width(); ++x) {
            if (insideAny(areas, x, y) || insideAny(graph.legendBoxes(), x, y)) continue;
            if (drawn->at(x, y) == layer.at(x, y)) continue;
            // Only the first five strays get their own message, but the count keeps rising: 12
            // strays give 5 messages and a final "stray is 12".
            if (++stray <= 5) ADD_FAILURE() << what << ": a curve or marker pixel at " << x << ", " << y;
        }
    EXPECT_EQ(stray, 0) << what;
}

void expectAxisLabelsApart(const qwxGraph& graph, const std::string& what) {
    const std::vector<wxRect>& boxes = graph.labelBoxes();
    // An empty box list fails too, since there would then be nothing to check for overlap.
    EXPECT_FALSE(boxes.empty()) << what;
    // j starts past i, so each unordered pair is tested once: 5 boxes give 10 checks.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].Intersects(boxes[j]))
                << what << ": axis labels " << i << " and " << j << " overlap at (" << boxes[i].x << ", " << boxes[i].y
                << ") and (" << boxes[j].x << ", " << boxes[j].y << ")";
}

}  // namespace tmn::test
