// Which hosts show the editor: the README and the user guide each hold a table of the hosts tried ("| Host | The
// editor | ..."), and both must state what this table states, so that neither tells a player something the other
// (or the program) contradicts.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/userguide/source_document.h"

namespace tmn::userguide {
namespace {

struct HostStatement {
    const char* host;    // the table's first column
    const char* editor;  // where the editor runs there
};

constexpr HostStatement kHostStatements[] = {
    {"MusE 4.1", "in the host's process"},
    {"qtractor 0.9.31", "from the editor process"},
    {"Ardour 7.3", "from the editor process"},
    {"Audacity 3.2", "in the host's process"},
};

// Sentences an older version said and that no host of the table bears out any more.
constexpr const char* kRetractedStatements[] = {"cannot show the editor", "shows no editor", "opens no window"};

std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) {
        const std::size_t first = cell.find_first_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    }
    return cells;
}

// The rows of the table whose header starts "| Host | The editor |": host -> where the editor runs.
std::map<std::string, std::string> hostTableOf(const std::string& text) {
    std::map<std::string, std::string> rows;
    std::stringstream lines(text);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '|') {
            inside = false;
            continue;
        }
        const std::vector<std::string> cells = cellsOf(line);
        if (cells.size() < 2) continue;
        if (cells[0] == "Host" && cells[1] == "The editor") {
            inside = true;
        } else if (inside && cells[0].find("---") == std::string::npos) {
            rows[cells[0]] = cells[1];
        }
    }
    return rows;
}

TEST(GuideHosts, TheTableReaderTakesOnlyTheHostTable) {
    const std::string text =
        "| Word | What it means |\n|---|---|\n| Module | one amp |\n\n"
        "| Host | The editor | Where |\n|---|---|---|\n| A 1.0 | in the host's process | menu |\n"
        "| B 2 | from the editor process | click |\nAfter the table.\n| C | stray row |\n";
    const std::map<std::string, std::string> expected{{"A 1.0", "in the host's process"},
                                                      {"B 2", "from the editor process"}};
    EXPECT_EQ(hostTableOf(text), expected);
}

TEST(GuideHosts, ReadmeAndGuideStateTheSameHostsShowingTheEditor) {
    std::map<std::string, std::string> expected;
    for (const HostStatement& statement : kHostStatements) expected[statement.host] = statement.editor;
    for (const char* document : {"README.md", "docs/userguide.md"}) {
        SCOPED_TRACE(document);
        const std::string text = sourceDocumentText(document);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(hostTableOf(text), expected);
        for (const char* retracted : kRetractedStatements)
            EXPECT_EQ(text.find(retracted), std::string::npos) << retracted;
    }
}

}  // namespace
}  // namespace tmn::userguide
