// Sharing the flow out over pages: spaces collapse and vanish at the head of a page, paragraphs split between lines
// keeping two together at either side, headings go with what follows them, and nothing loops or is lost.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tools/userguide/pagination.h"

namespace tmn::userguide {
namespace {

FlowBox lines(size_t count, double height = 10, double before = 0, double after = 0) {
    FlowBox box;
    box.lineHeights.assign(count, height);
    box.spaceBefore = before;
    box.spaceAfter = after;
    return box;
}

FlowBox heading(double height = 20) {
    FlowBox box = lines(1, height, 8, 4);
    box.keepWithNext = true;
    return box;
}

// Each page as (box, first line, line count, top) tuples.
struct PlacedLines {
    size_t box;
    size_t first;
    size_t count;
    double top;
    friend bool operator==(const PlacedLines&, const PlacedLines&) = default;
};

std::vector<std::vector<PlacedLines>> pagesOf(const std::vector<FlowBox>& flow, double height) {
    std::vector<std::vector<PlacedLines>> pages;
    for (const PageLayout& page : paginate(flow, height)) {
        pages.emplace_back();
        for (const Placement& p : page.placements) pages.back().push_back({p.box, p.firstLine, p.lineCount, p.top});
    }
    return pages;
}

TEST(Pagination, SpacesCollapseAndVanishAtThePageHead) {
    const auto pages = pagesOf({lines(2, 10, 5, 6), lines(1, 10, 9, 2), lines(1, 10, 1, 0)}, 100);
    EXPECT_EQ(pages, (std::vector<std::vector<PlacedLines>>{{{0, 0, 2, 0}, {1, 0, 1, 29}, {2, 0, 1, 41}}}));
}

TEST(Pagination, AParagraphSplitsKeepingTwoLinesOnEachSide) {
    // 10 lines of 10 on pages of 75: 7 fit, the break leaves 3 for the next page.
    EXPECT_EQ(pagesOf({lines(10)}, 75), (std::vector<std::vector<PlacedLines>>{{{0, 0, 7, 0}}, {{0, 7, 3, 0}}}));
    // 8 lines: 7 would fit and leave one alone, so 6 go first.
    EXPECT_EQ(pagesOf({lines(8)}, 75), (std::vector<std::vector<PlacedLines>>{{{0, 0, 6, 0}}, {{0, 6, 2, 0}}}));
    // After 60 of 75 filled, one line fits: rather than leave it alone at the foot, the paragraph moves on.
    EXPECT_EQ(pagesOf({lines(6), lines(5)}, 75),
              (std::vector<std::vector<PlacedLines>>{{{0, 0, 6, 0}}, {{1, 0, 5, 0}}}));
}

TEST(Pagination, AHeadingGoesWithTheFirstLinesOfWhatFollows) {
    // 50 of 75 filled: the heading (20) fits, but not with two lines after it.
    EXPECT_EQ(pagesOf({lines(5), heading(), lines(4)}, 75),
              (std::vector<std::vector<PlacedLines>>{{{0, 0, 5, 0}}, {{1, 0, 1, 0}, {2, 0, 4, 24}}}));
    // Two headings in a row travel together with the first lines of the text.
    EXPECT_EQ(pagesOf({lines(3), heading(), heading(), lines(4)}, 100),
              (std::vector<std::vector<PlacedLines>>{{{0, 0, 3, 0}}, {{1, 0, 1, 0}, {2, 0, 1, 28}, {3, 0, 4, 52}}}));
}

TEST(Pagination, ABreakBeforeStartsAPageUnlessThePageIsEmpty) {
    FlowBox chapter = lines(1, 30);
    chapter.breakBefore = true;
    EXPECT_EQ(pagesOf({chapter, lines(2), chapter, lines(1)}, 500),
              (std::vector<std::vector<PlacedLines>>{{{0, 0, 1, 0}, {1, 0, 2, 30}}, {{2, 0, 1, 0}, {3, 0, 1, 30}}}));
}

TEST(Pagination, UnsplittableBoxesMoveOnAndOversizedOnesGetAPageOfTheirOwn) {
    EXPECT_EQ(pagesOf({lines(1, 60), lines(1, 60), lines(1, 200), lines(1, 10)}, 100),
              (std::vector<std::vector<PlacedLines>>{{{0, 0, 1, 0}}, {{1, 0, 1, 0}}, {{2, 0, 1, 0}}, {{3, 0, 1, 0}}}));
}

TEST(Pagination, EveryLineIsPlacedOnceWhateverThePageHeight) {
    const std::vector<FlowBox> flow = {heading(),   lines(13, 11, 6, 6), lines(1, 90, 10, 10),
                                       heading(14), lines(3, 12),        lines(40, 9)};
    for (double height : {5.0, 25.0, 60.0, 95.0, 300.0, 5000.0}) {
        SCOPED_TRACE(height);
        std::vector<size_t> placed(flow.size(), 0);
        for (const PageLayout& page : paginate(flow, height)) {
            EXPECT_FALSE(page.placements.empty());
            for (const Placement& p : page.placements) {
                EXPECT_EQ(p.firstLine, placed[p.box]);
                placed[p.box] += p.lineCount;
            }
        }
        for (size_t box = 0; box < flow.size(); ++box) EXPECT_EQ(placed[box], flow[box].lineHeights.size());
    }
}

TEST(Pagination, AnEmptyFlowIsOneEmptyPage) {
    const std::vector<PageLayout> pages = paginate({}, 100);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].placements.empty());
}

}  // namespace
}  // namespace tmn::userguide
