/*
 * Converts inline Markdown to Pango markup in one left-to-right scan. Escapes and code spans are
 * copied escaped. Star pairs are matched by closingMarker and their insides converted recursively,
 * so bold may hold italic. Every other character is XML-escaped.
 */
#include "tools/userguide/inline_markup.h"

#include "tools/skingen/xml_text.h"

namespace tmn::userguide {
namespace {

constexpr const char* kCodeSpan = "<span font_family=\"DejaVu Sans Mono\" size=\"92%\">";

// The position of the closing marker for an opening one at from, or npos. A single star never closes on a double.
size_t closingMarker(std::string_view text, size_t from, std::string_view marker) {
    // Escaped characters are skipped, so "\*" never closes. In "*a **b** c*" the single star
    // passes over each "**" and closes at the last star.
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (text.compare(i, marker.size(), marker) != 0) continue;
        if (marker == "*" && i + 1 < text.size() && text[i + 1] == '*') {
            ++i;
            continue;
        }
        return i;
    }
    return std::string_view::npos;
}

void appendEscaped(std::string& out, char c) { out += skingen::xmlEscaped(std::string_view(&c, 1)); }

}  // namespace

std::string escapedMarkup(std::string_view text) { return skingen::xmlEscaped(text); }

std::string pangoMarkup(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            appendEscaped(out, text[++i]);
            continue;
        }
        // A backtick without its partner falls through and is written as a plain character.
        if (c == '`') {
            const size_t end = text.find('`', i + 1);
            if (end != std::string_view::npos) {
                out += kCodeSpan + escapedMarkup(text.substr(i + 1, end - i - 1)) + "</span>";
                i = end;
                continue;
            }
        }
        if (c == '*') {
            const bool strong = i + 1 < text.size() && text[i + 1] == '*';
            const std::string_view marker = strong ? "**" : "*";
            const size_t end = closingMarker(text, i + marker.size(), marker);
            // Requiring end beyond the opening marker keeps "****" from becoming an empty tag; it
            // is copied as written.
            if (end != std::string_view::npos && end > i + marker.size()) {
                const char* tag = strong ? "b" : "i";
                out += std::string("<") + tag + ">" +
                       pangoMarkup(text.substr(i + marker.size(), end - i - marker.size())) + "</" + tag + ">";
                // Leaves i on the closing marker's last character, so the loop's increment steps
                // past it.
                i = end + marker.size() - 1;
                continue;
            }
            // An unmatched "**" is copied whole, so its second star cannot open an italic.
            if (strong) {
                out += "**";
                ++i;
                continue;
            }
        }
        appendEscaped(out, c);
    }
    return out;
}

}  // namespace tmn::userguide
