// Bytes in as a module preset block for every module class: each module takes them, is prepared and processes one
// block.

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
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
    static const std::vector<tmn::test::ContractRow> rows = tmn::test::contractRows();
    static tmn::fuzz::FuzzEngine engine;
    // An exactly sized copy, so that a read past the input is caught (one byte that is never read when empty).
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size > 0 ? size : 1]);
    if (size > 0) {
        std::memcpy(bytes.get(), data, size);
    }
    const int length = static_cast<int>(size);
    for (const tmn::test::ContractRow& row : rows) {
        std::unique_ptr<qwxModuleCore> module(row.create(&engine));
        module->applyPresetBlock(bytes.get(), length);
        module->prepare();
        std::vector<float> left(64, 0.25f), right(64, -0.25f);
        float* channels[2] = {left.data(), right.data()};
        module->OnProcess(channels, 64, 2);
        module->unprepare();
    }
    return 0;
}
