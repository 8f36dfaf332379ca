#include "tests/plugin/editor/editor_host.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <cstdio>

#include "engine/generic_native.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "plugin/plugin_gui_bridge.h"
#include "plugin/vst_wrapper.h"
#include "plugin/wx/gui_library_table.h"
#include "plugin/wx/wx_vst_editor.h"

namespace tmn::test {
namespace {

constexpr int32_t kEditorHostVendorVersion = 7;

Display* toolkitDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

void copyText(void* ptr, const char* text) {
    if (ptr) std::snprintf(static_cast<char*>(ptr), kVstMaxVendorStrLen, "%s", text);
}

}  // namespace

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

uint64_t staleWindowId() {
    Display* display = toolkitDisplay();
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    return gone;
}

EditorEffect::EditorEffect() : effect(createPluginEffect(EditorTestHost::callback)) {
    if (!effect) return;
    dispatch(effOpen);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effSetBlockSize, 256);
    dispatch(effMainsChanged, 1);
}

EditorEffect::~EditorEffect() { close(); }

qwxVSTWrapper& EditorEffect::wrapper() const { return *static_cast<qwxVSTWrapper*>(AudioEffect::fromAeffect(effect)); }

wxVstEditor* EditorEffect::editor() const {
    void* session = wrapper().guiSession();
    return session ? &sessionEditor(session) : nullptr;
}

WxGuiBridge* EditorEffect::wxBridge() const {
    auto* bridge = dynamic_cast<PluginGuiBridge*>(&wrapper().getEngine()->getGuiBridge());
    return bridge ? dynamic_cast<WxGuiBridge*>(bridge->attached()) : nullptr;
}

intptr_t EditorEffect::dispatch(int32_t opcode, intptr_t value, void* ptr) {
    return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
}

std::vector<int> EditorEffect::rectSize() {
    ERect* rect = nullptr;
    if (dispatch(effEditGetRect, 0, &rect) != 1 || !rect) return {};
    return {rect->top, rect->left, rect->bottom, rect->right};
}

std::vector<float> EditorEffect::process(int frames, float input) {
    std::vector<float> in[2] = {std::vector<float>(frames, input), std::vector<float>(frames, input)};
    std::vector<float> out[2] = {std::vector<float>(frames), std::vector<float>(frames)};
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    effect->processReplacing(effect, inputs, outputs, frames);
    return out[0];
}

void EditorEffect::close() {
    if (!effect) return;
    dispatch(effMainsChanged, 0);
    dispatch(effClose);
    effect = nullptr;
}

std::vector<int> rowsContaining(const std::vector<std::string>& texts, const std::string& text) {
    std::vector<int> rows;
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (texts[k].find(text) != std::string::npos) rows.push_back(static_cast<int>(k));
    return rows;
}

}  // namespace tmn::test
