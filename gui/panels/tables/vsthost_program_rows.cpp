/*
 * Builds the host panel's program list by asking the getter for names in index order.
 */
#include "gui/panels/tables/vsthost_program_rows.h"

namespace tmn::panels {

// Stops at the first empty name, so a gap hides every later program. For example, names for 0 and
// 1 and none for 2 give two rows.
std::vector<ProgramRow> programRows(const std::function<std::string(int)>& programName) {
    std::vector<ProgramRow> rows;
    for (int program = 0; program < kMostProgramRows; ++program) {
        std::string text = programName(program);
        if (text.empty()) break;
        rows.push_back({std::move(text), program});
    }
    return rows;
}

}  // namespace tmn::panels
