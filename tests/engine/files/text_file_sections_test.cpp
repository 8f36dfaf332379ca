/*
 * Tests qwxTextFile's key and section handling. Keys match by exact case and values are trimmed.
 * Section names match regardless of case and cover the lines up to the next header. setValue edits
 * memory only, while setSectionValue writes the file, ending any new lines in CR LF.
 */
#include "engine/files/text_file.h"

#include <gtest/gtest.h>

#include "tests/engine/files/text_file_support.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

using LineType = qwxTextFile::LineType;

// Loads text from memory only; no file lies behind it.
qwxTextFile fileWith(const std::string& text) {
    qwxTextFile file;
    file.loadBytes(bytesOf(text));
    return file;
}

std::vector<std::string> linesOf(const qwxTextFile& file) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < file.getLineCount(); ++i) lines.push_back(file.getLine(i));
    return lines;
}

TEST(TextFileKeys, ParseLineTrimsAndRejectsLinesWithoutKeyOrValue) {
    struct Case {
        const char* line;
        bool isKeyValue;
        const char* key;
        const char* value;
    };
    // Key and value are trimmed of spaces and tabs and split at the first equals sign; a line with
    // an empty key or an empty value is not a key line.
    const Case cases[] = {
        {"  InstallationDir \t=  /opt/tmn/  ", true, "InstallationDir", "/opt/tmn/"},
        {"a=b=c", true, "a", "b=c"},
        {"=value", false, "", ""},
        {"key =   ", false, "", ""},
        {"   = value", false, "", ""},
        {"no equals sign", false, "", ""},
    };
    for (const Case& c : cases) {
        qwxTextFile file = fileWith(c.line);
        std::string key;
        std::string value;
        EXPECT_EQ(file.parseLine(0, key, value), c.isKeyValue) << c.line;
        if (c.isKeyValue) {
            EXPECT_EQ(key, c.key);
            EXPECT_EQ(value, c.value);
        }
    }
    qwxTextFile file = fileWith("x = 1\nKey = 2\nkey = 3\n");
    EXPECT_EQ(file.findKey("key"), 2);
    EXPECT_EQ(file.findKey("KEY"), -1);
    EXPECT_EQ(file.getValue("Key", "d"), "2");
    EXPECT_EQ(file.getValue("missing", "d"), "d");
}

TEST(TextFileKeys, SetValueReplacesAnExistingLineOnlyAndDoesNotWrite) {
    TempInstallation installation;
    std::string path = installation.file("prefs.txt");
    writeBytes(path, bytesOf("a=1\nb=2\n"));
    qwxTextFile file(path);
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(file.setValue("b", "x"));
    // The replaced line is rebuilt as the key, a spaced equals sign and the value, and it takes a
    // DOS line end.
    EXPECT_EQ(file.getLine(1), "b = x");
    EXPECT_EQ(file.getLineType(1), LineType::Dos);
    EXPECT_FALSE(file.setValue("c", "y"));
    EXPECT_EQ(file.getLineCount(), 2u);
    // Nothing reaches the disk, and the missing key was not added.
    EXPECT_EQ(fileBytes(path), bytesOf("a=1\nb=2\n"));
}

TEST(TextFileSections, ReadSectionFindsTheKeyOnlyInsideItsSection) {
    qwxTextFile file = fileWith("3 = before\n[other]\n3 = other\n[paths]\n3 = \"/usr/lib/vst/x.so\"\n[later]\n4 = y\n");
    std::string value = "stale";
    // Section "Paths" matches "[paths]"; the last argument strips the surrounding quotes.
    EXPECT_TRUE(file.readSection("Paths", "3", value, true));
    EXPECT_EQ(value, "/usr/lib/vst/x.so");
    EXPECT_TRUE(file.readSection("Paths", "3", value, false));
    EXPECT_EQ(value, "\"/usr/lib/vst/x.so\"");
    EXPECT_FALSE(file.readSection("Paths", "4", value, true));
    // A failed read clears the value.
    EXPECT_EQ(value, "");
    // An empty section name means the lines before the first header.
    EXPECT_TRUE(file.readSection("", "3", value, true));
    EXPECT_EQ(value, "before");

    qwxTextFile onlyBefore = fileWith("3 = before\n[Paths]\n0 = x\n");
    // A key that appears before the header does not count for the section.
    EXPECT_FALSE(onlyBefore.readSection("Paths", "3", value, true));
}

TEST(TextFileSections, SetSectionValueAppendsAMissingSection) {
    TempInstallation installation;
    std::string path = installation.file("list.txt");
    writeBytes(path, bytesOf("[Other]\n0 = keep\n"));
    qwxTextFile file(path);
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(file.setSectionValue("Paths", "0", "x", false));
    EXPECT_EQ(linesOf(file), (std::vector<std::string>{"[Other]", "0 = keep", "[Paths]", "0 = x"}));
    // The new section and key are appended with CR LF while the old lines keep LF, and the file is
    // written at once.
    EXPECT_EQ(fileBytes(path), bytesOf("[Other]\n0 = keep\n[Paths]\r\n0 = x\r\n"));
}

TEST(TextFileSections, SetSectionValueLeavesOneLineForTheKeyRightAfterTheHeader) {
    TempInstallation installation;
    std::string path = installation.file("list.txt");
    writeBytes(path, bytesOf("[Other]\n0 = keep\n[paths]\n1 = a\n0 = old\n[Last]\n0 = last\n"));
    qwxTextFile file(path);
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(file.setSectionValue("Paths", "0", "x", false));
    // The old key line is removed and the key is placed right after the header, ahead of the
    // section's other keys.
    EXPECT_EQ(linesOf(file),
              (std::vector<std::string>{"[Other]", "0 = keep", "[paths]", "0 = x", "1 = a", "[Last]", "0 = last"}));
    qwxTextFile again(path);
    ASSERT_TRUE(again.open());
    // Reloading from disk gives the same lines, so the change was written.
    EXPECT_EQ(linesOf(again), linesOf(file));
}

TEST(TextFileSections, RemoveWithoutTheKeyAnswersTrueAndRewritesTheFileUnchanged) {
    TempInstallation installation;
    std::string path = installation.file("list.txt");
    const std::vector<uint8_t> original = bytesOf("[Paths]\r\n1 = a\r\n");
    writeBytes(path, original);
    qwxTextFile file(path);
    ASSERT_TRUE(file.open());
    // Removing a key that is absent still answers true and rewrites identical bytes.
    EXPECT_TRUE(file.setSectionValue("Paths", "0", "", true));
    EXPECT_EQ(fileBytes(path), original);
    EXPECT_TRUE(file.setSectionValue("Paths", "1", "", true));
    // Removing the section's only key leaves the header alone.
    EXPECT_EQ(fileBytes(path), bytesOf("[Paths]\r\n"));
}

}  // namespace
}  // namespace tmn::test
