/*
 * Wraps splash texts into pieces counted in characters, works out a character limit from a pixel
 * width, and appends the pieces to a bounded list of lines. Texts are decoded to code points, so
 * lengths count characters and not bytes. addSplashLine wraps only when splashLineLimit gave a
 * limit.
 */
#include "live/core/splash_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/files/text_encoding.h"

namespace tmn {

std::vector<std::string> wrapSplashLine(const std::string& text, int max) {
    const std::size_t limit = static_cast<std::size_t>(std::max(max, 1));
    std::u32string rest = utf8ToCodePoints(text);
    std::vector<std::string> pieces;
    while (!rest.empty()) {
        // The whole rest stays one piece while it is at most limit + 9 long: with limit 20, a
        // 29-character rest stays whole and a 30-character one is cut at 20.
        std::size_t length = rest.size() > limit + 9 ? limit : rest.size();
        if (length < rest.size()) {
            // Searches back from the last character that fits; a space at index 0 would give an
            // empty piece, so the cut then stays at limit and every pass removes at least one
            // character.
            const std::size_t space = rest.find_last_of(U' ', length - 1);
            if (space != std::u32string::npos && space > 0) length = space;
        }
        pieces.push_back(codePointsToUtf8(std::u32string_view(rest).substr(0, length)));
        rest.erase(0, length);
    }
    return pieces;
}

std::optional<int> splashLineLimit(int width, double averageCharacterWidth) {
    // The negated test also turns away a NaN average width.
    if (width <= 0 || !(averageCharacterWidth > 0.0)) return std::nullopt;
    // Ten pixels are held back before dividing: width 110 at 6.5 per character gives trunc(100 /
    // 6.5) = 15; a width below 10 goes negative and ends as 1.
    const double characters = std::trunc((width - 10) / averageCharacterWidth);
    return characters < 1.0 ? 1 : static_cast<int>(std::min(characters, 1.0e6));
}

void addSplashLine(std::vector<std::string>& lines, const std::string& text, std::optional<int> limit) {
    // Only one line is dropped per call, before wrapping, so a text that wraps into several pieces
    // can leave more than kSplashLinesKept lines.
    if (lines.size() >= kSplashLinesKept) lines.erase(lines.begin());
    if (!limit) {
        lines.push_back(text);
        return;
    }
    for (std::string& piece : wrapSplashLine(text, *limit)) lines.push_back(std::move(piece));
}

}  // namespace tmn
