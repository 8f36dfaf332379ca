/*
 * Resolves a code address to the file that holds it, using dladdr, with /proc/self/exe for the
 * main program.
 */
#include "platform/program_file.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <vector>
#include <unistd.h>

namespace tmn {
namespace {

struct AddressQuery {
    std::uintptr_t address;  // the address looked for
    bool inMainProgram;      // answer: it lies in a loaded segment of the main program
};

// The loader lists the main program first; look only at its loaded segments.
int checkMainProgram(dl_phdr_info* info, std::size_t, void* data) {
    auto* query = static_cast<AddressQuery*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        // Segment addresses are relative to the object's load base dlpi_addr.
        std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        if (query->address >= begin && query->address < begin + segment.p_memsz) query->inMainProgram = true;
    }
    // A nonzero return stops dl_iterate_phdr after the first object, the main program, so shared
    // objects are never checked.
    return 1;
}

bool liesInMainProgram(const void* address) {
    AddressQuery query{reinterpret_cast<std::uintptr_t>(address), false};
    dl_iterate_phdr(checkMainProgram, &query);
    return query.inMainProgram;
}

}  // namespace

std::string executablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        // readlink writes no terminating zero and cuts long paths silently, so a length equal to
        // the buffer may be cut. The buffer then doubles: a 300-byte path fills all 256 bytes,
        // then fits in 512.
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::string fileHoldingAddress(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname) return {};
    // The name dladdr gives for the main program need not be a full path, so the executable's path
    // is used instead.
    if (info.dli_fname[0] == '\0' || liesInMainProgram(address)) return executablePath();
    return info.dli_fname;
}

std::string programFilePath() { return fileHoldingAddress(reinterpret_cast<const void*>(&programFilePath)); }

}  // namespace tmn
