#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tmn::panels {

// One row of the plug-in host panel's program list: the plug-in's name of a program and its index.
struct ProgramRow {
    std::string text;  // the program's name
    int value;         // the program's index, sent on id 139
};

// The most programs the list shows.
inline constexpr int kMostProgramRows = 128;

// The program list of a hosted plug-in: programs 0, 1, ... named by the getter, up to the first one without a name
// or kMostProgramRows of them. The plug-in's own program count is not consulted.
std::vector<ProgramRow> programRows(const std::function<std::string(int)>& programName);

}  // namespace tmn::panels
