// The guide's Markdown dialect: every block kind from a small source, and one table of faulty sources, each refused
// with the line of its fault.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/userguide/guide_source.h"

namespace tmn::userguide {
namespace {

constexpr const char* kFrontMatter = "---\ntitle: T\nsubtitle: S\n---\n";

// Parses a body behind that front matter, so the block tests need no cover of their own and their
// line numbers start at 5.
GuideSource parsedBody(const std::string& body) { return parseGuideSource(kFrontMatter + body); }

TEST(GuideSource, FrontMatterGivesTheCover) {
    const GuideSource source = parseGuideSource(
        "<!-- a comment\nover two lines -->\n---\ntitle: TormalinII\nsubtitle: User guide\ntagline: A line\n"
        "maker: Maker\ncover: panel:amp_01, file:splash.jpg\n---\n# One\n");
    EXPECT_EQ(source.title, "TormalinII");
    EXPECT_EQ(source.subtitle, "User guide");
    EXPECT_EQ(source.tagline, "A line");
    EXPECT_EQ(source.maker, "Maker");
    EXPECT_EQ(source.cover, "panel:amp_01, file:splash.jpg");
    ASSERT_EQ(source.blocks.size(), 1u);
    EXPECT_EQ(source.blocks[0].line, 10);
}

TEST(GuideSource, EveryBlockKind) {
    const GuideSource source = parsedBody(
        "# Chapter *one*\n"
        "## Section\n"
        "### Sub\n"
        "A paragraph\nover two lines.\n"
        "- a bullet\n  continued\n"
        "- second\n"
        "12. twelve\n"
        "> a note\nlazily continued\n\n"
        "| A | B \\| C |\n|---|:--:|\n| 1 | 2 |\n"
        "![Caption *here*](panel:amp_01)\n"
        "{{modules}}\n"
        "Text <!-- gone --> kept\n");
    std::vector<BlockKind> kinds;
    for (const Block& block : source.blocks) kinds.push_back(block.kind);
    // Twelve blocks are expected. The unmarked line after the note joins the note, and the table's
    // three source lines make a single Table block.
    EXPECT_EQ(kinds, (std::vector<BlockKind>{BlockKind::Chapter, BlockKind::Section, BlockKind::Subsection,
                                             BlockKind::Paragraph, BlockKind::Bullet, BlockKind::Bullet,
                                             BlockKind::Numbered, BlockKind::Note, BlockKind::Table, BlockKind::Picture,
                                             BlockKind::Modules, BlockKind::Paragraph}));
    const std::vector<Block>& b = source.blocks;
    EXPECT_EQ(b[0].text, "Chapter *one*");
    // Lines of a paragraph, a bullet's indented continuation and a note's continuation are each
    // joined with one space.
    EXPECT_EQ(b[3].text, "A paragraph over two lines.");
    EXPECT_EQ(b[4].text, "a bullet continued");
    EXPECT_EQ(b[6].number, 12);
    EXPECT_EQ(b[6].text, "twelve");
    EXPECT_EQ(b[7].text, "a note lazily continued");
    // The escaped bar stays inside its cell as a plain bar. The separator row does not appear
    // among the rows.
    EXPECT_EQ(b[8].rows, (std::vector<std::vector<std::string>>{{"A", "B | C"}, {"1", "2"}}));
    EXPECT_EQ(b[9].text, "Caption *here*");
    EXPECT_EQ(b[9].picture, "panel:amp_01");
    // The comment is cut out with nothing in its place, so the spaces on both sides of it remain,
    // giving two spaces.
    EXPECT_EQ(b[11].text, "Text  kept");
    EXPECT_EQ(b[0].line, 5);
    // The table block carries the line of its header row: 4 front matter lines plus 12 body lines
    // before it gives 17.
    EXPECT_EQ(b[8].line, 17);
}

// A bullet line ends the paragraph before it without a blank line. The unindented line after the
// bullet starts a new paragraph rather than continuing the bullet.
TEST(GuideSource, AParagraphEndsWhereAnotherBlockBegins) {
    const GuideSource source = parsedBody("Words\n- item\nmore words\n\n# Next\n");
    ASSERT_EQ(source.blocks.size(), 4u);
    EXPECT_EQ(source.blocks[0].text, "Words");
    EXPECT_EQ(source.blocks[1].kind, BlockKind::Bullet);
    EXPECT_EQ(source.blocks[2].text, "more words");
    EXPECT_EQ(source.blocks[3].kind, BlockKind::Chapter);
}

// A front matter with no body gives no blocks. The carriage returns of Windows line ends do not
// reach the text, so the two body lines join as "One two".
TEST(GuideSource, WindowsLineEndsAndAnEmptyBody) {
    EXPECT_TRUE(parseGuideSource("---\r\ntitle: T\r\n---\r\n").blocks.empty());
    const GuideSource source = parseGuideSource("---\r\ntitle: T\r\n---\r\nOne\r\ntwo\r\n");
    ASSERT_EQ(source.blocks.size(), 1u);
    EXPECT_EQ(source.blocks[0].text, "One two");
}

struct FaultySourceCase {
    const char* name;
    const char* source;
    int line;                 // where the fault is reported
    const char* messagePart;  // a part of the message
};

TEST(GuideSource, FaultySourcesAreRefusedWithTheirLine) {
    const FaultySourceCase cases[] = {
        {"no front matter", "# Chapter\n", 1, "no title"},
        {"front matter without title", "---\nsubtitle: S\n---\n", 1, "no title"},
        {"unclosed front matter", "\n---\ntitle: T\n", 2, "closing"},
        {"unknown key", "---\ntitle: T\ncolour: red\n---\n", 3, "unknown front matter key \"colour\""},
        {"line without colon", "---\ntitle: T\njust words\n---\n", 3, "key: value"},
        {"unclosed comment", "---\ntitle: T\n---\ntext <!-- never\nclosed\n", 4, "-->"},
        {"picture without reference", "---\ntitle: T\n---\n![caption]()\n", 4, "reference"},
        {"picture without brackets", "---\ntitle: T\n---\n![caption\n", 4, "![caption](kind:name)"},
        {"short table row", "---\ntitle: T\n---\n| a | b |\n|---|---|\n| 1 |\n", 6, "1 cells under a header of 2"},
        {"separator of other width", "---\ntitle: T\n---\n| a | b |\n|---|\n", 5, "separator"},
    };
    for (const FaultySourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reaching ADD_FAILURE means the parse returned normally. An exception of any other type
        // is not caught here and fails the test.
        try {
            parseGuideSource(c.source);
            ADD_FAILURE() << "accepted";
        } catch (const GuideSourceError& error) {
            EXPECT_EQ(error.line(), c.line);
            EXPECT_NE(error.message().find(c.messagePart), std::string::npos) << error.message();
        }
    }
}

// Bodies of only a marker, an empty or unclosed picture reference, and a list number too large for
// a 32-bit int. Each may parse or be refused with a GuideSourceError. The test only requires that
// none crashes or throws anything else.
TEST(GuideSource, NothingButMarkersIsNoCrash) {
    for (const char* body : {"#\n", "# \n", "- \n", "1. \n", ">\n", "|\n", "| |\n|-|\n", "![](x)\n", "![a](\n", "**\n",
                             "`\n", "<!---->\n", "9999999999. big\n"}) {
        SCOPED_TRACE(body);
        try {
            parsedBody(body);
        } catch (const GuideSourceError&) {}
    }
}

}  // namespace
}  // namespace tmn::userguide
