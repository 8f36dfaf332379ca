// A module preset file's bytes applied to a module that traps on an oversized hand-over, and to the splitter merger.

#include <cstddef>
#include <cstdint>
#include <limits>

#include "fuzz/fuzz_engine.h"
#include "modules/splitters/utl_splitter_merge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
    static tmn::fuzz::FuzzEngine engine;
    static tmn::fuzz::FuzzBlockModule module(&engine);
    static utl_splitter_merge merger(&engine);
    const int length = static_cast<int>(size);
    module.applyPresetBlock(data, length);
    merger.applyPresetBlock(data, length);
    if (module.buildPresetBlock().size() != tmn::fuzz::FuzzBlockModule::kPresetBytes + 8) __builtin_trap();
    if (merger.buildPresetBlock().size() != 88) __builtin_trap();
    return 0;
}
