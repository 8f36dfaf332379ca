#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// docs/modules.md, the guide to writing a module, checked against the tree: every C++ snippet names the file it is
// taken from (a line "<!-- snippet: path -->" before the block) and appears there, and every path the guide names
// exists. A snippet may leave lines out with a line "..." or "// ...".
namespace tmn::test {
namespace {

const std::string kGuidePath = std::string(TMN_SOURCE_DIR) + "/docs/modules.md";

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

struct GuideSnippet {
    std::string file;                // the path the marker names, from the source folder
    int line;                        // the guide's line of the block's first code line
    std::vector<std::string> lines;  // the block's lines
};

// The C++ blocks of the guide; a block without a marker has an empty file.
std::vector<GuideSnippet> guideSnippets(const std::vector<std::string>& guide) {
    const std::regex marker(R"re(<!-- snippet: (\S+) -->)re");
    std::vector<GuideSnippet> snippets;
    std::string pending;
    for (std::size_t i = 0; i < guide.size(); ++i) {
        std::smatch match;
        if (std::regex_search(guide[i], match, marker)) {
            pending = match[1];
        } else if (trimmed(guide[i]) == "```cpp") {
            GuideSnippet snippet{pending, static_cast<int>(i + 2), {}};
            for (++i; i < guide.size() && trimmed(guide[i]) != "```"; ++i) snippet.lines.push_back(guide[i]);
            snippets.push_back(snippet);
            pending.clear();
        } else if (!trimmed(guide[i]).empty()) {
            pending.clear();
        }
    }
    return snippets;
}

bool isElision(const std::string& line) { return trimmed(line) == "..." || trimmed(line) == "// ..."; }

// Whether the snippet's parts (runs of lines between elisions) appear in the file in order, each part on
// consecutive lines; lines compare without their indentation, and blank lines are skipped on both sides.
bool appearsIn(const GuideSnippet& snippet, const std::vector<std::string>& file, std::string& missing) {
    std::vector<std::string> text;
    for (const std::string& line : file)
        if (!trimmed(line).empty()) text.push_back(trimmed(line));
    std::vector<std::vector<std::string>> parts(1);
    for (const std::string& line : snippet.lines) {
        if (isElision(line))
            parts.emplace_back();
        else if (!trimmed(line).empty())
            parts.back().push_back(trimmed(line));
    }
    std::size_t from = 0;
    for (const std::vector<std::string>& part : parts) {
        if (part.empty()) continue;
        bool found = false;
        for (std::size_t at = from; at + part.size() <= text.size() && !found; ++at) {
            found = std::equal(part.begin(), part.end(), text.begin() + static_cast<std::ptrdiff_t>(at));
            if (found) from = at + part.size();
        }
        if (!found) {
            missing = part.front();
            return false;
        }
    }
    return true;
}

TEST(ModuleGuide, EverySnippetIsInTheFileItNames) {
    const std::vector<std::string> guide = linesOf(kGuidePath);
    ASSERT_FALSE(guide.empty()) << kGuidePath;
    const std::vector<GuideSnippet> snippets = guideSnippets(guide);
    EXPECT_GE(snippets.size(), 5u);
    for (const GuideSnippet& snippet : snippets) {
        SCOPED_TRACE("docs/modules.md:" + std::to_string(snippet.line));
        ASSERT_FALSE(snippet.file.empty()) << "a C++ block without a snippet marker";
        const std::vector<std::string> file = linesOf(std::string(TMN_SOURCE_DIR) + "/" + snippet.file);
        ASSERT_FALSE(file.empty()) << snippet.file;
        std::string missing;
        EXPECT_TRUE(appearsIn(snippet, file, missing)) << "not in " << snippet.file << ": " << missing;
    }
}

TEST(ModuleGuide, EveryPathItNamesExists) {
    const std::regex path(
        R"re(`((?:docs|engine|dsp|modules|gui|plugin|live|tools|tests|bench|fuzz)/[A-Za-z0-9_./]*)`)re");
    std::ifstream in(kGuidePath);
    std::stringstream text;
    text << in.rdbuf();
    const std::string guide = text.str();
    int named = 0;
    for (auto it = std::sregex_iterator(guide.begin(), guide.end(), path); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        EXPECT_TRUE(std::filesystem::exists(std::string(TMN_SOURCE_DIR) + "/" + name)) << name;
        ++named;
    }
    EXPECT_GE(named, 10);
}

// The parts of a snippet and the elisions between them.
TEST(ModuleGuide, ASnippetMatchesInOrderAcrossElisions) {
    const std::vector<std::string> file = {"struct A {", "    int x;", "", "    int y;", "};", "int z;"};
    const struct {
        std::vector<std::string> lines;
        bool appears;
    } cases[] = {
        {{"struct A {", "int x;"}, true},
        {{"  struct A {", "    int x;", "  int y;"}, true},
        {{"struct A {", "...", "};", "int z;"}, true},
        {{"struct A {", "// ...", "int y;"}, true},
        {{"struct A {", "int y;"}, false},
        {{"int z;", "...", "struct A {"}, false},
        {{"int w;"}, false},
    };
    for (const auto& c : cases) {
        std::string missing;
        EXPECT_EQ(appearsIn({"file", 1, c.lines}, file, missing), c.appears) << c.lines.front();
    }
}

}  // namespace
}  // namespace tmn::test
