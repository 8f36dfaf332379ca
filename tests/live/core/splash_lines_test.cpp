/*
 * Checks the splash-screen line helpers: wrapSplashLine cuts text into pieces by characters,
 * splashLineLimit turns a pixel width and an average character width into a piece length or
 * nothing, and addSplashLine wraps a line into a kept list that holds the newest 32 entries. The
 * wrap and limit tests are tables run under SCOPED_TRACE, so a failing row names itself.
 */
#include "live/core/splash_lines.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tmn::test {
namespace {

struct SplashWrapCase {
    const char* name;
    std::string text;
    int max;
    std::vector<std::string> lines;
};

TEST(SplashLines, Wrap) {
    const std::string e = "\xC3\xA9";  // one character, two bytes
    std::string elevenE;
    for (int i = 0; i < 11; ++i) elevenE += e;
    // Worked case: "aaaa bbbb cccc dddd eeee" at max 10 has its last space within the first 10
    // characters at index 9. The cut falls there, and the 15 characters left stay whole because 15
    // is no more than max + 9 = 19. With 30 x after a lone leading space, a cut at that space
    // would leave an empty piece, so the cut falls at 10 instead. Of the 21 characters left, 10
    // are cut off, and the last 11 are at most 19.
    const SplashWrapCase cases[] = {
        {"short text stays whole", "short", 10, {"short"}},
        {"empty text gives no line", "", 10, {}},
        {"up to max + 9 stays whole", std::string(19, 'x'), 10, {std::string(19, 'x')}},
        {"cut before the last space; the space starts the next piece",
         "aaaa bbbb cccc dddd eeee",
         10,
         {"aaaa bbbb", " cccc dddd eeee"}},
        {"no space: cut at max", std::string(25, 'x'), 10, {std::string(10, 'x'), std::string(15, 'x')}},
        {"only space first: cut at max instead of an empty piece",
         " " + std::string(30, 'x'),
         10,
         {" " + std::string(9, 'x'), std::string(10, 'x'), std::string(11, 'x')}},
        {"max 0 counts as 1", "abcdefghijk", 0, {"a", "bcdefghijk"}},
        {"negative max counts as 1", "abcdefghijk", -5, {"a", "bcdefghijk"}},
        {"characters, not bytes", elevenE + elevenE, 10, {elevenE.substr(0, 20), elevenE.substr(20) + elevenE}},
    };
    for (const SplashWrapCase& wrap : cases) {
        SCOPED_TRACE(wrap.name);
        EXPECT_EQ(wrapSplashLine(wrap.text, wrap.max), wrap.lines);
    }
}

struct SplashLimitCase {
    int width;
    double average;
    std::optional<int> limit;
};

TEST(SplashLines, LineLimit) {
    // Nonpositive widths and zero, negative or NaN averages give no limit. A narrow width still
    // gives 1, and a tiny average stops at 1000000 rather than overflowing.
    const SplashLimitCase cases[] = {
        {410, 8.0, 50},
        {411, 8.0, 50},
        {0, 8.0, std::nullopt},
        {-4, 8.0, std::nullopt},
        {410, 0.0, std::nullopt},
        {410, -1.0, std::nullopt},
        {410, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {5, 7.0, 1},
        {15, 7.0, 1},
        {410, 1.0e-300, 1000000},
    };
    for (const SplashLimitCase& limit : cases) {
        SCOPED_TRACE(std::to_string(limit.width) + " / " + std::to_string(limit.average));
        EXPECT_EQ(splashLineLimit(limit.width, limit.average), limit.limit);
    }
}

TEST(SplashLines, KeepsTheNewest32OneDropPerCall) {
    std::vector<std::string> lines;
    // With a limit of 50, each number is one piece, so 35 calls leave "3" through "34".
    for (int i = 0; i < 35; ++i) addSplashLine(lines, std::to_string(i), 50);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines.front(), "3");
    EXPECT_EQ(lines.back(), "34");
    // The 25-character line wraps into two pieces (10 and 15), and only one old entry is dropped,
    // so the size grows to 33. The unwrapped call then adds one and drops one.
    addSplashLine(lines, std::string(25, 'x'), 10);
    EXPECT_EQ(lines.size(), 33u);
    addSplashLine(lines, "unwrapped " + std::string(40, 'y'), std::nullopt);
    EXPECT_EQ(lines.size(), 33u);
    EXPECT_EQ(lines.back(), "unwrapped " + std::string(40, 'y'));
}

}  // namespace
}  // namespace tmn::test
