/*
 * Tests qwxTextFile reading and writing: round trips over every encoding kind and line end,
 * multi-byte sequences that cross 1024-byte boundaries, the ANSI form and its switch to UTF-8,
 * failed writes, and the create and open rules. Each test works under a TempInstallation. It sets
 * up or checks raw file bytes with bytesOf, writeBytes and fileBytes, so the assertions cover both
 * what reaches disk and what a fresh qwxTextFile reads back.
 */
#include "engine/files/text_file.h"
#include "engine/files/text_encoding.h"

#include <gtest/gtest.h>

#include "tests/engine/files/text_file_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

using LineType = qwxTextFile::LineType;

// Pairs each line's text with its line type, so one EXPECT_EQ compares a whole file including how
// each line ended.
std::vector<std::pair<std::string, LineType>> typedLinesOf(const qwxTextFile& file) {
    std::vector<std::pair<std::string, LineType>> lines;
    for (std::size_t i = 0; i < file.getLineCount(); ++i) lines.emplace_back(file.getLine(i), file.getLineType(i));
    return lines;
}

// Writes the same lines in six encoding kinds times three line ends, reads them back, then edits a
// section through setSectionValue and reads the file once more to see that the edit kept both the
// encoding and the other lines.
TEST(TextFileRoundTrip, EveryEncodingWithEveryLineEnd) {
    const std::vector<std::string> unicodeLines = {
        "[Paths]", "0 = \"/home/j\xC3\xBCrgen/\xE2\x82\xAC/\xF0\x9D\x84\x9E.so\"", "", "name = Tormalin"};
    const std::vector<std::string> latinLines = {"[Paths]", "0 = \"/home/j\xC3\xBCrgen/caf\xC3\xA9.so\"", "",
                                                 "name = Tormalin"};
    TempInstallation installation;
    // Each encoding kind from 0 to 5 is tried; the test only needs that open detects the kind that
    // write used.
    for (int kind = 0; kind <= 5; ++kind) {
        for (LineType type : {LineType::Unix, LineType::Dos, LineType::Mac}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " line type " << static_cast<int>(type));
            // The ANSI kind gets lines that fit Latin-1: as TextFileAnsi shows, a line that does
            // not fit switches the write to UTF-8, which would fail the kind check below.
            const std::vector<std::string>& texts = kind == TextEncoding::Ansi ? latinLines : unicodeLines;
            std::string path = installation.file("list" + std::to_string(kind) + ".txt");
            qwxTextFile written(path);
            written.setEncodingKind(kind);
            // Lines are added as Unix but written with the loop's type, so write(type) must apply
            // one line end to every line, as the expectations below require.
            for (const std::string& text : texts) written.addLine(text, LineType::Unix);
            ASSERT_TRUE(written.write(type));

            qwxTextFile read(path);
            ASSERT_TRUE(read.open());
            EXPECT_EQ(read.getEncodingKind(), kind);
            std::vector<std::pair<std::string, LineType>> expected;
            for (const std::string& text : texts) expected.emplace_back(text, type);
            EXPECT_EQ(typedLinesOf(read), expected);

            // setSectionValue writes to disk itself, since the separate qwxTextFile opened next
            // sees the change.
            ASSERT_TRUE(read.setSectionValue("Paths", "1", "/opt/plug.so", false));
            qwxTextFile again(path);
            ASSERT_TRUE(again.open());
            EXPECT_EQ(again.getEncodingKind(), kind);
            // The new key lands right after the section header, ahead of the existing "0" entry,
            // unquoted and with a Dos line end whatever the file used.
            expected.insert(expected.begin() + 1, {"1 = /opt/plug.so", LineType::Dos});
            EXPECT_EQ(typedLinesOf(again), expected);
        }
    }
}

// Places the multi-byte sequences across the 1024 and 2048 byte offsets in both UTF-8 and UTF-16,
// so a reader working in 1024-byte pieces must join sequences split between pieces.
TEST(TextFileRoundTrip, SequencesStraddlingTheOldPieceBoundariesSurvive) {
    TempInstallation installation;
    const std::string euro = "\xE2\x82\xAC";      // three bytes in UTF-8, one unit in UTF-16
    const std::string clef = "\xF0\x9D\x84\x9E";  // four bytes in UTF-8, a surrogate pair in UTF-16

    // UTF-8: mark (3) + 1020 ASCII puts the euro sign on bytes 1023-1025; the clef lands on 2046-2049.
    std::string utf8Text = std::string(1020, 'a') + euro + std::string(1020, 'b') + clef + std::string(1000, 'c');
    std::vector<uint8_t> utf8 = bytesOf("\xEF\xBB\xBF" + utf8Text);
    // Guards the layout: if the padding lengths change, these checks fail before the read checks
    // can pass by chance.
    ASSERT_EQ(utf8[1023], 0xE2);
    ASSERT_EQ(utf8[2046], 0xF0);
    writeBytes(installation.file("utf8.txt"), utf8);

    // UTF-16 little-endian: mark (2) + 510 units puts a surrogate pair on bytes 1022-1025, another on 2046-2049.
    std::u32string utf16Text = std::u32string(510, U'a') + U"\U0001D11E" + std::u32string(509, U'b') + U"\u20AC" +
                               U"\U0001D11E" + std::u32string(500, U'c');
    std::vector<uint8_t> utf16 = {0xFF, 0xFE};
    encodeText(utf16Text, TextEncoding::Utf16LE, utf16);
    // Little-endian puts the high byte of the leading surrogate at the odd offset: 2 + 510 × 2 =
    // 1022 starts the pair, so its high byte is 1023; 1026 + 509 × 2 + 2 = 2046 starts the second
    // pair, high byte 2047.
    ASSERT_EQ(utf16[1023], 0xD8);
    ASSERT_EQ(utf16[2047], 0xD8);
    writeBytes(installation.file("utf16.txt"), utf16);

    qwxTextFile fromUtf8(installation.file("utf8.txt"));
    ASSERT_TRUE(fromUtf8.open());
    // The text has no line break, so it reads as exactly one line even without a final newline.
    ASSERT_EQ(fromUtf8.getLineCount(), 1u);
    EXPECT_EQ(fromUtf8.getLine(0), utf8Text);

    qwxTextFile fromUtf16(installation.file("utf16.txt"));
    ASSERT_TRUE(fromUtf16.open());
    ASSERT_EQ(fromUtf16.getLineCount(), 1u);
    EXPECT_EQ(fromUtf16.getLine(0), codePointsToUtf8(utf16Text));
}

