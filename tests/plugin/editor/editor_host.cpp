/*
 * Hosts the built plug-in's editor for tests. EditorTestHost::callback answers host queries with
 * fixed values, HostWindow makes a bare X window on the toolkit's display, and EditorEffect opens
 * the effect, drives its dispatcher and processReplacing, and closes it. For panel shots, a chunk
 * is built from registry modules in this process, written to a per-process scratch file, and
 * loaded by the separate probe through a script that then grabs the window. runEditorProbe parses
 * the probe's key=value output. Each grab's top-left column is then compared with a column
 * composed here from the same chunk, with live controls and meters masked.
 */
#include "tests/plugin/editor/editor_host.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include <wx/frame.h>
#include <wx/xrc/xmlres.h>

#include "engine/generic_native.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/chain_header_panel.h"
#include "gui/chain/main_panel.h"
#include "gui/controls/compose.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/skin/chain_header_layout.h"
#include "gui/start_gui_layer.h"
#include "modules/product/create_native.h"
#include "plugin/plugin_gui_bridge.h"
#include "plugin/vst_wrapper.h"
#include "plugin/wx/gui_library_table.h"
#include "plugin/wx/wx_vst_editor.h"
#include "tests/gui/harness/editor_frame.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/shell_command.h"
#include "tests/support/skin_resource.h"

namespace tmn::test {
namespace {

constexpr int32_t kEditorHostVendorVersion = 7;

// All X calls go through the display GDK opened, so windows made here share a connection with the
// toolkit's widgets.
Display* toolkitDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

void copyText(void* ptr, const char* text) {
    // snprintf writes at most kVstMaxVendorStrLen bytes, terminator included, and truncates longer
    // text. A null ptr gets nothing.
    if (ptr) std::snprintf(static_cast<char*>(ptr), kVstMaxVendorStrLen, "%s", text);
}

// Pumping after a chunk and before a grab: the chain reaches the column only through effEditIdle.
constexpr int kShotPumpMs = 600;
// Wait after a process step before the grab.
constexpr int kShotAfterProcessMs = 400;

// Linear search where the first matching name wins; -1 when no entry has that name.
int registryIndexOf(const qwxGenericNative& engine, const std::string& name) {
    const std::vector<moduleCoreEntry>& registry = engine.getModuleRegistry();
    for (std::size_t k = 0; k < registry.size(); ++k)
        if (registry[k].name == name) return static_cast<int>(k);
    return -1;
}

// Copies the rectangles (clipped to the image) of one image into the other.
void copyRectangles(qwxBitmap& into, const qwxBitmap& from, const std::vector<wxRect>& rectangles) {
    // Clipping to the smaller of the two images keeps both at() calls in range. GetBottom and
    // GetRight are inclusive, hence the +1: a rectangle at (10,10) of size 5x5 copies x and y from
    // 10 to 14.
    const wxRect whole(0, 0, std::min(into.width(), from.width()), std::min(into.height(), from.height()));
    for (const wxRect& rectangle : rectangles) {
        const wxRect part = rectangle.Intersect(whole);
        for (int y = part.y; y < part.GetBottom() + 1; ++y)
            for (int x = part.x; x < part.GetRight() + 1; ++x) into.at(x, y) = from.at(x, y);
    }
}

}  // namespace

// Only these six opcodes get an answer, and every other opcode gets 0. The rate 48000 and block
// 256 match what EditorEffect sets.
intptr_t EditorTestHost::callback(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    switch (opcode) {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterGetSampleRate:
        return 48000;
    case audioMasterGetBlockSize:
        return 256;
    case audioMasterGetVendorString:
        copyText(ptr, "Brightwater Sound");
        return 1;
    case audioMasterGetProductString:
        copyText(ptr, "editor test host");
        return 1;
    case audioMasterGetVendorVersion:
        return kEditorHostVendorVersion;
    default:
        return 0;
    }
}

// The XSync makes the server create and map the window before anything refers to it by id.
HostWindow::HostWindow(int width, int height, int left, int top) {
    Display* display = toolkitDisplay();
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), left, top, width, height, 0, 0,
                                 BlackPixel(display, DefaultScreen(display)));
    XMapWindow(display, window);
    XSync(display, False);
}

