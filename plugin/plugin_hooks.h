#pragma once

#include <memory>

#include "engine/bridge/gui_bridge.h"

class AEffEditor;
class qwxVSTWrapper;

namespace tmn {

// The two process-wide hooks through which the shared object's wx layer reaches the effect without this library
// linking wxWidgets. Each defaults to the headless behaviour and is installed once wxWidgets runs (or by tests).
// Installed and read on the host's main thread; the stored pointers are atomic, so a read on another thread is safe.

// Makes the bridge of each new effect's engine; the bridge should implement PluginServiceFlag. Default: the headless
// PluginGuiBridge.
using PluginBridgeMaker = std::unique_ptr<EngineGuiBridge> (*)();
// Makes the editor of a new effect, after its engine exists; the effect owns it. Default: PlaceholderEditor.
using PluginEditorMaker = AEffEditor* (*)(qwxVSTWrapper& effect);

// Install a maker (null restores the default) and answer the one replaced (never null).
PluginBridgeMaker setPluginBridgeMaker(PluginBridgeMaker maker);
PluginEditorMaker setPluginEditorMaker(PluginEditorMaker maker);

std::unique_ptr<EngineGuiBridge> makePluginBridge();
AEffEditor* makePluginEditor(qwxVSTWrapper& effect);

}  // namespace tmn