// A file with no mark whose high bytes are not valid UTF-8 is taken as ANSI; each such byte
// becomes a two-byte UTF-8 sequence in memory, and writing turns it back, CRLF included, into the
// same bytes.
TEST(TextFileAnsi, WritesIso88591BackWhenEverythingFits) {
    TempInstallation installation;
    std::string path = installation.file("plugins.txt");
    const std::vector<uint8_t> original = bytesOf("caf\xE9 = 1\r\nna\xEFve = 2\r\n");
    writeBytes(path, original);
    qwxTextFile file(path);
    ASSERT_TRUE(file.open());
    ASSERT_EQ(file.getEncodingKind(), TextEncoding::Ansi);
    EXPECT_EQ(file.getLine(0), "caf\xC3\xA9 = 1");
    ASSERT_TRUE(file.write());
    EXPECT_EQ(fileBytes(path), original);
    EXPECT_EQ(file.getEncodingKind(), TextEncoding::Ansi);
}

// One character outside Latin-1 makes write switch the whole file to UTF-8 with a mark, log that
// it did so, and re-encode the lines read as ANSI.
TEST(TextFileAnsi, SwitchesToUtf8WithMarkWhenACharacterDoesNotFit) {
    TempInstallation installation;
    std::string path = installation.file("plugins.txt");
    writeBytes(path, bytesOf("caf\xE9 = 1\r\n"));
    qwxTextFile file(path);
    ASSERT_TRUE(file.open());
    file.addLine("price = 5 \xE2\x82\xAC", LineType::Dos);
    LogCapture log;
    ASSERT_TRUE(file.write());
    EXPECT_EQ(file.getEncodingKind(), TextEncoding::Utf8);
    EXPECT_TRUE(log.containsText("File " + path + " does not fit ANSI, writing it as UTF8"));
    EXPECT_EQ(fileBytes(path), bytesOf("\xEF\xBB\xBF"
                                       "caf\xC3\xA9 = 1\r\nprice = 5 \xE2\x82\xAC\r\n"));
    qwxTextFile again(path);
    ASSERT_TRUE(again.open());
    EXPECT_EQ(again.getLine(1), "price = 5 \xE2\x82\xAC");
}

// The line fits Latin-1, but in that form its first two bytes would be read back as a byte order
// mark; the read-back check passes only if write picks a form that open decodes to the same text.
TEST(TextFileAnsi, AnAnsiStartThatWouldReadBackAsAMarkIsWrittenAsUtf8) {
    TempInstallation installation;
    std::string path = installation.file("odd.txt");
    qwxTextFile file(path);
    file.addLine("\xC3\xBF\xC3\xBE starts like a mark", LineType::Unix);  // y-diaeresis, thorn: FF FE in Latin-1
    ASSERT_TRUE(file.write());
    qwxTextFile again(path);
    ASSERT_TRUE(again.open());
    EXPECT_EQ(again.getLine(0), "\xC3\xBF\xC3\xBE starts like a mark");
}

// Both a missing folder and a folder path that is really a plain file make write and both forms of
// setSectionValue fail, log the failure at level 1, and leave the plain file's bytes untouched.
TEST(TextFileWrite, FailsWhenTheFolderIsMissingOrIsAFile) {
    TempInstallation installation;
    writeBytes(installation.file("plain"), bytesOf("x"));
    for (const std::string& path : {installation.file("missing/list.txt"), installation.file("plain/list.txt")}) {
        LogCapture log;
        qwxTextFile file(path);
        file.addLine("a = b");
        EXPECT_FALSE(file.write()) << path;
        EXPECT_FALSE(file.setSectionValue("Paths", "0", "x", false)) << path;
        EXPECT_FALSE(file.setSectionValue("Paths", "0", "", true)) << path;
        std::vector<LogCapture::Row> rows = log.rows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].level, 1u);
        EXPECT_EQ(rows[0].text, "can't write buffer '" + path + "' to disk.");
    }
    EXPECT_EQ(fileBytes(installation.file("plain")), bytesOf("x"));
}

// create fails on a file that already exists and open fails on one that does not; an empty created
// file opens with no lines.
TEST(TextFileOpen, CreateRefusesAnExistingFileAndOpenAMissingOne) {
    TempInstallation installation;
    qwxTextFile file(installation.file("new.txt"));
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(file.open());
    EXPECT_TRUE(file.create());
    EXPECT_TRUE(file.exists());
    EXPECT_FALSE(file.create());
    EXPECT_TRUE(file.open());
    EXPECT_EQ(file.getLineCount(), 0u);
}

}  // namespace
}  // namespace tmn::test