HostWindow::~HostWindow() {
    Display* display = toolkitDisplay();
    XDestroyWindow(display, window);
    XSync(display, False);
}

std::vector<std::vector<int>> HostWindow::children() const {
    Display* display = toolkitDisplay();
    // Syncing first lets pending requests, such as a child being reparented in, reach the server
    // before the tree is read. Each child is returned as {x, y, width, height} relative to this
    // window, and the list is empty when XQueryTree fails.
    XSync(display, False);
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<std::vector<int>> found;
    if (!XQueryTree(display, window, &root, &parent, &list, &count)) return found;
    for (unsigned k = 0; k < count; ++k) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, list[k], &attributes);
        found.push_back({attributes.x, attributes.y, attributes.width, attributes.height});
    }
    if (list) XFree(list);
    return found;
}

std::vector<int> HostWindow::size() const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(toolkitDisplay(), window, &attributes);
    return {attributes.width, attributes.height};
}

uint64_t xWindowIdOf(wxWindow& window) {
    GtkWidget* widget = window.GetHandle();
    if (!widget) return 0;
    // Realizing forces creation of the GdkWindow so that an XID exists. The result is 0 when there
    // is no widget or no window.
    gtk_widget_realize(widget);
    GdkWindow* native = gtk_widget_get_window(widget);
    return native ? GDK_WINDOW_XID(native) : 0;
}

// Creates a window and destroys it at once, then syncs. The returned id names no live window.
uint64_t staleWindowId() {
    Display* display = toolkitDisplay();
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    return gone;
}

// Setup order: open, then sample rate, then block size, then mains on. The rate travels in the
// float argument, so it bypasses dispatch. A null effect leaves the object inert, and close then
// does nothing.
EditorEffect::EditorEffect() : effect(createPluginEffect(EditorTestHost::callback)) {
    if (!effect) return;
    dispatch(effOpen);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effSetBlockSize, 256);
    dispatch(effMainsChanged, 1);
}

EditorEffect::~EditorEffect() { close(); }

// effect must be non-null and must come from createPluginEffect for this cast to hold.
qwxVSTWrapper& EditorEffect::wrapper() const { return *static_cast<qwxVSTWrapper*>(AudioEffect::fromAeffect(effect)); }

wxVstEditor* EditorEffect::editor() const {
    // nullptr while no GUI session is open.
    void* session = wrapper().guiSession();
    return session ? &sessionEditor(session) : nullptr;
}

WxGuiBridge* EditorEffect::wxBridge() const {
    auto* bridge = dynamic_cast<PluginGuiBridge*>(&wrapper().getEngine()->getGuiBridge());
    // nullptr when the engine's bridge is not a PluginGuiBridge or its attached bridge is not a
    // WxGuiBridge.
    return bridge ? dynamic_cast<WxGuiBridge*>(bridge->attached()) : nullptr;
}

intptr_t EditorEffect::dispatch(int32_t opcode, intptr_t value, void* ptr) {
    return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
}

// Returns the values in {top, left, bottom, right} order. It is empty when the call does not
// return 1 or leaves rect null.
std::vector<int> EditorEffect::rectSize() {
    ERect* rect = nullptr;
    if (dispatch(effEditGetRect, 0, &rect) != 1 || !rect) return {};
    return {rect->top, rect->left, rect->bottom, rect->right};
}

// Both inputs carry the constant value, and only the left output is returned.
std::vector<float> EditorEffect::process(int frames, float input) {
    std::vector<float> in[2] = {std::vector<float>(frames, input), std::vector<float>(frames, input)};
    std::vector<float> out[2] = {std::vector<float>(frames), std::vector<float>(frames)};
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    effect->processReplacing(effect, inputs, outputs, frames);
    return out[0];
}

