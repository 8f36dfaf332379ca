/*
 * Converts between bytes in the six TextEncoding kinds and UTF-32 strings. detectTextEncoding
 * picks a kind from the first four bytes, and decodeText turns bytes into code points, using
 * U+FFFD for anything malformed. encodeText and byteOrderMark produce the bytes to write, and the
 * UTF-8 string helpers reuse decodeText and appendUtf8. The encoders first map surrogates and
 * values above 0x10FFFF to U+FFFD.
 */
#include "engine/files/text_encoding.h"

namespace tmn {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// Surrogates are refused as code points because they only exist as halves of a UTF-16 pair.
bool isValidCodePoint(char32_t c) { return c <= 0x10FFFF && !isSurrogate(c); }

// One UTF-8 sequence from the start of the bytes: the code point and the bytes it used (1 for an invalid byte).
char32_t decodeUtf8Sequence(const uint8_t* p, std::size_t available, std::size_t& used) {
    used = 1;
    uint8_t lead = p[0];
    if (lead < 0x80) return lead;
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // C0 and C1 could only start overlong two-byte forms, and leads above F4 would exceed
    // 0x10FFFF, so they take the replacement branch along with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // A missing byte or a byte that is not a continuation ends the bad sequence, and that byte
        // is decoded again as the start of the next sequence: E2 41 gives U+FFFD and then 'A'.
        if (i >= available || (p[i] & 0xC0) != 0x80) {
            used = i;
            return kReplacement;
        }
        value = value << 6 | (p[i] & 0x3F);
    }
    // Complete but overlong or out-of-range sequences consume all their bytes: E0 80 80 decodes to
    // 0, which is below 0x800, and ED A0 80 decodes to the surrogate D800; each gives one U+FFFD.
    if (value < minimum || !isValidCodePoint(value)) {
        used = length;
        return kReplacement;
    }
    used = length;
    return value;
}

char32_t readUnit16(const uint8_t* p, bool bigEndian) {
    return bigEndian ? char32_t(p[0] << 8 | p[1]) : char32_t(p[1] << 8 | p[0]);
}

char32_t readUnit32(const uint8_t* p, bool bigEndian) {
    return bigEndian ? char32_t(uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3])
                     : char32_t(uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]);
}

void decodeUtf16(std::span<const uint8_t> bytes, bool bigEndian, std::u32string& out) {
    std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t unit = readUnit16(bytes.data() + 2 * i, bigEndian);
        // A high surrogate pairs only with a low one that follows it: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            char32_t low = readUnit16(bytes.data() + 2 * (i + 1), bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // An unpaired surrogate of either kind becomes U+FFFD, and any other unit is its own code
        // point; an odd trailing byte adds one more U+FFFD.
        out.push_back(isSurrogate(unit) ? kReplacement : unit);
    }
    if (bytes.size() % 2) out.push_back(kReplacement);
}

void decodeUtf32(std::span<const uint8_t> bytes, bool bigEndian, std::u32string& out) {
    std::size_t units = bytes.size() / 4;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t value = readUnit32(bytes.data() + 4 * i, bigEndian);
        out.push_back(isValidCodePoint(value) ? value : kReplacement);
    }
    // One to three leftover bytes likewise give a single U+FFFD.
    if (bytes.size() % 4) out.push_back(kReplacement);
}

void appendUnit16(char32_t unit, bool bigEndian, std::vector<uint8_t>& out) {
    uint8_t high = static_cast<uint8_t>(unit >> 8);
    uint8_t low = static_cast<uint8_t>(unit);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
}

