#pragma once

#include <ostream>
#include <string>
#include <vector>

class qwxGenericNative;
class qwxModuleCore;

namespace tmn::test {

// A module class as the registry lists it.
struct ContractRow {
    std::string name;  // registry name
    int category;      // registry category
    int defaultChannels;
    int splitterType;
    qwxModuleCore* (*create)(qwxGenericNative* engine);
};

// Every module class that has a creator.
std::vector<ContractRow> contractRows();

// Test output names a row by its registry name.
inline void PrintTo(const ContractRow& row, std::ostream* out) { *out << row.name; }

}  // namespace tmn::test