// Mains go off before close. Nulling effect makes a second close, such as the destructor's after
// an explicit close, do nothing.
void EditorEffect::close() {
    if (!effect) return;
    dispatch(effMainsChanged, 0);
    dispatch(effClose);
    effect = nullptr;
}

// Indices of every entry that contains text as a substring, in order.
std::vector<int> rowsContaining(const std::vector<std::string>& texts, const std::string& text) {
    std::vector<int> rows;
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (texts[k].find(text) != std::string::npos) rows.push_back(static_cast<int>(k));
    return rows;
}

namespace {

// How long a probe may run: 90 s, or up to 10 s before the test's watchdog where a group gives its cases longer.
int probeSeconds() {
    // A watchdog of 300 gives 290. Unset, 0 or 60 all give 90.
    const char* watchdog = std::getenv("TMN_GUI_WATCHDOG_SECONDS");
    return std::max(90, (watchdog ? std::atoi(watchdog) : 0) - 10);
}

}  // namespace

ProbeAnswers runEditorProbe(const std::string& script, const std::string& extra, const std::string& env,
                            const std::string& plugin) {
    const int seconds = probeSeconds();
    // timeout sends a kill 5 s after the limit. The probe's own deadline is 10 s less, in ms: 90 s
    // gives 80000. Standard error is merged so toolkit warnings are seen. extra is not quoted, so
    // it may hold several arguments.
    const std::string command = env + " timeout -k 5 " + std::to_string(seconds) + " " + shellQuote(TMN_PROBE_FILE) +
                                " editor " + shellQuote(plugin.empty() ? TMN_PLUGIN_FILE : plugin) +
                                " deadline=" + std::to_string((seconds - 10) * 1000) + " " +
                                shellQuote("script=" + script) + " " + extra + " 2>&1";
    const CommandRun run = runCommand(command);
    ProbeAnswers answers;
    int toolkitWarnings = 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // Each GLib warning or critical line is a test failure and is counted.
        if (line.find("-WARNING **") != std::string::npos || line.find("-CRITICAL **") != std::string::npos) {
            ADD_FAILURE() << "toolkit warning: " << line;
            ++toolkitWarnings;
        }
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) answers[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // These three keys are set after parsing, so they replace any keys of the same name the probe
    // printed.
    answers["exit"] = std::to_string(run.exitCode);
    answers["toolkit_warnings"] = std::to_string(toolkitWarnings);
    answers["output"] = run.output;
    return answers;
}

// One folder per test process, removed at its exit: runs of other trees on the machine write files of the same names.
std::string probeFile(const std::string& name) {
    // The function-local static is created on the first call and destroyed at process exit, which
    // removes the folder and every chunk and grab in it. The pid in the name keeps concurrent test
    // processes apart.
    struct ProcessFolder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("tmn-editor-probe-" + std::to_string(::getpid()));
        ~ProcessFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const ProcessFolder folder;
    // Runs on every call, so the folder is recreated if something removed it in between.
    std::filesystem::create_directories(folder.path);
    return (folder.path / name).string();
}