void appendUtf8(char32_t c, std::string& out) {
    // Invalid input is written as U+FFFD, so each sequence appended is well formed.
    if (!isValidCodePoint(c)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

DetectedEncoding detectTextEncoding(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    using namespace TextEncoding;
    // Order matters here: FF FE is UTF-16LE only when a non-zero byte follows it, while FF FE 00
    // 00 is the UTF-32LE mark. An input of just FF FE also lands on UTF-32LE, because its missing
    // bytes read as 0.
    if (b0 == 0xFF && b1 == 0xFE && (b2 || b3)) return {Utf16LE, 2, "File is aparently UTF16LE"};
    if (b0 == 0xFF && b1 == 0xFE) return {Utf32LE, 4, "File is aparently UTF32LE"};
    if (b0 == 0xFE && b1 == 0xFF) return {Utf16BE, 2, "File is aparently UTF16BE"};
    // Without a mark, ASCII text in UTF-16 shows up as alternating zero bytes: "ab" is 61 00 62 00
    // in LE and 00 61 00 62 in BE.
    if (b0 && !b1 && b2 && !b3) return {Utf16LE, 0, "File is aparently UTF16LE (no header!)"};
    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) return {Utf8, 3, "File is aparently UTF8"};
    if (!b0 && b1 && !b2 && b3) return {Utf16BE, 0, "File is aparently UTF16BE (no header!)"};
    if (!b0 && !b1 && b2 == 0xFE && b3 == 0xFF) return {Utf32BE, 4, "File is aparently UTF32BE"};
    // Anything else, including empty input (all four bytes 0), is ANSI with nothing to skip.
    return {Ansi, 0, "File is aparently ANSI"};
}

DetectedEncoding detectTextEncoding(std::span<const uint8_t> bytes) {
    // Bytes past the end of the span read as 0, so a file shorter than four bytes is never read
    // past its end.
    auto at = [&bytes](std::size_t i) -> uint8_t { return i < bytes.size() ? bytes[i] : 0; };
    return detectTextEncoding(at(0), at(1), at(2), at(3));
}

std::u32string decodeText(std::span<const uint8_t> bytes, int kind) {
    std::u32string out;
    // Each kind yields at most one code point per input byte, so this reserve is enough.
    out.reserve(bytes.size());
    switch (kind) {
    case TextEncoding::Utf8:
        for (std::size_t i = 0; i < bytes.size();) {
            std::size_t used = 1;
            out.push_back(decodeUtf8Sequence(bytes.data() + i, bytes.size() - i, used));
            i += used;
        }
        break;
    case TextEncoding::Utf16BE:
        decodeUtf16(bytes, true, out);
        break;
    case TextEncoding::Utf16LE:
        decodeUtf16(bytes, false, out);
        break;
    case TextEncoding::Utf32BE:
        decodeUtf32(bytes, true, out);
        break;
    case TextEncoding::Utf32LE:
        decodeUtf32(bytes, false, out);
        break;
    // ANSI and any unknown kind map each byte to the code point of the same value.
    default:
        for (uint8_t b : bytes) out.push_back(b);
        break;
    }
    return out;
}

void encodeText(std::u32string_view text, int kind, std::vector<uint8_t>& out) {
    for (char32_t c : text) {
        if (!isValidCodePoint(c)) c = kReplacement;
        switch (kind) {
        case TextEncoding::Utf8: {
            std::string bytes;
            appendUtf8(c, bytes);
            out.insert(out.end(), bytes.begin(), bytes.end());
            break;
        }
        case TextEncoding::Utf16BE:
        case TextEncoding::Utf16LE: {
            bool bigEndian = kind == TextEncoding::Utf16BE;
            // Above U+FFFF a pair is written: 0x1F600 less 0x10000 is 0xF600, whose top ten bits
            // 0x3D give D83D and whose low ten bits 0x200 give DE00.
            if (c >= 0x10000) {
                appendUnit16(0xD800 + ((c - 0x10000) >> 10), bigEndian, out);
                appendUnit16(0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian, out);
            } else {
                appendUnit16(c, bigEndian, out);
            }
            break;
        }
        case TextEncoding::Utf32BE:
            for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(c >> shift));
            break;
        case TextEncoding::Utf32LE:
            for (int shift = 0; shift <= 24; shift += 8) out.push_back(static_cast<uint8_t>(c >> shift));
            break;
        default:
            // Unknown kinds are written as ANSI too, and U+FFFD from invalid input also becomes
            // '?'.
            out.push_back(c <= 0xFF ? static_cast<uint8_t>(c) : '?');
            break;
        }
    }
}

std::span<const uint8_t> byteOrderMark(int kind) {
    // The arrays are static, so the returned span stays valid after the call.
    static const uint8_t utf8[] = {0xEF, 0xBB, 0xBF};
    static const uint8_t utf16be[] = {0xFE, 0xFF};
    static const uint8_t utf16le[] = {0xFF, 0xFE};
    static const uint8_t utf32be[] = {0x00, 0x00, 0xFE, 0xFF};
    static const uint8_t utf32le[] = {0xFF, 0xFE, 0x00, 0x00};
    switch (kind) {
    case TextEncoding::Utf8:
        return utf8;
    case TextEncoding::Utf16BE:
        return utf16be;
    case TextEncoding::Utf16LE:
        return utf16le;
    case TextEncoding::Utf32BE:
        return utf32be;
    case TextEncoding::Utf32LE:
        return utf32le;
    default:
        return {};
    }
}

std::u32string utf8ToCodePoints(std::string_view text) {
    return decodeText({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, TextEncoding::Utf8);
}

std::string codePointsToUtf8(std::u32string_view text) {
    std::string out;
    // Each code point takes at least one byte, so this reserve is a lower bound.
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(c, out);
    return out;
}

}  // namespace tmn
