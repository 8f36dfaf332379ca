// The guide the build writes, read back with poppler's pdfinfo and pdftotext, and the generator's answers to faulty
// input: a clear message with the source line, and an older guide left as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include <unistd.h>

#include "modules/product/module_catalogue.h"
#include "tests/support/shell_command.h"
#include "tools/userguide/guide_modules.h"

namespace tmn::userguide {
namespace {

namespace fs = std::filesystem;
using test::runCommand;
using test::shellQuote;

// The guide the build writes, under TMN_BUILD_DIR when that is set and under the current folder
// otherwise.
std::string builtGuide() {
    const char* build = std::getenv("TMN_BUILD_DIR");
    return std::string(build ? build : ".") + "/data/userguide.pdf";
}

// The built skin folder, found the same way. It is passed to the generator, which takes its
// picture files from there.
std::string guideSkinFolder() {
    const char* build = std::getenv("TMN_BUILD_DIR");
    return std::string(build ? build : ".") + "/data/skins";
}

// Binary mode keeps the bytes exactly as written. A file that cannot be opened gives an empty
// string.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text of a PDF on one line per word run, without the line breaks pdftotext puts into long names.
std::string pdfText(const std::string& path) {
    // The "-" output sends the text to standard output, which runCommand returns. pdftotext ends
    // each page with a form feed, which pageHolding splits on.
    const test::CommandRun run = runCommand("pdftotext -enc UTF-8 " + shellQuote(path) + " -");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
}

// pdfinfo pads its labels to a fixed width, so the title and page size are matched with their
// spaces. std::stoi skips the spaces after "Pages:" and reads the count, which must be at least
// 20.
TEST(BuiltUserGuide, IsAPdfThatPdfinfoReads) {
    ASSERT_TRUE(fs::is_regular_file(builtGuide())) << builtGuide();
    const test::CommandRun info = runCommand("pdfinfo " + shellQuote(builtGuide()) + " 2>&1");
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Title:           TormalinII User guide"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info.output;
    const size_t pages = info.output.find("Pages:");
    ASSERT_NE(pages, std::string::npos);
    EXPECT_GE(std::stoi(info.output.substr(pages + 6)), 20);
}

// Only presence anywhere in the text is checked. Each category name, each module's display name
// and its preset pattern "*.<name>" must appear, but not necessarily on the same page.
TEST(BuiltUserGuide, NamesEveryModuleWithItsCategoryAndPresetFiles) {
    const std::string text = pdfText(builtGuide());
    for (const GuideCategory& category : guideCategories()) {
        EXPECT_NE(text.find(category.name), std::string::npos) << category.name;
        for (const GuideModule& module : category.modules) {
            EXPECT_NE(text.find(module.displayName), std::string::npos) << module.name;
            EXPECT_NE(text.find("*." + module.name), std::string::npos) << module.name;
        }
    }
}

// Whether a line of the text is the heading: the heading alone, or after its chapter number and a space, as
// pdftotext gives a chapter's line ("10 What this version does not do"); a page's form feed may start the line.
bool holdsHeadingLine(const std::string& text, const std::string& heading) {
    // Lines are read one at a time, so a heading must make up a whole line.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of('\f'));
        // Example: "10 What this version does not do" has its first non-digit at index 2, a space,
        // so rest starts at index 3. In "10What…" index 2 is not a space and the whole line is
        // compared. A line without leading digits gives 0, so it too is compared whole.
        const size_t digits = line.find_first_not_of("0123456789");
        const std::string rest =
            digits > 0 && digits != std::string::npos && line[digits] == ' ' ? line.substr(digits + 1) : line;
        if (rest == heading) return true;
    }
    return false;
}

// Each case pairs a text with whether the heading must count as found in it.
TEST(GuideHeadingLine, IsTheWholeLineWithOrWithoutItsChapterNumber) {
    const std::string heading = "What this version does not do";
    const std::pair<const char*, bool> cases[] = {
        {"What this version does not do\n", true},
        {"\fWhat this version does not do\n", true},
        {"Contents\n10 What this version does not do\n11 Module reference", true},
        {"10 What this version does not do yet\n", false},
        {"What this version does not do yet\n", false},
        {"See What this version does not do\n", false},
        {"10What this version does not do\n", false},
        {"A What this version does not do\n", false},
        {"", false},
    };
    for (const auto& [text, holds] : cases) EXPECT_EQ(holdsHeadingLine(text, heading), holds) << text;
}

// The dests listing must name a destination "anchor1". The first 4000 characters of the text are
// taken as the front pages, where each chapter name must appear as a whole line.
TEST(BuiltUserGuide, ContentsLinkToTheirChapters) {
    const test::CommandRun dests = runCommand("pdfinfo -dests " + shellQuote(builtGuide()) + " 2>&1");
    ASSERT_EQ(dests.exitCode, 0) << dests.output;
    EXPECT_NE(dests.output.find("\"anchor1\""), std::string::npos) << dests.output;
    const std::string contents = pdfText(builtGuide()).substr(0, 4000);
    for (const char* chapter :
         {"Contents", "Getting started in the live host", "Getting started in a plug-in host", "Programs and banks",
          "MIDI learn and the MIDI map", "What this version does not do", "Module reference"})
        EXPECT_TRUE(holdsHeadingLine(contents, chapter)) << chapter;
}

// The number (1-based) of the first page after the contents whose text holds the words.
int pageHolding(const std::string& pagesText, const std::string& words) {
    // Pages are counted from 1 by form feeds. Text after the last form feed is never searched.
    int page = 1;
    size_t start = 0;
    for (size_t end = pagesText.find('\f'); end != std::string::npos; end = pagesText.find('\f', start), ++page) {
        // Pages 1 and 2 are skipped, as the cover and contents that PagesRenderForALook renders.
        // For example, in "a\fb\fc\f" only "c", page 3, is searched. When nothing matches, 0 is
        // returned, which the render test's ASSERT_GT rejects.
        if (page > 2 && pagesText.substr(start, end - start).find(words) != std::string::npos) return page;
        start = end + 1;
    }
    return 0;
}

// Renders four pages to PNG files under test-output/screenshots: the cover, the contents and the
// pages found by their text.
TEST(BuiltUserGuide, PagesRenderForALook) {
    const char* build = std::getenv("TMN_BUILD_DIR");
    const fs::path folder = fs::path(build ? build : ".") / "test-output" / "screenshots";
    fs::create_directories(folder);
    const std::string text = pdfText(builtGuide());
    const std::pair<const char*, int> pages[] = {
        {"userguide_cover", 1},
        {"userguide_contents", 2},
        {"userguide_chain_header", pageHolding(text, "Levels and the chain header")},
        {"userguide_amps", pageHolding(text, "Module presets: *.amp_01")}};
    for (const auto& [name, page] : pages) {
        SCOPED_TRACE(name);
        ASSERT_GT(page, 0);
        const fs::path png = folder / name;
        const test::CommandRun render =
            runCommand("pdftoppm -r 80 -png -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) +
                       " " + shellQuote(builtGuide()) + " " + shellQuote(png.string()) + " 2>&1");
        EXPECT_EQ(render.exitCode, 0) << render.output;
        EXPECT_TRUE(render.output.empty()) << render.output;
        EXPECT_GT(fs::file_size(png.string() + ".png"), 20000u);
    }
}

class UserGuideGenerator : public ::testing::Test {
protected:
    // One folder per process id under the temporary folder. It is cleared before use, so files
    // left by an earlier run of the same id cannot interfere, and removed again at the end.
    UserGuideGenerator() : folder(fs::temp_directory_path() / ("tmn_userguide_" + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~UserGuideGenerator() override { fs::remove_all(folder); }

    // Writes the source to guide.md and runs the generator with the source, the skin folder and
    // the output path, in that order. Standard error is merged into the output the tests search.
    test::CommandRun generate(const std::string& source, const std::string& skin = guideSkinFolder()) {
        std::ofstream(folder / "guide.md") << source;
        return runCommand(shellQuote(TMN_USERGUIDE_PATH) + " " + shellQuote((folder / "guide.md").string()) + " " +
                          shellQuote(skin) + " " + shellQuote(pdf().string()) + " 2>&1");
    }
    fs::path pdf() const { return folder / "guide.pdf"; }

    fs::path folder;  // the sources and guides of one case
};

// A cover from a panel and a picture of a header control, both taken from the built skin. The
// result must read as three pages, and no ".tmp" file may be left beside the output.
TEST_F(UserGuideGenerator, WritesASmallGuideWithPicturesFromTheSkin) {
    const test::CommandRun run =
        generate("---\ntitle: T\ncover: panel:amp_01\n---\n# One\n\nText.\n\n![The header](header:IDS_INPUT_LEVEL)\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const test::CommandRun info = runCommand("pdfinfo " + shellQuote(pdf().string()) + " 2>&1");
    EXPECT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Pages:           3"), std::string::npos) << info.output;
    EXPECT_FALSE(fs::exists(pdf().string() + ".tmp"));
}

struct GeneratorFaultCase {
    const char* name;
    const char* source;
    const char* message;  // what the generator says
};

// A module of the chooser that still shows the bare panel.
std::string moduleWithoutFace() {
    for (const ModuleCatalogueRow& row : moduleCatalogue())
        if (row.available && !row.hasFace) return row.name;
    return "";
}

TEST_F(UserGuideGenerator, AFaultySourceLeavesTheOlderGuideAsItWas) {
    const std::string bare = moduleWithoutFace();
    const std::string bareSource = "---\ntitle: T\n---\n![x](panel:" + bare + ")\n";
    const std::string bareMessage = "module " + bare + " has no panel picture";
    const GeneratorFaultCase cases[] = {
        {"unknown picture kind", "---\ntitle: T\n---\n# One\n![x](photo:me.jpg)\n", "guide.md:5: unknown picture kind"},
        {"missing skin file", "---\ntitle: T\n---\n![x](file:nothing.png)\n", "guide.md:4: the skin has no image"},
        {"unknown module", "---\ntitle: T\n---\n![x](panel:amp_99)\n", "guide.md:4: no module amp_99"},
        {"module without panel", bareSource.c_str(), bareMessage.c_str()},
        {"unknown header control", "---\ntitle: T\n---\n![x](header:IDS_NONE)\n", "no control IDS_NONE"},
        {"faulty cover", "---\ntitle: T\ncover: file:nothing.png\n---\n", "cover: the skin has no image"},
        {"no title", "# One\n", "guide.md:1: the front matter names no title"},
    };
    for (const GeneratorFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is compared by its text with bareSource, and skipped when no bare module
        // exists. Otherwise its source would name a panel with an empty module name.
        if (bare.empty() && c.source == bareSource) continue;  // every module of the chooser has its face
        std::ofstream(pdf()) << "older guide";
        const test::CommandRun run = generate(c.source);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(fileText(pdf()), "older guide");
        EXPECT_FALSE(fs::exists(pdf().string() + ".tmp"));
    }
}

// A source that cannot be read exits with 1 and says "cannot read". Running with no arguments
// exits with 2 and prints the usage.
TEST_F(UserGuideGenerator, AMissingSourceOrWrongArgumentsAreRefused) {
    const test::CommandRun missing = runCommand(shellQuote(TMN_USERGUIDE_PATH) + " " +
                                                shellQuote((folder / "none.md").string()) + " . out.pdf 2>&1");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("cannot read"), std::string::npos) << missing.output;
    const test::CommandRun usage = runCommand(shellQuote(TMN_USERGUIDE_PATH) + " 2>&1");
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.output.find("usage:"), std::string::npos) << usage.output;
}

// The output path lies under two folders that do not exist. The generator must exit with 1, report
// that it cannot create the file, and make none of the missing folders.
TEST_F(UserGuideGenerator, AnUnwritableFolderIsReportedAndWritesNothing) {
    std::ofstream(folder / "guide.md") << "---\ntitle: T\n---\n";
    const test::CommandRun run = runCommand(
        shellQuote(TMN_USERGUIDE_PATH) + " " + shellQuote((folder / "guide.md").string()) + " " +
        shellQuote(guideSkinFolder()) + " " + shellQuote((folder / "no" / "such" / "guide.pdf").string()) + " 2>&1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("user guide: cannot create"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(folder / "no"));
}

}  // namespace
}  // namespace tmn::userguide
