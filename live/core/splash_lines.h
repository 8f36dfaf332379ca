#pragma once

#include <optional>
#include <string>
#include <vector>

// The splash window's text lines, display-free: the wrap and the rule for adding a line. Texts are UTF-8; lengths
// count characters.

namespace tmn {

// Splits text into pieces of at most max characters, or the whole rest when it is at most max + 9 long; a piece
// shorter than the rest is cut before its last space (the space starts the next piece), except where that would
// leave an empty piece: then it stays cut at max. A max below 1 counts as 1. The empty text gives no piece.
std::vector<std::string> wrapSplashLine(const std::string& text, int max);

// The characters that fit a line of the splash: (width - 10) / average character width, at least 1; none when the
// width or the average character width is not above 0 (the text is then added unwrapped).
std::optional<int> splashLineLimit(int width, double averageCharacterWidth);

// Kept lines before one is dropped.
inline constexpr std::size_t kSplashLinesKept = 32;

// Adds a text to the lines: drops the oldest when 32 or more are held (one per call), then appends the text wrapped
// to the limit, or unwrapped without one.
void addSplashLine(std::vector<std::string>& lines, const std::string& text, std::optional<int> limit);

}  // namespace tmn
