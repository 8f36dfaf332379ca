#include "plugin/plugin_editor.h"

#include <algorithm>

#include "engine/generic_native.h"
#include "plugin/plugin_gui.h"
#include "plugin/vst_wrapper.h"

namespace {

int16_t toPixels(int value) { return static_cast<int16_t>(std::clamp(value, 0, 32767)); }

}  // namespace

PluginEditor::PluginEditor(qwxVSTWrapper& effect) : AEffEditor(&effect), wrapper(effect) {}

bool PluginEditor::getRect(ERect** rect) {
    int width = 0;
    int height = 0;
    wrapper.getEngine()->OnGetEditorSize(width, height);
    rectangle.bottom = toPixels(height);
    rectangle.right = toPixels(width);
    *rect = &rectangle;
    return true;
}

bool PluginEditor::open(void* window) {
    const TmnGuiLibrary* library = tmn::PluginGui::instance().start();
    if (!library || !wrapper.makeGuiSession()) return false;
    return library->openEditor(wrapper.guiSession(), window) != 0;
}

void PluginEditor::close() {
    if (void* session = wrapper.guiSession()) tmn::PluginGui::instance().library()->closeEditor(session);
}

void PluginEditor::idle() {
    if (void* session = wrapper.guiSession()) tmn::PluginGui::instance().library()->idleEditor(session);
}