std::vector<uint8_t> readProbeChunk(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool gtk2Installed() { return runCommand("ldconfig -p | grep -q 'libgtk-x11-2.0.so.0 '").exitCode == 0; }

std::vector<int> headerControlRect(const std::string& id) {
    return resourceControlRect(generatedSkinFolder() + "/TormalinII.xrc", id);
}

bool differsInside(const qwxBitmap& a, const qwxBitmap& b, const std::vector<int>& rect) {
    for (int y = rect[1]; y < rect[1] + rect[3]; ++y)
        for (int x = rect[0]; x < rect[0] + rect[2]; ++x) {
            const Pixel& p = a.at(x, y);
            const Pixel& q = b.at(x, y);
            if (p.red != q.red || p.green != q.green || p.blue != q.blue) return true;
        }
    return false;
}

qwxBitmap columnOfGrab(const std::string& file) {
    const qwxBitmap grab = loadBitmap(file);
    // A grab smaller than the column, or a missing file, gives an empty bitmap.
    if (grab.width() < kProbeColumnWidth || grab.height() < kProbeColumnHeight) return {};
    qwxBitmap column(kProbeColumnWidth, kProbeColumnHeight);
    for (int y = 0; y < kProbeColumnHeight; ++y)
        for (int x = 0; x < kProbeColumnWidth; ++x) column.at(x, y) = grab.at(x, y);
    return column;
}

std::vector<uint8_t> chunkOfChain(const std::vector<std::string>& moduleNames, const ChainAdjust& adjust) {
    // A fresh engine per call, with modules appended in the order given. An unknown name fails the
    // test and returns an empty chunk. adjust runs after every module is inserted and before the
    // chunk is read.
    std::unique_ptr<qwxGenericNative> engine(createNative());
    for (const std::string& name : moduleNames) {
        const int index = registryIndexOf(*engine, name);
        if (index < 0) {
            ADD_FAILURE() << name << " is not in the registry";
            return {};
        }
        engine->insertModuleLast(index);
    }
    if (adjust) adjust(*engine);
    std::vector<uint8_t> chunk;
    engine->getChunk(chunk);
    return chunk;
}

std::string writeChunkFile(const std::string& name, const std::vector<uint8_t>& chunk) {
    const std::string file = probeFile(name);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    // The file is written even for an empty chunk, but the path is returned only when the chunk is
    // non-empty and the write succeeded.
    return !chunk.empty() && out.good() ? file : std::string();
}

ComposedColumn composeEditorColumn(const std::vector<uint8_t>& chunk, const std::vector<std::string>& controlNames) {
    // Each column panel's buffer is pasted at the panel's y offset. Pixels past the column's
    // width, and rows outside its height, are dropped. Control rectangles become column
    // coordinates by adding the panel's position.
    startGuiLayer();
    std::unique_ptr<qwxGenericNative> engine(createNative());
    auto& bridge = dynamic_cast<WxGuiBridge&>(engine->getGuiBridge());
    bridge.serveEngine(engine.get());
    if (!chunk.empty()) {
        EXPECT_TRUE(engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false)) << "the chunk is taken";
    }
    auto* frame = showEditorFrame(*engine);
    EXPECT_EQ(bridge.mainPanel()->chainHeader()->limiterLamp(), nullptr) << "the plug-in's header has no limit lamp";
    ComposedColumn column{qwxBitmap(kProbeColumnWidth, kProbeColumnHeight), {}};
    for (wxWindow* panel : bridge.mainPanel()->columnPanels()) {
        const qwxBitmap part = composeFromBuffers(*panel);
        const wxPoint at = panel->GetPosition();
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width() && x < kProbeColumnWidth; ++x)
                if (at.y + y >= 0 && at.y + y < kProbeColumnHeight) column.picture.at(x, at.y + y) = part.at(x, y);
        for (const std::string& name : controlNames)
            if (wxWindow* control = panel->FindWindow(wxXmlResource::GetXRCID(name)))
                column.controls.emplace_back(at + control->GetPosition(), control->GetSize());
    }
    // Teardown runs the engine's GUI teardown, then destroys the frame and pumps events, then
    // detaches the bridge. All of this happens before the engine is freed at return.
    engine->OnDestroyGUI();
    frame->Destroy();
    pumpUntilIdle();
    bridge.serveEngine(nullptr);
    return column;
}

::testing::AssertionResult samePixelsOutside(const std::string& name, const qwxBitmap& expected,
                                             const qwxBitmap& actual, const std::vector<wxRect>& excluded) {
    // Pixels inside the excluded rectangles are taken from expected, so only differences outside
    // them can fail.
    qwxBitmap masked = actual;
    copyRectangles(masked, expected, excluded);
    return samePixels(name, expected, masked);
}

