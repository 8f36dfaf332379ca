#include "plugin/plugin_hooks.h"

#include <atomic>

#include "plugin/placeholder_editor.h"
#include "plugin/plugin_gui_bridge.h"
#include "plugin/vst_wrapper.h"

namespace tmn {
namespace {

std::unique_ptr<EngineGuiBridge> makeHeadlessBridge() { return std::make_unique<PluginGuiBridge>(); }

AEffEditor* makePlaceholderEditor(qwxVSTWrapper& effect) { return new PlaceholderEditor(&effect, effect.getEngine()); }

std::atomic<PluginBridgeMaker> bridgeMaker{makeHeadlessBridge};
std::atomic<PluginEditorMaker> editorMaker{makePlaceholderEditor};

}  // namespace

PluginBridgeMaker setPluginBridgeMaker(PluginBridgeMaker maker) {
    return bridgeMaker.exchange(maker ? maker : makeHeadlessBridge);
}

PluginEditorMaker setPluginEditorMaker(PluginEditorMaker maker) {
    return editorMaker.exchange(maker ? maker : makePlaceholderEditor);
}

std::unique_ptr<EngineGuiBridge> makePluginBridge() { return bridgeMaker.load()(); }

AEffEditor* makePluginEditor(qwxVSTWrapper& effect) { return editorMaker.load()(effect); }

}  // namespace tmn
