// The effect's two hooks for its GUI (bridge maker, editor maker), the service flag behind its interface, and the
// order in which a dying effect lets go of its editor and its engine.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/generic_native.h"
#include "plugin/gui_service_flag.h"
#include "plugin/plugin_editor.h"
#include "plugin/plugin_gui_bridge.h"
#include "plugin/plugin_hooks.h"
#include "plugin/vst_wrapper.h"
#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {
namespace {

// What the recording editor and bridge saw, in order. Main thread.
std::vector<std::string>& editorHookEvents() {
    static std::vector<std::string> events;
    return events;
}

// A headless bridge that notes its death, which is the engine's.
class DeathNotingBridge : public PluginGuiBridge {
public:
    ~DeathNotingBridge() override { editorHookEvents().push_back("engine deleted"); }
};

std::unique_ptr<EngineGuiBridge> makeDeathNotingBridge() { return std::make_unique<DeathNotingBridge>(); }

// An editor that opens on any window and, on close, reads the engine as a real editor does when it destroys the main
// panel: after the engine is gone that read is a use after free the sanitizers report.
class RecordingEditor : public AEffEditor {
public:
    explicit RecordingEditor(qwxVSTWrapper& owner) : AEffEditor(&owner), engine(owner.getEngine()) {}
    ~RecordingEditor() override { editorHookEvents().push_back("editor deleted"); }

    bool open(void* window) override {
        systemWindow = window;
        editorHookEvents().push_back("open");
        return true;
    }
    void close() override {
        if (!systemWindow) return;
        int width = 0;
        int height = 0;
        engine->OnGetEditorSize(width, height);
        editorHookEvents().push_back("close with the engine's editor width " + std::to_string(width));
        systemWindow = nullptr;
    }

private:
    qwxGenericNative* engine;  // the effect's engine; not owned
};

AEffEditor* makeRecordingEditor(qwxVSTWrapper& effect) { return new RecordingEditor(effect); }

// Installs both recording makers for the life of a test and restores the previous ones.
class RecordingHooks {
public:
    RecordingHooks()
        : previousBridge(setPluginBridgeMaker(makeDeathNotingBridge)),
          previousEditor(setPluginEditorMaker(makeRecordingEditor)) {
        editorHookEvents().clear();
    }
    ~RecordingHooks() {
        setPluginBridgeMaker(previousBridge);
        setPluginEditorMaker(previousEditor);
    }

private:
    PluginBridgeMaker previousBridge;  // restored at the end
    PluginEditorMaker previousEditor;  // restored at the end
};

class PluginEditorHooks : public PluginFixtureBase, public ::testing::Test {};

// Without installed makers an effect has the plug-in's bridge and editor: the editor's size from the engine, and no
// open without a GUI library, which the flags say from the start. Installing null restores these defaults.
TEST_F(PluginEditorHooks, DefaultsAreThePluginBridgeAndEditor) {
    EXPECT_NE(setPluginBridgeMaker(nullptr), nullptr);
    EXPECT_NE(setPluginEditorMaker(nullptr), nullptr);
    HostedEffect plugin;
    EXPECT_NE(dynamic_cast<PluginGuiBridge*>(&plugin.engine().getGuiBridge()), nullptr);
    EXPECT_NE(dynamic_cast<PluginEditor*>(plugin.wrapper().getEditor()), nullptr);
    EXPECT_EQ(plugin.record()->flags, 0x30) << "no GUI library beside the test program";
    ERect* rect = nullptr;
    ASSERT_EQ(plugin.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 512);
    EXPECT_EQ(rect->right, 16 + 750);
    int window = 0;
    EXPECT_EQ(plugin.dispatch(effEditOpen, 0, 0, &window), 0);
    EXPECT_EQ(plugin.dispatch(effEditClose), 0);
    EXPECT_EQ(plugin.dispatch(effEditClose), 0);
    EXPECT_EQ(plugin.dispatch(effEditIdle), 0);
}

// The makers installed before an effect is built are the ones it uses; each install answers the maker it replaced.
TEST_F(PluginEditorHooks, InstalledMakersBuildTheEffectsBridgeAndEditor) {
    {
        RecordingHooks hooks;
        EXPECT_EQ(setPluginEditorMaker(makeRecordingEditor), makeRecordingEditor);
        HostedEffect plugin;
        EXPECT_NE(dynamic_cast<DeathNotingBridge*>(&plugin.engine().getGuiBridge()), nullptr);
        EXPECT_NE(dynamic_cast<RecordingEditor*>(plugin.wrapper().getEditor()), nullptr);
        EXPECT_EQ(plugin.record()->flags, 0x31) << "the flags do not depend on the editor";
        int window = 0;
        EXPECT_EQ(plugin.dispatch(effEditOpen, 0, 0, &window), 1);
    }
    HostedEffect plain;
    EXPECT_NE(dynamic_cast<PluginEditor*>(plain.wrapper().getEditor()), nullptr);
}

// A host that closes the effect with its editor open: the editor closes while the engine lives, then the engine goes,
// then the editor object.
TEST_F(PluginEditorHooks, ClosingWithTheEditorOpenClosesTheEditorBeforeTheEngineDies) {
    RecordingHooks hooks;
    {
        HostedEffect plugin;
        int window = 0;
        ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, &window), 1);
    }
    const std::vector<std::string> expected = {"open", "close with the engine's editor width 766", "engine deleted",
                                               "editor deleted"};
    EXPECT_EQ(editorHookEvents(), expected);
}

