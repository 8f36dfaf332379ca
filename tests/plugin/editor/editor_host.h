#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vst2_interface.h"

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

}  // namespace tmn::test
