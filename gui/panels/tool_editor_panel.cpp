/*
 * Checks that the panel still shows a tool module and that the engine's chain still holds it.
 */
#include "gui/panels/tool_editor_panel.h"

#include "engine/generic_native.h"

bool ToolEditorPanel::stillShows(const qwxModuleCore* tool, std::uint64_t serial) const {
    return !isDetached() && module() == tool && engine() && engine()->positionOfModule(tool, serial) >= 0;
}
