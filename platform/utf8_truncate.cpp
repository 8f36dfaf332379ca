#include "platform/utf8_truncate.h"

namespace tmn {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Bytes of the sequence that a lead byte starts (1 for ASCII and for bytes that cannot lead).
std::size_t sequenceLength(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0xF0 && b <= 0xF7) return 4;
    if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
    if (b >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::size_t utf8PrefixLength(std::string_view text, std::size_t maxBytes) noexcept {
    if (text.size() <= maxBytes) return text.size();
    // Step back over at most three continuation bytes to the lead byte of the sequence the cut falls into.
    std::size_t lead = maxBytes;
    for (int steps = 0; steps < 3 && lead > 0 && isContinuationByte(text[lead]); ++steps) --lead;
    if (!isContinuationByte(text[lead]) && lead < maxBytes && lead + sequenceLength(text[lead]) > maxBytes) {
        return lead;
    }
    return maxBytes;
}

void truncateUtf8(std::string& text, std::size_t maxBytes) { text.resize(utf8PrefixLength(text, maxBytes)); }

}  // namespace tmn