// A closed editor is not closed again by the effect's end.
TEST_F(PluginEditorHooks, ClosedEditorIsLeftAloneByTheEffectsEnd) {
    RecordingHooks hooks;
    {
        HostedEffect plugin;
        int window = 0;
        ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, &window), 1);
        plugin.dispatch(effEditClose);
    }
    const std::vector<std::string> expected = {"open", "close with the engine's editor width 766", "engine deleted",
                                               "editor deleted"};
    EXPECT_EQ(editorHookEvents(), expected);
}

// An editor whose idle runs the host's own code, which closes the effect (as a host's deferred deletion may inside
// a pump or a message box's loop), and then goes on with its own work on the effect.
class SelfClosingEditor : public AEffEditor {
public:
    explicit SelfClosingEditor(qwxVSTWrapper& owner) : AEffEditor(&owner), wrapper(owner) {}
    ~SelfClosingEditor() override { editorHookEvents().push_back("editor deleted"); }

    void idle() override {
        AEffect* record = wrapper.getAeffect();
        record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
        editorHookEvents().push_back("effClose returned");
        wrapper.getEngine()->getGuiBridge().requestGuiService();
        wrapper.serviceMainThread();
        editorHookEvents().push_back("idle went on");
    }

private:
    qwxVSTWrapper& wrapper;  // the owning effect
};

AEffEditor* makeSelfClosingEditor(qwxVSTWrapper& effect) { return new SelfClosingEditor(effect); }

// effClose inside one of the effect's own calls only marks the effect: the call goes on with a living effect and
// deletes it as it returns (a use after free here is what the sanitizers report).
TEST_F(PluginEditorHooks, EffectClosedInsideItsOwnIdleIsDeletedAsTheCallReturns) {
    RecordingHooks hooks;
    const PluginEditorMaker previous = setPluginEditorMaker(makeSelfClosingEditor);
    AEffect* effect = createPluginEffect(TestHost::callback);
    setPluginEditorMaker(previous);
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    editorHookEvents().push_back("effEditIdle returned");
    const std::vector<std::string> expected = {"effClose returned", "idle went on", "engine deleted", "editor deleted",
                                               "effEditIdle returned"};
    EXPECT_EQ(editorHookEvents(), expected);
}

// The headless bridge is the effect's service flag: any thread raises it, only the GUI thread may serve it, and taking
// it clears it.
TEST_F(PluginEditorHooks, ServiceFlagIsRaisedAnywhereAndTakenOnce) {
    HostedEffect plugin;
    EngineGuiBridge& bridge = plugin.engine().getGuiBridge();
    auto* flag = dynamic_cast<PluginServiceFlag*>(&bridge);
    ASSERT_NE(flag, nullptr);
    EXPECT_FALSE(flag->takeServiceRequest());
    bool otherThreadIsGui = true;
    std::thread audio([&] {
        bridge.requestGuiService();
        otherThreadIsGui = flag->isGuiThread();
    });
    audio.join();
    EXPECT_FALSE(otherThreadIsGui);
    EXPECT_TRUE(flag->isGuiThread());
    EXPECT_TRUE(flag->takeServiceRequest());
    EXPECT_FALSE(flag->takeServiceRequest());
    bridge.requestGuiService();
    plugin.dispatch(effGetProgram);
    EXPECT_FALSE(flag->takeServiceRequest()) << "the dispatcher served the request before its opcode";
}

}  // namespace
}  // namespace tmn::test
