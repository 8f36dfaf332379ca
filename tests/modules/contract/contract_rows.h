#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class qwxModuleCore;
namespace tmn {
class ModuleHost;
}

namespace tmn::test {

// A default channel count that the contract leaves open (1 or 2).
inline constexpr int kAnyChannels = -1;

// What the registry promises for an effect, tool or splitter row.
struct ConformanceRow {
    int index;                 // registry index
    const char* name;          // registry name
    int category;              // registry category
    int blockBytes;            // OnGetPresetSize
    int defaultChannels;       // 1 mono, 2 stereo
    int splitterType;          // 0 ordinary, 1 splitter A, 2 splitter B, 3 merge
    bool independentChannels;  // channel 0 ignores channel 1's input and mono blocks leave channel 1 alone
};

// The effect, tool and splitter rows, by registry index.
extern const std::span<const ConformanceRow> kConformanceRows;
// The conformance row of a registry name, or null.
const ConformanceRow* conformanceRowFor(std::string_view name);

// A block size that the contract leaves open.
inline constexpr int kAnyBlockBytes = -1;

// A module the contract runs for, with what the module must answer.
struct ContractRow {
    std::string name;     // registry name
    int category;         // registry category
    int defaultChannels;  // 1, 2 or kAnyChannels
    int splitterType;     // 0 for ordinary modules
    qwxModuleCore* (*create)(tmn::ModuleHost* engine);
    int blockBytes = kAnyBlockBytes;   // OnGetPresetSize, where a conformance row fixes it
    bool independentChannels = false;  // the channel-independence cases run for it
    // Why the engine's output depends on the block size (its silence gate holds a module still between blocks);
    // null when it does not.
    const char* blockSizeDependence = nullptr;
};

// Every catalogue row, in registry order.
std::vector<ContractRow> contractRows();

// Test output names a row by its registry name.
inline void PrintTo(const ContractRow& row, std::ostream* out) { *out << row.name; }

}  // namespace tmn::test
