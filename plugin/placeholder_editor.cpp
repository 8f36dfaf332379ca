/*
 * Answers the host's size query with the engine's editor size, clamped into ERect's 16-bit range,
 * in a rectangle kept for the host; opening always fails.
 */
#include "plugin/placeholder_editor.h"

#include <algorithm>

#include "engine/generic_native.h"

namespace {

int16_t toPixels(int value) { return static_cast<int16_t>(std::clamp(value, 0, 32767)); }

}  // namespace

bool PlaceholderEditor::getRect(ERect** rect) {
    int width = 0;
    int height = 0;
    engine->OnGetEditorSize(width, height);
    rectangle.bottom = toPixels(height);
    rectangle.right = toPixels(width);
    *rect = &rectangle;
    return true;
}

bool PlaceholderEditor::open(void*) { return false; }
