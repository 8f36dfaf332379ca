// Program file bytes: a program that reads must write back to its own leading bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/state/program_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tmn::ProgramFile program;
    if (tmn::readProgramFile({data, size}, program) != tmn::ProgramFileStatus::ok) return 0;
    const std::vector<uint8_t> written = tmn::writeProgramFile(program.name, program.data);
    if (written.size() > size || !std::equal(written.begin(), written.end(), data)) __builtin_trap();
    return 0;
}
