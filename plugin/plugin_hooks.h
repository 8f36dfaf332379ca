#pragma once

#include <memory>

#include "engine/bridge/gui_bridge.h"

class AEffEditor;
class qwxVSTWrapper;

namespace tmn {

// The two process-wide makers of each new effect's bridge and editor, which tests replace to watch them. Installed and
// read on the host's main thread; the stored pointers are atomic, so a read on another thread is safe.

// Makes the bridge of each new effect's engine; the bridge should be a PluginGuiBridge, which the GUI library's bridge
// is attached to. Default: PluginGuiBridge.
using PluginBridgeMaker = std::unique_ptr<EngineGuiBridge> (*)();
// Makes the editor of a new effect, after its engine exists; the effect owns it. Default: PluginEditor.
using PluginEditorMaker = AEffEditor* (*)(qwxVSTWrapper& effect);

// Install a maker (null restores the default) and answer the one replaced (never null).
PluginBridgeMaker setPluginBridgeMaker(PluginBridgeMaker maker);
PluginEditorMaker setPluginEditorMaker(PluginEditorMaker maker);

std::unique_ptr<EngineGuiBridge> makePluginBridge();
AEffEditor* makePluginEditor(qwxVSTWrapper& effect);

}  // namespace tmn
