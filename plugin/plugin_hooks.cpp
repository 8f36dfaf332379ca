/*
 * Keeps the two makers in atomics that start at the defaults. Each setter maps null to the
 * default, so neither the stored maker nor the one it answers is ever null.
 */
#include "plugin/plugin_hooks.h"

#include <atomic>

#include "plugin/plugin_editor.h"
#include "plugin/plugin_gui_bridge.h"
#include "plugin/vst_wrapper.h"

namespace tmn {
namespace {

std::unique_ptr<EngineGuiBridge> makeHeadlessBridge() { return std::make_unique<PluginGuiBridge>(); }

AEffEditor* makeDefaultEditor(qwxVSTWrapper& effect) { return new PluginEditor(effect); }

std::atomic<PluginBridgeMaker> bridgeMaker{makeHeadlessBridge};
std::atomic<PluginEditorMaker> editorMaker{makeDefaultEditor};

}  // namespace

PluginBridgeMaker setPluginBridgeMaker(PluginBridgeMaker maker) {
    return bridgeMaker.exchange(maker ? maker : makeHeadlessBridge);
}

PluginEditorMaker setPluginEditorMaker(PluginEditorMaker maker) {
    return editorMaker.exchange(maker ? maker : makeDefaultEditor);
}

// Each call loads the maker again, so a replacement affects only what is made afterwards.
std::unique_ptr<EngineGuiBridge> makePluginBridge() { return bridgeMaker.load()(); }

AEffEditor* makePluginEditor(qwxVSTWrapper& effect) { return editorMaker.load()(effect); }

}  // namespace tmn
