/*
 * Checks programRows, which asks a callback for each program's name from program 0 up and makes
 * one row per name, its value the program number and its text the name. The cases cover a stop at
 * the first empty name, the cap of kMostProgramRows, an empty name at program 0, no programs at
 * all, and a name kept with its per-cent sign and bar; a counter on the callback checks how often
 * it is asked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/panels/tables/vsthost_program_rows.h"

namespace tmn::panels {
namespace {

struct ProgramRowsCase {
    const char* what;
    std::vector<std::string> names;  // the plug-in's names by program; past the list no name
    std::size_t rows;
    std::vector<std::string> firstTexts;  // the first rows' texts
};

TEST(VsthostProgramRows, RowsRunToTheFirstProgramWithoutANameOrTo128) {
    std::vector<std::string> twoHundred;
    for (int program = 1; program <= 200; ++program) twoHundred.push_back("Program " + std::to_string(program));
    const ProgramRowsCase cases[] = {
        {"Init, Lead, an empty name, Pad", {"Init", "Lead", "", "Pad"}, 2, {"Init", "Lead"}},
        {"200 named programs", twoHundred, 128, {"Program 1", "Program 2"}},
        {"no name for program 0", {"", "Lead"}, 0, {}},
        {"no programs", {}, 0, {}},
        {"a name with a per-cent sign and a bar", {"50% | wet"}, 1, {"50% | wet"}},
    };
    for (const ProgramRowsCase& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        const std::vector<ProgramRow> rows = programRows([&](int program) {
            ++asked;
            // Programs at or past the end of the case's list answer an empty name, so with no
            // names even program 0 ends the rows.
            return program < static_cast<int>(c.names.size()) ? c.names[static_cast<std::size_t>(program)] : "";
        });
        ASSERT_EQ(rows.size(), c.rows);
        for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].value, static_cast<int>(k));
        for (std::size_t k = 0; k < c.firstTexts.size(); ++k) EXPECT_EQ(rows[k].text, c.firstTexts[k]);
        // The asks are the rows plus the empty name that stopped them, capped: Init, Lead, empty
        // gives 3 asks; 200 names give 128 rows and min(129, kMostProgramRows) asks, which the
        // message puts at 128.
        EXPECT_EQ(asked, static_cast<int>(std::min<std::size_t>(c.rows + 1, kMostProgramRows)))
            << "asks one past the list, never past 128";
    }
}

}  // namespace
}  // namespace tmn::panels
