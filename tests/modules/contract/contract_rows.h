#pragma once

#include <ostream>
#include <string>
#include <vector>

class qwxGenericNative;
class qwxModuleCore;

namespace tmn::test {

// A default channel count that the contract leaves open (1 or 2).
inline constexpr int kAnyChannels = -1;

// A registry row whose module class is built, with what the module must answer for it.
struct ContractRow {
    std::string name;      // registry name
    int category;          // registry category
    int defaultChannels;   // 1, 2 or kAnyChannels
    int splitterType;      // 0 for ordinary modules
    qwxModuleCore* (*create)(qwxGenericNative* engine);
};

// Every registry row that has a creator, in registry order.
std::vector<ContractRow> contractRows();

// Test output names a row by its registry name.
inline void PrintTo(const ContractRow& row, std::ostream* out) { *out << row.name; }

}  // namespace tmn::test
