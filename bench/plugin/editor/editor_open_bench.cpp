// The built plug-in's editor as an X11 host sees it: effEditOpen until the parent window shows a completely painted
// empty chain, and one effEditIdle call with nothing pending. Runs on an X server (tools/xvfb-test.sh).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "bench/plugin/bench_installation.h"
#include "platform/shared_library.h"
#include "platform/vst2_entry.h"

namespace {

constexpr unsigned long kParentColour = 0xff00ff;  // a colour no part of the skin has
constexpr int kColumnWidth = 750;
constexpr int kColumnHeight = 512;
constexpr int kSampleStep = 10;  // pixels between the points checked for paint

intptr_t editorBenchHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The plug-in loaded once, one effect, and a mapped parent window of the editor's size.
struct EditorBenchHost {
    tmn::bench::BenchInstallation installation{{"skins"}, TMN_DEFAULT_BUILD_DIR};
    tmn::SharedLibrary library;
    AEffect* effect = nullptr;
    Display* display = XOpenDisplay(nullptr);
    Window parent = 0;

    EditorBenchHost() {
        if (!display || !library.open(TMN_PLUGIN_FILE)) return;
        VstPluginMainProc entry = tmn::findVst2Entry(library);
        effect = entry ? entry(editorBenchHost) : nullptr;
        if (!effect) return;
        dispatch(effOpen);
        ERect* rect = nullptr;
        dispatch(effEditGetRect, 0, &rect);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, rect->right, rect->bottom, 0, 0,
                                     kParentColour);
        XMapWindow(display, parent);
        XSync(display, False);
    }

    ~EditorBenchHost() {
        if (effect) dispatch(effClose);
        if (parent) XDestroyWindow(display, parent);
        if (display) XCloseDisplay(display);
    }
    EditorBenchHost(const EditorBenchHost&) = delete;
    EditorBenchHost& operator=(const EditorBenchHost&) = delete;

    intptr_t dispatch(int32_t opcode, intptr_t value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    }
    void* parentHandle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(parent)); }

    // No point of a 10-pixel grid over the column shows the parent's own colour.
    bool columnPainted() {
        XImage* image = XGetImage(display, parent, 0, 0, kColumnWidth, kColumnHeight, AllPlanes, ZPixmap);
        if (!image) return false;
        bool painted = true;
        for (int y = 0; y < kColumnHeight && painted; y += kSampleStep)
            for (int x = 0; x < kColumnWidth && painted; x += kSampleStep)
                painted = (XGetPixel(image, x, y) & 0xffffff) != kParentColour;
        XDestroyImage(image);
        return painted;
    }
};

EditorBenchHost& editorBenchHost() {
    static EditorBenchHost host;
    return host;
}

void BM_EditorOpenToFirstCompletePaint(benchmark::State& state) {
    EditorBenchHost& host = editorBenchHost();
    if (!host.effect) {
        state.SkipWithError("no display or no plug-in");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        host.dispatch(effEditOpen, 0, host.parentHandle());
        while (!host.columnPainted()) host.dispatch(effEditIdle);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        host.dispatch(effEditClose);
        XClearWindow(host.display, host.parent);
        XSync(host.display, False);
    }
}
BENCHMARK(BM_EditorOpenToFirstCompletePaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EditorIdleWithNothingPending(benchmark::State& state) {
    EditorBenchHost& host = editorBenchHost();
    if (!host.effect) {
        state.SkipWithError("no display or no plug-in");
        return;
    }
    host.dispatch(effEditOpen, 0, host.parentHandle());
    while (!host.columnPainted()) host.dispatch(effEditIdle);
    for (int settle = 0; settle < 50; ++settle) host.dispatch(effEditIdle);
    for (auto _ : state) host.dispatch(effEditIdle);
    host.dispatch(effEditClose);
}
BENCHMARK(BM_EditorIdleWithNothingPending)->Unit(benchmark::kMicrosecond);

}  // namespace