std::vector<EditorShotResult> expectEditorPanelShots(const std::string& prefix,
                                                     const std::vector<EditorPanelShot>& shots,
                                                     const std::string& env) {
    std::vector<std::vector<uint8_t>> chunks;
    std::vector<std::string> grabs;
    std::vector<std::string> peakKeys;
    std::vector<std::string> bytesKeys;
    // An editor drawn by an editor process of its own comes later than the open's answer.
    std::string script = "open;waitchild:20000;wait:400";
    // Script steps count from 0: open, waitchild and wait are 0 to 2, so the first setchunk is
    // step 3. A shot without processing uses setchunk 3, wait 4 and shot 5, and the next shot
    // starts at 6. With processing, process lands on 5 and shot on 7.
    int step = 3;
    for (const EditorPanelShot& shot : shots) {
        chunks.push_back(
            chunkOfChain(shot.chain.empty() ? std::vector<std::string>{shot.name} : shot.chain, shot.adjust));
        const std::string chunkFile = writeChunkFile(prefix + shot.name + ".chunk", chunks.back());
        EXPECT_FALSE(chunkFile.empty()) << shot.name;
        grabs.push_back(probeFile(prefix + shot.name + ".png"));
        std::filesystem::remove(grabs.back());
        script += ";setchunk:" + chunkFile + ";wait:" + std::to_string(kShotPumpMs);
        bytesKeys.push_back("step." + std::to_string(step) + ".setchunk.bytes");
        step += 2;
        // An empty peak key marks a shot with no process step.
        peakKeys.emplace_back();
        if (shot.processFrames > 0) {
            script += ";process:" + std::to_string(shot.processFrames) + ";wait:" + std::to_string(kShotAfterProcessMs);
            peakKeys.back() = "step." + std::to_string(step) + ".process.peak";
            step += 2;
        }
        script += ";shot:" + grabs.back();
        ++step;
    }
    const ProbeAnswers answers = runEditorProbe(script, "", env);
    std::vector<EditorShotResult> results(shots.size());
    // "exit" is always present because runEditorProbe sets it.
    EXPECT_EQ(answers.at("exit"), "0");
    EXPECT_EQ(answers.count("error"), 0u) << (answers.count("error") ? answers.at("error") : "");
    EXPECT_EQ(answers.count("done") ? answers.at("done") : "", "1");
    EXPECT_EQ(answers.count("xerrors") ? answers.at("xerrors") : "", "0");
    for (std::size_t k = 0; k < shots.size(); ++k) {
        const EditorPanelShot& shot = shots[k];
        SCOPED_TRACE(shot.name);
        // The probe's reported setchunk byte count must equal the chunk's size.
        EXPECT_EQ(answers.count(bytesKeys[k]) ? answers.at(bytesKeys[k]) : "", std::to_string(chunks[k].size()));
        results[k].column = columnOfGrab(grabs[k]);
        if (!peakKeys[k].empty()) results[k].peak = answers.count(peakKeys[k]) ? answers.at(peakKeys[k]) : "";
        if (!results[k].column.hasPixelData()) {
            ADD_FAILURE() << "no grab of the column";
            continue;
        }
        writeScreenshot(prefix + shot.name, results[k].column);
        ComposedColumn expected = composeEditorColumn(chunks[k], shot.liveControls);
        std::vector<wxRect> excluded = shot.excluded;
        excluded.insert(excluded.end(), expected.controls.begin(), expected.controls.end());
        // Processing moves the header meters, so their slots are masked.
        if (shot.processFrames > 0)
            for (const skin::HeaderSlot& slot : skin::kChainHeaderLayout)
                if (slot.kind == skin::HeaderControl::Meter)
                    excluded.emplace_back(slot.x, slot.y, slot.width, slot.height);
        EXPECT_TRUE(samePixelsOutside(prefix + shot.name, expected.picture, results[k].column, excluded));
    }
    return results;
}

}  // namespace tmn::test
