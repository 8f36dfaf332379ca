// plugin_load_probe: loads a VST 2 plug-in once, as a host opening a project does, and prints key=value lines.
//   plugin_load_probe <plugin.so> <chunk file> [open]
// From just before the library is opened to the end of the first block: the entry, effOpen, 48 kHz, blocks of 64
// frames, the chunk through effSetChunk, effMainsChanged and one stereo block through processReplacing:
//   load_ms            that time in milliseconds
//   libraries_before   shared objects mapped before the load, libraries_opened those the load added
//   gui_libraries      toolkit libraries mapped after the block (wxWidgets, GTK, GDK, Xlib, the plug-in's GUI library)
// With "open", an X11 window of the editor's size is made afterwards when the environment names a display (Xlib
// opened then, not before) and the first effEditOpen timed, with a null window without a display: open_answer,
// open_ms, libraries_opened_by_open and gui_libraries_opened_by_open (the shared objects and the toolkit libraries
// among them that the open mapped), the editor's rectangle before and after the open (rect_before_open,
// rect_after_open: width,height) and the size the plug-in asked the host's window for (size_window, empty when it
// asked none). The exit status is 0 when the block ran.

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shared_library.h"
#include "platform/vst2_entry.h"

namespace {

constexpr int kLoadProbeFrames = 64;
constexpr float kLoadProbeRate = 48000.0f;

std::string askedWindowSize;  // the last audioMasterSizeWindow's width and height, empty until asked

intptr_t loadProbeHost(AEffect*, int32_t opcode, int32_t index, intptr_t value, void*, float) {
    switch (opcode) {
    case audioMasterSizeWindow:
        askedWindowSize = std::to_string(index) + "," + std::to_string(value);
        return 0;
    case audioMasterVersion:
        return 2400;
    case audioMasterGetSampleRate:
        return static_cast<intptr_t>(kLoadProbeRate);
    case audioMasterGetBlockSize:
        return kLoadProbeFrames;
    default:
        return 0;
    }
}

// The shared objects mapped into this process now, by path.
std::set<std::string> mappedSharedObjects() {
    std::set<std::string> found;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") != std::string::npos) found.insert(path);
    }
    return found;
}

bool isToolkitLibrary(const std::string& path) {
    for (const char* name : {"/libwx_", "/libgtk-", "/libgdk-", "/libX11.", "/TormalinII_gui."})
        if (path.find(name) != std::string::npos) return true;
    return false;
}

int countToolkitLibraries() {
    int count = 0;
    for (const std::string& path : mappedSharedObjects()) count += isToolkitLibrary(path);
    return count;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

intptr_t dispatch(AEffect* effect, int32_t opcode, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
}

// A mapped X11 window through Xlib opened at run time, so that Xlib is not mapped before the load is measured.
// Without a display named in the environment nothing is opened and there is no window.
class RuntimeXWindow {
public:
    RuntimeXWindow(int width, int height) {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) return;
        xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!xlib) return;
        using OpenDisplay = void* (*)(const char*);
        using DefaultRoot = unsigned long (*)(void*);
        using CreateWindow = unsigned long (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned,
                                               unsigned long, unsigned long);
        using WindowCall = int (*)(void*, unsigned long);
        using Sync = int (*)(void*, int);
        const auto open = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
        const auto root = reinterpret_cast<DefaultRoot>(dlsym(xlib, "XDefaultRootWindow"));
        const auto create = reinterpret_cast<CreateWindow>(dlsym(xlib, "XCreateSimpleWindow"));
        const auto map = reinterpret_cast<WindowCall>(dlsym(xlib, "XMapWindow"));
        const auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
        if (!open || !root || !create || !map || !sync || !(display = open(nullptr))) return;
        window =
            create(display, root(display), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
        map(display, window);
        sync(display, 0);
    }

    void* handle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window)); }
    bool exists() const { return window != 0; }

private:
    void* xlib = nullptr;      // Xlib, never closed
    void* display = nullptr;   // our own connection, closed at exit
    unsigned long window = 0;  // the parent window
};

std::string rectangleText(AEffect* effect) {
    ERect* rect = nullptr;
    dispatch(effect, effEditGetRect, 0, &rect);
    return rect ? std::to_string(rect->right - rect->left) + "," + std::to_string(rect->bottom - rect->top) : "";
}

void timeFirstOpen(AEffect* effect) {
    ERect* rect = nullptr;
    dispatch(effect, effEditGetRect, 0, &rect);
    const int width = rect ? rect->right - rect->left : 766;
    const int height = rect ? rect->bottom - rect->top : 512;
    std::printf("rect_before_open=%d,%d\n", width, height);
    const RuntimeXWindow parent(width > 0 ? width : 766, height > 0 ? height : 512);
    const int before = countToolkitLibraries();
    const std::size_t mappedBefore = mappedSharedObjects().size();
    const auto start = std::chrono::steady_clock::now();
    const intptr_t answer = dispatch(effect, effEditOpen, 0, parent.exists() ? parent.handle() : nullptr);
    const double openMs = millisecondsSince(start);
    std::printf("open_answer=%d\nopen_ms=%.3f\nlibraries_opened_by_open=%zu\ngui_libraries_opened_by_open=%d\n",
                static_cast<int>(answer), openMs, mappedSharedObjects().size() - mappedBefore,
                countToolkitLibraries() - before);
    std::printf("rect_after_open=%s\nsize_window=%s\n", rectangleText(effect).c_str(), askedWindowSize.c_str());
    if (answer) dispatch(effect, effEditClose);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "open")) {
        std::fprintf(stderr, "usage: plugin_load_probe <plugin.so> <chunk file> [open]\n");
        return 2;
    }
    std::ifstream chunkFile(argv[2], std::ios::binary);
    std::vector<char> chunk((std::istreambuf_iterator<char>(chunkFile)), std::istreambuf_iterator<char>());
    if (chunk.empty()) {
        std::fprintf(stderr, "plugin_load_probe: no chunk in %s\n", argv[2]);
        return 2;
    }
    std::vector<float> input(kLoadProbeFrames, 0.25f), left(kLoadProbeFrames), right(kLoadProbeFrames);
    float* inputs[2] = {input.data(), input.data()};
    float* outputs[2] = {left.data(), right.data()};
    const std::size_t before = mappedSharedObjects().size();

    const auto start = std::chrono::steady_clock::now();
    tmn::SharedLibrary library;
    const VstPluginMainProc entry = library.open(argv[1]) ? tmn::findVst2Entry(library) : nullptr;
    AEffect* effect = entry ? entry(loadProbeHost) : nullptr;
    if (!effect) {
        std::fprintf(stderr, "plugin_load_probe: no effect from %s: %s\n", argv[1], library.errorText().c_str());
        return 1;
    }
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, nullptr, kLoadProbeRate);
    dispatch(effect, effSetBlockSize, kLoadProbeFrames);
    dispatch(effect, effSetChunk, static_cast<intptr_t>(chunk.size()), chunk.data());
    dispatch(effect, effMainsChanged, 1);
    effect->processReplacing(effect, inputs, outputs, kLoadProbeFrames);
    const double loadMs = millisecondsSince(start);

    const std::size_t after = mappedSharedObjects().size();
    std::printf("load_ms=%.3f\nlibraries_before=%zu\nlibraries_opened=%zu\ngui_libraries=%d\n", loadMs, before,
                after - before, countToolkitLibraries());
    if (argc == 4) timeFirstOpen(effect);
    std::fflush(stdout);
    dispatch(effect, effMainsChanged, 0);
    dispatch(effect, effClose);
    return 0;
}
