// Bytes in, lines and encoding kind out: the text-file reader and its key-value and section look-ups.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/files/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qwxTextFile file;
    file.loadBytes({data, size});
    std::string key;
    std::string value;
    for (std::size_t i = 0; i < file.getLineCount(); ++i) file.parseLine(i, key, value);
    file.getValue("0", "");
    file.readSection("Paths", "0", value, true);
    file.readSection("", "1", value, false);
    return 0;
}
