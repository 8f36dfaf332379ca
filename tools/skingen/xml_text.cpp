/*
 * Escapes the four XML special characters one byte at a time; all other bytes, multibyte UTF-8
 * included, are copied unchanged, and empty text gives an empty string.
 */
#include "tools/skingen/xml_text.h"

namespace tmn::skingen {

std::string xmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

}  // namespace tmn::skingen
