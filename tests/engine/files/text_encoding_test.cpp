/*
 * Checks that qwxTextFile::loadBytes detects the encoding by rules tried in a fixed order and logs
 * the first four bytes and then its verdict. It also splits lines at any line end and decodes to
 * UTF-8, replacing bad input.
 */
#include "engine/files/text_encoding.h"
#include "engine/files/text_file.h"

#include <gtest/gtest.h>

#include "tests/engine/files/text_file_support.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

using LineType = qwxTextFile::LineType;

TEST(TextFileDetection, EightRulesFirstMatchWins) {
    struct Case {
        std::vector<uint8_t> bytes;
        int kind;
        const char* logText;
        std::string firstLine;
    };
    // By this table, kinds 0 to 5 are ANSI, UTF8, UTF16BE, UTF16LE, UTF32BE and UTF32LE. FF FE
    // followed by two zeros counts as UTF32LE, and so does a bare FF FE.
    const Case cases[] = {
        {{0xFF, 0xFE, 'A', 0, 'B', 0}, 3, "File is aparently UTF16LE", "AB"},
        {{0xFF, 0xFE, 0, 0, 'A', 0, 0, 0}, 5, "File is aparently UTF32LE", "A"},
        {{0xFE, 0xFF, 0, 'A', 0, 'B'}, 2, "File is aparently UTF16BE", "AB"},
        {{'A', 0, 'B', 0}, 3, "File is aparently UTF16LE (no header!)", "AB"},
        {{0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9}, 1, "File is aparently UTF8", "h\xC3\xA9"},
        {{0, 'A', 0, 'B'}, 2, "File is aparently UTF16BE (no header!)", "AB"},
        {{0, 0, 0xFE, 0xFF, 0, 0, 0, 'A'}, 4, "File is aparently UTF32BE", "A"},
        {{'h', 0xE9}, 0, "File is aparently ANSI", "h\xC3\xA9"},
        {{0xFF, 0xFE}, 5, "File is aparently UTF32LE", ""},
        {{0xEF, 0xBB}, 0, "File is aparently ANSI", "\xC3\xAF\xC2\xBB"},
        {{}, 0, "File is aparently ANSI", ""},
    };
    // ANSI maps each byte to one code point, so 0xE9 becomes C3 A9, and a cut-off EF BB decodes
    // the same way.
    for (const Case& c : cases) {
        LogCapture log;
        qwxTextFile file;
        file.loadBytes(c.bytes);
        EXPECT_EQ(file.getEncodingKind(), c.kind) << c.logText;
        // Empty input yields no lines, so getLine is called only when a line exists.
        EXPECT_EQ(file.getLineCount() ? file.getLine(0) : std::string(), c.firstLine) << c.logText;
        std::vector<std::string> texts = log.texts();
        // Each load logs exactly two lines: the first four bytes, then the verdict.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1], c.logText);
    }
    LogCapture log;
    qwxTextFile file;
    file.loadBytes(std::vector<uint8_t>{0xEF, 0xBB, 0xBF, 'x'});
    EXPECT_EQ(log.texts().at(0), "First 4 bytes in file: 0xef 0xbb 0xbf 0x78");
}

TEST(TextFileDetection, LineEndsOfEveryKind) {
    qwxTextFile file;
    // Covers every line end, including two returns in a row, which leave an empty Mac line, and a
    // last line with no end.
    file.loadBytes(bytesOf("unix\ndos\r\nmac\rtwo macs\r\rlast"));
    std::vector<std::pair<std::string, LineType>> expected = {{"unix", LineType::Unix}, {"dos", LineType::Dos},
                                                              {"mac", LineType::Mac},   {"two macs", LineType::Mac},
                                                              {"", LineType::Mac},      {"last", LineType::None}};
    ASSERT_EQ(file.getLineCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(file.getLine(i), expected[i].first) << i;
        EXPECT_EQ(file.getLineType(i), expected[i].second) << i;
    }
    // A trailing return ends the last line and adds no empty one.
    file.loadBytes(bytesOf("ends with return\r"));
    ASSERT_EQ(file.getLineCount(), 1u);
    EXPECT_EQ(file.getLineType(0), LineType::Mac);
}

TEST(TextFileDetection, InvalidSequencesDecodeAsReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::vector<uint8_t> bytes;
        std::string line;
    };
    // The cases are a byte that cannot start a sequence, a sequence cut off at the end, an
    // overlong form (one replacement per byte), a UTF-8 surrogate (one replacement), a high
    // surrogate with no low one, a lone low surrogate, an odd trailing UTF-16 byte, a UTF-32 value
    // above 0x10FFFF and a short UTF-32 tail.
    const Case cases[] = {
        {{0xEF, 0xBB, 0xBF, 'a', 0xFF, 'b'}, "a" + replacement + "b"},
        {{0xEF, 0xBB, 0xBF, 'a', 0xE2, 0x82}, "a" + replacement},
        {{0xEF, 0xBB, 0xBF, 0xC0, 0xAF}, replacement + replacement},
        {{0xEF, 0xBB, 0xBF, 0xED, 0xA0, 0x80}, replacement},
        {{0xFF, 0xFE, 'a', 0, 0x00, 0xD8, 'b', 0}, "a" + replacement + "b"},
        {{0xFF, 0xFE, 'a', 0, 0x00, 0xDC}, "a" + replacement},
        {{0xFF, 0xFE, 'a', 0, 'b'}, "a" + replacement},
        {{0, 0, 0xFE, 0xFF, 0, 0x11, 0, 0}, replacement},
        {{0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 'b'}, "a" + replacement},
    };
    for (const Case& c : cases) {
        qwxTextFile file;
        file.loadBytes(c.bytes);
        ASSERT_EQ(file.getLineCount(), 1u);
        EXPECT_EQ(file.getLine(0), c.line);
    }
}

}  // namespace
}  // namespace tmn::test
