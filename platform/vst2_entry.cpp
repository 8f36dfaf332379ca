#include "platform/vst2_entry.h"

#include <filesystem>

#include "platform/program_file.h"

namespace tmn {
namespace {

// Whether the address lies in the file the library was loaded from.
bool liesInLibrary(const void* address, const std::string& libraryPath) {
    std::error_code error;
    return std::filesystem::equivalent(fileHoldingAddress(address), libraryPath, error);
}

}  // namespace

VstPluginMainProc findVst2Entry(SharedLibrary& library) {
    const std::string path = library.filePath();
    for (const char* name : {"VSTPluginMain", "main"}) {
        void* address = library.symbol(name);
        if (address && liesInLibrary(address, path)) return reinterpret_cast<VstPluginMainProc>(address);
    }
    return nullptr;
}

}  // namespace tmn
