// TormalinII_editor: the plug-in's editor in a process of its own, for hosts whose GUI holds GTK 2. The plug-in starts
// it with the host's window and two descriptors:
//
//   TormalinII_editor --link=<fd> --ring=<fd> --window=<X11 window id>
//
// It loads TormalinII.so from its own folder, makes an effect through VSTPluginMain and opens the editor in the host's
// window; it ends when the plug-in sends close or closes the link.

#include <dlfcn.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "plugin/editor_process/editor_process.h"

namespace {

constexpr intptr_t kHostVersion = 2400;
constexpr std::size_t kHostTextBytes = 64;

tmn::EditorProcess* running = nullptr;  // the process's work, once made; the host callback's target

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float) {
    switch (opcode) {
    case audioMasterVersion:
        return kHostVersion;
    case audioMasterGetSampleRate:
        return running ? static_cast<intptr_t>(running->sampleRate()) : 0;
    case audioMasterGetBlockSize:
        return running ? running->blockSize() : 0;
    case audioMasterSizeWindow:
        if (running) running->askHostToFit(index, static_cast<int>(value));
        return running ? 1 : 0;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (ptr) std::snprintf(static_cast<char*>(ptr), kHostTextBytes, "TormalinII_editor");
        return ptr ? 1 : 0;
    default:
        return 0;
    }
}

// The value of --name=<decimal> among the arguments; false when it is missing or not a whole number.
bool numberArgument(int argc, char** argv, const char* name, unsigned long& value) {
    const std::size_t length = std::strlen(name);
    for (int k = 1; k < argc; ++k) {
        if (std::strncmp(argv[k], name, length) != 0 || argv[k][length] != '=') continue;
        const char* text = argv[k] + length + 1;
        char* end = nullptr;
        errno = 0;
        value = std::strtoul(text, &end, 10);
        return *text >= '0' && *text <= '9' && end && *end == '\0' && errno == 0;
    }
    return false;
}

bool mapRing(int fd, tmn::EditorAudioRing::Reader& reader) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_size <= 0) return false;
    const auto bytes = static_cast<std::size_t>(status.st_size);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return memory != MAP_FAILED && reader.attach(memory, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    unsigned long link = 0;
    unsigned long ringFd = 0;
    unsigned long window = 0;
    if (!numberArgument(argc, argv, "--link", link) || !numberArgument(argc, argv, "--ring", ringFd) ||
        !numberArgument(argc, argv, "--window", window) || link > 1024 || ringFd > 1024 || window == 0) {
        std::fprintf(stderr, "usage: TormalinII_editor --link=<fd> --ring=<fd> --window=<X11 window id>\n");
        return 2;
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "TormalinII_editor: its own file is unknown: %s\n", error.message().c_str());
        return 1;
    }
    const std::string plugin = (self.parent_path() / "TormalinII.so").string();
    void* library = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = library ? reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain")) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "TormalinII_editor: %s cannot be loaded: %s\n", plugin.c_str(), dlerror());
        return 1;
    }
    tmn::EditorAudioRing::Reader reader;
    tmn::EditorAudioRing::Reader* ring = mapRing(static_cast<int>(ringFd), reader) ? &reader : nullptr;
    if (!ring) std::fprintf(stderr, "TormalinII_editor: no audio ring; the displays show no signal\n");
    AEffect* effect = entry(hostCallback);
    if (!effect) {
        std::fprintf(stderr, "TormalinII_editor: the plug-in makes no effect\n");
        return 1;
    }
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    tmn::EditorProcess process(*effect, static_cast<int>(link), ring, window);
    running = &process;
    const int status = process.run();
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    std::fflush(nullptr);
    // The toolkit and the engine are not torn down: the X server removes this client's windows as it goes.
    _exit(status);
}
