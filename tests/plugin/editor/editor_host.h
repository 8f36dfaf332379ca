#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>

#include "gui/pixels/bitmap.h"
#include "platform/vst2_interface.h"
#include "tests/support/chunk_output_level.h"

class qwxGenericNative;
class wxWindow;
class qwxVSTWrapper;
class wxVstEditor;

namespace tmn {
class WxGuiBridge;
}

namespace tmn::test {

// The host side of the in-process editor tests: an effect made through the plug-in's entry work, with a host callback
// that names itself, and a plain X11 window for the editor on the toolkit's display. Test (GUI) thread.
struct EditorTestHost {
    static intptr_t callback(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float);
};

// A mapped X11 window of the given size, destroyed with the object.
class HostWindow {
public:
    HostWindow(int width, int height, int left = 0, int top = 0);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    uint64_t id() const { return window; }
    void* handle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window)); }
    // The window's children as the server has them: x, y, width, height each.
    std::vector<std::vector<int>> children() const;
    // The window's own size.
    std::vector<int> size() const;

private:
    uint64_t window = 0;  // the X window id
};

// The X window id of a wx window's GTK widget, realised and given an X window of its own as a host's GDK_WINDOW_XID
// does; 0 when it has none.
uint64_t xWindowIdOf(wxWindow& window);

// The id of a window that existed and is gone.
uint64_t staleWindowId();

// One effect made through the plug-in's entry work and started at 48 kHz; closed by the destructor unless closed.
class EditorEffect {
public:
    EditorEffect();
    ~EditorEffect();
    EditorEffect(const EditorEffect&) = delete;
    EditorEffect& operator=(const EditorEffect&) = delete;

    AEffect* record() const { return effect; }
    qwxVSTWrapper& wrapper() const;
    // The wx editor and the wx bridge of the effect's GUI session; null without one.
    wxVstEditor* editor() const;
    WxGuiBridge* wxBridge() const;
    intptr_t dispatch(int32_t opcode, intptr_t value = 0, void* ptr = nullptr);
    // The editor's rectangle as effEditGetRect answers it: width and height.
    std::vector<int> rectSize();
    // Frames of a constant input through processReplacing; answers the left output.
    std::vector<float> process(int frames, float input);
    void close();

private:
    AEffect* effect = nullptr;  // the host's handle, null once closed
};

// The text cells of the captured log that contain the given text, in order, with their row numbers.
std::vector<int> rowsContaining(const std::vector<std::string>& texts, const std::string& text);

// The built shared object's editor in another process (vst2_probe's editor command) and the same editor's column
// composed in this process. Test (GUI) thread.

// The column part of the editor that a grab holds; the scroll bar beside it is drawn by GTK.
inline constexpr int kProbeColumnWidth = 750;
inline constexpr int kProbeColumnHeight = 512;

// vst2_probe's key=value lines; "exit" holds its status, "toolkit_warnings" the count of GTK or GLib warning or
// critical lines, each of which fails the test, and "output" all it and its editor processes printed.
using ProbeAnswers = std::map<std::string, std::string>;

// Runs vst2_probe's editor command on the plug-in file (the built one when empty) with the script (steps separated by
// ";"), extra arguments and environment assignments before the command, under a 90 s deadline.
ProbeAnswers runEditorProbe(const std::string& script, const std::string& extra = "", const std::string& env = "",
                            const std::string& plugin = "");
// A file of the probe runs' scratch folder.
std::string probeFile(const std::string& name);
// A chunk file the probe saved (getchunk); empty when it cannot be read.
std::vector<uint8_t> readProbeChunk(const std::string& file);
// Whether GTK 2 can be preloaded into a probe (the library is installed), as a host whose GUI holds it.
bool gtk2Installed();
// The environment assignments of a probe run as such a host: the plug-in runs its editor in the editor process.
inline const std::string kGtk2HostEnvironment = "env LD_PRELOAD=libgtk-x11-2.0.so.0";
// A control's rectangle (x, y, width, height) in the chain header's resource, read from the generated resource file;
// empty when it is not there.
std::vector<int> headerControlRect(const std::string& id);
// The column part (750 x 512) of a grab of the editor's parent; empty when the grab is smaller or unreadable.
qwxBitmap columnOfGrab(const std::string& file);
// Whether two pictures differ in a pixel of the rectangle (x, y, width, height).
bool differsInside(const qwxBitmap& a, const qwxBitmap& b, const std::vector<int>& rect);

// Changes an engine's chain (a module's settings, say) before its chunk is written. GUI thread.
using ChainAdjust = std::function<void(qwxGenericNative&)>;
// The preset chunk of a product engine of this process holding the named modules in order, after `adjust`; empty
// when a name is not in the registry.
std::vector<uint8_t> chunkOfChain(const std::vector<std::string>& moduleNames, const ChainAdjust& adjust = {});
// Writes the chunk as a file of the scratch folder; answers its path, or empty when it could not be written.
std::string writeChunkFile(const std::string& name, const std::vector<uint8_t>& chunk);

// The editor's column as the plug-in shows it, composed from the buffers of a product engine that has read the
// chunk (a fresh engine for an empty chunk), with the rectangles in the column of every control of the named
// resources. Starts the GUI layer (the panel factory) as the plug-in's editor does.
struct ComposedColumn {
    qwxBitmap picture;             // 750 x 512
    std::vector<wxRect> controls;  // the named controls found, in column coordinates
};
ComposedColumn composeEditorColumn(const std::vector<uint8_t>& chunk = {},
                                   const std::vector<std::string>& controlNames = {});

// Equal pixels outside the rectangles; on a mismatch as samePixels.
::testing::AssertionResult samePixelsOutside(const std::string& name, const qwxBitmap& expected,
                                             const qwxBitmap& actual, const std::vector<wxRect>& excluded);

// One chain shown in the plug-in's editor by the probe and grabbed.
struct EditorPanelShot {
    std::string name;                            // the screenshot's suffix; also the chain's module by default
    std::vector<std::string> chain = {};         // the chain's modules; {name} when empty
    ChainAdjust adjust = {};                     // settings changed before the chunk is written
    int processFrames = 0;                       // frames of the probe's 220 Hz sine (48 kHz) played before the grab
    std::vector<std::string> liveControls = {};  // resource names of controls left out of the comparison (meters)
    std::vector<wxRect> excluded = {};           // column rectangles left out of the comparison (tints)
};

// What a panel shot gave: the column grabbed and the peak of its processing ("" without processing).
struct EditorShotResult {
    qwxBitmap column;
    std::string peak;
};

// One probe session for all shots: opens the editor, then per shot sets a chunk holding its chain, pumps, plays the
// frames asked for and grabs. Writes each grab's column as the screenshot <prefix><name> and expects it to equal the
// column composed in this process from the same chunk, outside the shot's live controls and rectangles (and the chain
// header's meters after playing). Expects the probe to end cleanly with every chunk taken. Answers one result per
// shot (empty ones when the run failed).
std::vector<EditorShotResult> expectEditorPanelShots(const std::string& prefix,
                                                     const std::vector<EditorPanelShot>& shots,
                                                     const std::string& env = "");

}  // namespace tmn::test
