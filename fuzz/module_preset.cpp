// The first byte chooses a module class (its index among the registry's classes, modulo their count); the bytes after
// it are handed to a fresh module of that class as its module preset block, and the module is prepared and processes
// one block. One module per input: every class stays reachable through the first byte, and an input costs one
// preparation, not one per class.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/module/module_core.h"
#include "fuzz/fuzz_engine.h"
#include "tests/modules/contract/contract_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size - 1 > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
    static const std::vector<tmn::test::ContractRow> rows = tmn::test::contractRows();
    static tmn::fuzz::FuzzEngine engine;
    const tmn::test::ContractRow& row = rows[data[0] % rows.size()];
    const size_t blockSize = size - 1;
    // An exactly sized copy, so that a read past the block is caught (one byte that is never read when empty).
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[blockSize > 0 ? blockSize : 1]);
    if (blockSize > 0) {
        std::memcpy(bytes.get(), data + 1, blockSize);
    }
    std::unique_ptr<qwxModuleCore> module(row.create(&engine));
    module->applyPresetBlock(bytes.get(), static_cast<int>(blockSize));
    module->prepare();
    std::vector<float> left(64, 0.25f), right(64, -0.25f);
    float* channels[2] = {left.data(), right.data()};
    module->OnProcess(channels, 64, 2);
    module->unprepare();
    // A message the module posted (a speaker model or impulse that does not load) is shown (without a display, that
    // is a log line) as the GUI thread would, so that no input leaves anything behind.
    engine.getGuiBridge().showPostedMessages();
    return 0;
}
