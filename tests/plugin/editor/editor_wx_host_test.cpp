// The plug-in's editor in a host that runs wxWidgets itself, as an audio editor built on wxWidgets shows an effect:
// the harness's application is the host's, the plug-in's GUI joins it, and the host gives the editor a child window
// of its own dialog. The host destroys that dialog through wx's deferred deletion, and the dialog's destruction
// closes the editor and the effect. Chunk and program loads sent from inside the host's modal dialog run at once; one
// of the plug-in's own dialogs open over it holds them.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "gui/chain/choose_module_dialog.h"
#include "gui/controls/chooser.h"
#include "gui/controls/wx_bitmap.h"
#include "plugin/vst_wrapper.h"
#include "plugin/wx/gui_library_table.h"
#include "plugin/wx/wx_vst_editor.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/plugin/editor/factory_data_links.h"
#include "tests/support/chunk_output_level.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

constexpr char kHostClosedEffect[] = "host: effClose returned";
constexpr char kHostIdleReturned[] = "host: effEditIdle returned";
constexpr char kEffectDeleted[] = "-> Entering scope \"dtor TMNNative\"";
constexpr char kMainPanelDeleted[] = "-> Entering scope \"dtor TMNGUI\"";

// An effect as the wx host holds it: made through the plug-in's entry and started; closed by the host's dialog.
AEffect* makeHostedEffect() {
    AEffect* effect = createPluginEffect(EditorTestHost::callback);
    if (!effect) return nullptr;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    return effect;
}

intptr_t dispatchTo(AEffect* effect, int32_t opcode, intptr_t value = 0, void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
}

// Which side the host's dialog closes in its destructor.
enum class DialogCloses { editorAndEffect, nothing };

// The host's dialog for one effect: a child window of the editor's size whose X window the effect gets, as the host
// hands an editor its window. Its destruction closes the editor and then the effect (unless the test closes them),
// and logs when effClose has returned; `destroyed` (when given) is set then.
class HostEffectDialog : public wxDialog {
public:
    HostEffectDialog(AEffect* hosted, bool* destroyed = nullptr, DialogCloses closes = DialogCloses::editorAndEffect)
        : wxDialog(nullptr, wxID_ANY, "host effect"), effect(hosted), destroyedFlag(destroyed), closing(closes) {
        ERect* rect = nullptr;
        dispatchTo(effect, effEditGetRect, 0, &rect);
        const wxSize size = rect ? wxSize(rect->right - rect->left, rect->bottom - rect->top) : wxSize(10, 10);
        editorWindow = new wxPanel(this, wxID_ANY, wxPoint(0, 0), size);
        SetClientSize(size);
    }
    ~HostEffectDialog() override {
        if (closing == DialogCloses::editorAndEffect) {
            dispatchTo(effect, effEditClose);
            dispatchTo(effect, effClose);
            pbLog(LogLevel::Status, "%s", kHostClosedEffect);
        }
        if (destroyedFlag) *destroyedFlag = true;
    }
    HostEffectDialog(const HostEffectDialog&) = delete;
    HostEffectDialog& operator=(const HostEffectDialog&) = delete;

    // The editor window's X id, as the host hands it to the effect.
    void* editorWindowId() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(xWindowIdOf(*editorWindow))); }
    bool openEditor() { return dispatchTo(effect, effEditOpen, 0, editorWindowId()) == 1; }
    AEffect* hostedEffect() const { return effect; }
    wxWindow* hostWindow() const { return editorWindow; }

private:
    AEffect* effect;         // closed by the destructor unless the test closes it
    bool* destroyedFlag;     // set by the destructor when given
    DialogCloses closing;    // what the destructor closes
    wxWindow* editorWindow;  // the child window the editor gets
};

qwxVSTWrapper& wrapperOf(AEffect* effect) { return *static_cast<qwxVSTWrapper*>(AudioEffect::fromAeffect(effect)); }

// The effect's editor window while open, else null.
wxWindow* editorWindowOf(AEffect* effect) {
    void* session = wrapperOf(effect).guiSession();
    return session ? sessionEditor(session).wrappingWindow() : nullptr;
}

std::vector<uint8_t> chunkOf(AEffect* effect) {
    void* data = nullptr;
    const intptr_t bytes = dispatchTo(effect, effGetChunk, 0, &data);
    const auto* first = static_cast<const uint8_t*>(data);
    return bytes > 0 && first ? std::vector<uint8_t>(first, first + bytes) : std::vector<uint8_t>();
}

void setChunkOf(AEffect* effect, std::vector<uint8_t> chunk) {
    effect->dispatcher(effect, effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data(), 0.0f);
}

// The chunk of amp_01 -> speaker_01, made by an effect of its own.
std::vector<uint8_t> twoModuleChunk() {
    AEffect* maker = makeHostedEffect();
    if (!maker) return {};
    qwxGenericNative* engine = wrapperOf(maker).getEngine();
    const auto& registry = engine->getModuleRegistry();
    for (const std::string name : {"amp_01", "speaker_01"}) {
        const auto row = std::find_if(registry.begin(), registry.end(), [&](const auto& e) { return e.name == name; });
        if (row != registry.end()) engine->insertModuleLast(static_cast<int>(row - registry.begin()));
    }
    std::vector<uint8_t> chunk = engine->getModuleCount() == 2 ? chunkOf(maker) : std::vector<uint8_t>();
    dispatchTo(maker, effClose);
    return chunk;
}

// A timer of the host's: its step runs inside whichever modal loop is running when it fires, as a host's timers do.
class HostTimer : public wxTimer {
public:
    void runSoon(std::function<void()> next) {
        step = std::move(next);
        StartOnce(1);
    }
    void Notify() override {
        const std::function<void()> running = std::move(step);
        running();
    }

private:
    std::function<void()> step;  // what the next firing runs
};

wxPoint centreOf(const wxWindow& window) {
    const wxSize size = window.GetSize();
    return window.GetScreenPosition() + wxPoint(size.x / 2, size.y / 2);
}

// A drag of 50 pixels up on the output level knob, through the X server.
void dragOutputKnobUp(wxWindow& editor) {
    const std::vector<int> knob = headerControlRect("IDS_OUTPUT_LEVEL");
    ASSERT_EQ(knob.size(), 4u);
    const wxPoint start = editor.GetScreenPosition() + wxPoint(knob[0] + knob[2] / 2, knob[1] + knob[3] / 2);
    mouseMoveTo(start);
    mouseDown();
    for (int step = 1; step <= 5; ++step) mouseMoveTo(start - wxPoint(0, 10 * step));
    mouseUp();
}

class EditorInWxHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startLinkedPluginGui());
        pumpUntilIdle();
        windowsBefore = wxTopLevelWindows.GetCount();
    }
    void TearDown() override {
        pumpUntilIdle();
        EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore) << "a window is left behind";
    }

    // A shown dialog holding an open editor.
    HostEffectDialog* openInDialog(bool* destroyed) {
        AEffect* effect = makeHostedEffect();
        if (!effect) return nullptr;
        auto* dialog = new HostEffectDialog(effect, destroyed);
        dialog->Show();
        pumpUntilIdle();
        if (!dialog->openEditor()) ADD_FAILURE() << "the editor did not open in the host's window";
        pumpUntilIdle();
        return dialog;
    }

    // Runs the steps inside the application's main loop, where a host calls effEditIdle from its timers.
    static void inHostMainLoop(const std::function<void()>& steps) {
        wxTheApp->CallAfter([&steps] {
            steps();
            wxTheApp->ExitMainLoop();
        });
        wxTheApp->MainLoop();
    }

    // The host's modal dialog, the application's top window, holding an open editor of the effect: a host timer runs
    // the step inside the dialog's loop, then the dialog ends and is destroyed with the effect.
    static void inHostsModalDialog(AEffect* effect, const std::function<void(HostEffectDialog&)>& step) {
        bool destroyed = false;
        auto* dialog = new HostEffectDialog(effect, &destroyed);
        ASSERT_TRUE(dialog->openEditor());
        wxWindow* topBefore = wxTheApp->GetTopWindow();
        wxTheApp->SetTopWindow(dialog);
        HostTimer timer;
        timer.runSoon([&] {
            step(*dialog);
            dialog->EndModal(wxID_OK);
        });
        dialog->ShowModal();
        wxTheApp->SetTopWindow(topBefore);
        dialog->Destroy();
        pumpUntil([&] { return destroyed; });
    }

    std::size_t windowsBefore = 0;  // top-level windows before the test
};

// One of the plug-in's own modal windows: how a test opens it over the host's dialog (the call returns once it has
// closed), knows it in the modal hook and ends its loop. Those the plug-in shows are marked as its own; one that wx
// or a control shows counts by its parent inside the editor.
struct OwnDialogCase {
    const char* name;
    void (*open)(HostEffectDialog& host);
    bool (*isIt)(wxDialog& shown);
    void (*end)(wxDialog& shown);
};

// The host's dialog shows; any other fails the test and is cancelled.
int onlyTheHostsDialogShows(wxDialog& shown) {
    if (dynamic_cast<HostEffectDialog*>(&shown)) return wxID_NONE;
    ADD_FAILURE() << "a dialog opened: " << shown.GetTitle();
    return wxID_CANCEL;
}

void endWithCancel(wxDialog& shown) { shown.EndModal(wxID_CANCEL); }

// The message box runs GTK's own dialog loop.
void answerOk(wxDialog& shown) { gtk_dialog_response(GTK_DIALOG(shown.GetHandle()), GTK_RESPONSE_OK); }

const OwnDialogCase kOwnDialogs[] = {
    {"module chooser",
     [](HostEffectDialog& host) {
         wxWindow* editor = editorWindowOf(host.hostedEffect());
         ASSERT_NE(editor, nullptr);
         wxWindow* insert = editor->FindWindow(wxXmlResource::GetXRCID("IDS_INSERT_MODULE_LAST"));
         ASSERT_NE(insert, nullptr);
         wxCommandEvent click(wxEVT_BUTTON, insert->GetId());
         click.SetEventObject(insert);
         insert->ProcessWindowEvent(click);
     },
     [](wxDialog& shown) { return dynamic_cast<chooseModuleDialog*>(&shown) != nullptr; }, endWithCancel},
    {"message box over the host's top window", [](HostEffectDialog&) { qwxMessageText(msg::kOk, "a box of ours"); },
     [](wxDialog& shown) { return dynamic_cast<wxMessageDialog*>(&shown) != nullptr; }, answerOk},
    {"file dialog without a parent",
     [](HostEffectDialog&) {
         chooser().chooseFile({"Load a preset", "", "", "*.*", wxFD_OPEN});
     },
     [](wxDialog& shown) { return dynamic_cast<wxFileDialog*>(&shown) != nullptr; }, endWithCancel},
    {"unmarked dialog whose parent is in the editor",
     [](HostEffectDialog& host) {
         wxWindow* editor = editorWindowOf(host.hostedEffect());
         ASSERT_TRUE(editor && !editor->GetChildren().IsEmpty());
         wxDialog dialog(editor->GetChildren().GetFirst()->GetData(), wxID_ANY, "over the editor");
         dialog.ShowModal();
     },
     [](wxDialog& shown) { return shown.GetTitle() == "over the editor"; }, endWithCancel},
};

int firstRow(const std::vector<std::string>& texts, const std::string& text) {
    const std::vector<int> rows = rowsContaining(texts, text);
    return rows.empty() ? -1 : rows.front();
}

// The host queues the dialog's deletion (as it does when its effect window closes) and calls effEditIdle: the idle
// runs none of the host's deferred work, so the effect is closed by the host's own loop afterwards.
TEST_F(EditorInWxHost, IdleRunsNoneOfTheHostsDeferredDeletions) {
    inHostMainLoop([&] {
        bool destroyed = false;
        HostEffectDialog* dialog = openInDialog(&destroyed);
        ASSERT_NE(dialog, nullptr);
        LogCapture log;
        AEffect* effect = dialog->hostedEffect();
        dialog->Destroy();
        for (int call = 0; call < 3 && !destroyed; ++call) dispatchTo(effect, effEditIdle);
        EXPECT_FALSE(destroyed) << "effEditIdle ran the host's deferred deletion";
        EXPECT_TRUE(rowsContaining(log.texts(), kEffectDeleted).empty());
        pumpUntil([&] { return destroyed; });
        EXPECT_EQ(rowsContaining(log.texts(), kEffectDeleted).size(), 1u);
    });
}

// A message box waits for the effect's service, whose modal loop runs the host's deferred deletions: the host closes
// the effect inside its own effEditIdle call. The effect lives on until that call returns and is deleted then, once.
TEST_F(EditorInWxHost, EffectClosedInsideItsIdleCallIsDeletedAsTheCallReturns) {
    inHostMainLoop([&] {
        bool destroyed = false;
        HostEffectDialog* dialog = openInDialog(&destroyed);
        ASSERT_NE(dialog, nullptr);
        LogCapture log;
        AEffect* effect = dialog->hostedEffect();
        qwxGenericNative* engine = wrapperOf(effect).getEngine();
        engine->getGuiBridge().postGuiTask([] { qwxMessageText(msg::kOk, "a box over the effect"); });
        MessageAnswers answers;
        answers.whileShown = [] { wxTheApp->ProcessIdle(); };  // the box's modal loop deletes what is pending
        dialog->Destroy();
        dispatchTo(effect, effEditIdle);
        pbLog(LogLevel::Status, "%s", kHostIdleReturned);
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_TRUE(destroyed) << "the box's loop ran the host's deletion";
        const std::vector<std::string> texts = log.texts();
        EXPECT_EQ(rowsContaining(texts, kEffectDeleted).size(), 1u);
        EXPECT_LT(firstRow(texts, kHostClosedEffect), firstRow(texts, kEffectDeleted))
            << "the effect was deleted inside the box";
        EXPECT_LT(firstRow(texts, kEffectDeleted), firstRow(texts, kHostIdleReturned));
    });
}

// A hundred rounds of a dialog opened with the editor and destroyed by the host, each with effEditIdle between the
// queued deletion and the host's loop: every effect is deleted once and no window stays.
TEST_F(EditorInWxHost, HundredOpenCloseRoundsLeaveNoWindowAndNoEffect) {
    constexpr int kRounds = 100;
    std::size_t deletedEffects = 0;
    inHostMainLoop([&] {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            bool destroyed = false;
            HostEffectDialog* dialog = openInDialog(&destroyed);
            ASSERT_NE(dialog, nullptr);
            LogCapture log;
            AEffect* effect = dialog->hostedEffect();
            dispatchTo(effect, effEditIdle);
            dialog->Destroy();
            dispatchTo(effect, effEditIdle);
            ASSERT_FALSE(destroyed);
            ASSERT_TRUE(pumpUntil([&] { return destroyed; }));
            deletedEffects += rowsContaining(log.texts(), kEffectDeleted).size();
        }
    });
    pumpUntilIdle();
    EXPECT_EQ(deletedEffects, static_cast<std::size_t>(kRounds));
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore);
}

// The editor is a child panel of the host's own window, not a frame of its own, and leaves the host's top window as
// it was.
TEST_F(EditorInWxHost, EditorIsAChildPanelOfTheHostsWindow) {
    AEffect* effect = makeHostedEffect();
    ASSERT_NE(effect, nullptr);
    bool destroyed = false;
    auto* dialog = new HostEffectDialog(effect, &destroyed);
    dialog->Show();
    pumpUntilIdle();
    wxWindow* topBefore = wxTheApp->GetTopWindow();
    LogCapture log;
    ASSERT_TRUE(dialog->openEditor());
    EXPECT_EQ(rowsContaining(log.texts(), "is one of its wx windows: the editor is its child").size(), 1u);
    pumpUntilIdle();
    wxWindow* editor = editorWindowOf(dialog->hostedEffect());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetParent(), dialog->hostWindow());
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore + 1) << "the editor made a top-level window";
    EXPECT_EQ(wxTheApp->GetTopWindow(), topBefore);
    ERect* rect = nullptr;
    dispatchTo(dialog->hostedEffect(), effEditGetRect, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(editor->GetSize(), wxSize(rect->right, rect->bottom));
    dialog->Destroy();
    pumpUntil([&] { return destroyed; });
}

// The host's modal dialog holds the editor: a drag on the output knob turns it (only the output level of the effect's
// chunk rises), and "+ Add a module" opens the chooser over the dialog, whose "Select" adds the module.
TEST_F(EditorInWxHost, InputReachesTheEditorInsideTheHostsModalDialog) {
    AEffect* effect = makeHostedEffect();
    ASSERT_NE(effect, nullptr);
    bool destroyed = false;
    auto* dialog = new HostEffectDialog(effect, &destroyed);
    ASSERT_TRUE(dialog->openEditor());
    wxWindow* editor = editorWindowOf(effect);
    ASSERT_NE(editor, nullptr);
    qwxGenericNative* engine = wrapperOf(effect).getEngine();
    int chooserSelected = -1;
    ExpectModal modal([&](wxDialog& shown) {
        if (auto* chooser = dynamic_cast<chooseModuleDialog*>(&shown)) {
            chooser->CallAfter([&, chooser] {
                mouseUp();  // the insert button acts on the press; the chooser opens before the release
                ASSERT_FALSE(chooser->shownEntries().empty());
                chooserSelected = chooser->shownEntries().front();
                wxWindow* select = chooser->FindWindow(chooseModuleDialog::kFirstSelectId + chooserSelected);
                ASSERT_NE(select, nullptr);
                mouseClickAt(centreOf(*select));
                pumpUntil([&] { return !chooser->IsModal(); });
                if (chooser->IsModal()) chooser->EndModal(wxID_CANCEL);
            });
        }
        return static_cast<int>(wxID_NONE);
    });
    dialog->CallAfter([&] {
        pumpUntilIdle();
        ASSERT_TRUE(waitForPaint(*editor));
        writeScreenshot("plugin_editor_in_wx_host_modal_dialog", grabFromServer(*dialog));
        const std::vector<uint8_t> before = chunkOf(effect);
        dragOutputKnobUp(*editor);
        expectOnlyTheOutputLevelRose(before, chunkOf(effect));
        wxWindow* insert = editor->FindWindow(wxXmlResource::GetXRCID("IDS_INSERT_MODULE_LAST"));
        ASSERT_NE(insert, nullptr);
        mouseClickAt(centreOf(*insert));
        pumpUntil([&] { return engine->getModuleCount() == 1; });
        pumpUntilIdle();
        writeScreenshot("plugin_editor_in_wx_host_modal_dialog_module_added", grabFromServer(*dialog));
        dialog->EndModal(wxID_OK);
    });
    dialog->ShowModal();
    EXPECT_GE(chooserSelected, 0) << "the chooser did not open";
    EXPECT_EQ(engine->getModuleCount(), 1);
    dialog->Destroy();
    pumpUntil([&] { return destroyed; });
}

// The host's modal dialog holds the editor, as an audio editor's effect dialog does: a program and a two-module chunk
// sent from a timer inside its loop load at once, and the chunk reads back.
TEST_F(EditorInWxHost, LoadsFromInsideTheHostsModalDialogRunAtOnce) {
    const FactoryDataLinks data;
    const std::vector<uint8_t> chain = twoModuleChunk();
    ASSERT_FALSE(chain.empty());
    AEffect* effect = makeHostedEffect();
    ASSERT_NE(effect, nullptr);
    qwxGenericNative* engine = wrapperOf(effect).getEngine();
    ASSERT_NE(engine->getCurrentProgram(), 1);
    ExpectModal modal(onlyTheHostsDialogShows);
    inHostsModalDialog(effect, [&](HostEffectDialog& dialog) {
        // The program first: a program asked for just after a chunk load is cancelled.
        dispatchTo(effect, effSetProgram, 1);
        EXPECT_EQ(engine->getCurrentProgram(), 1) << "the program load was held";
        setChunkOf(effect, chain);
        const std::vector<uint8_t> readBack = chunkOf(effect);
        EXPECT_TRUE(readBack == chain) << "the chunk was refused: " << readBack.size() << " bytes read back";
        EXPECT_EQ(engine->getModuleCount(), 2);
        pumpUntilIdle();
        wxWindow* editor = editorWindowOf(effect);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(waitForPaint(*editor));
        writeScreenshot("plugin_editor_in_wx_host_modal_dialog_chunk_loaded", grabFromServer(dialog));
    });
}

// One of the plug-in's own dialogs open over the host's modal dialog: a chunk sent from inside its loop is refused
// and leaves the state as it was, and a program change waits until the dialog has closed.
TEST_F(EditorInWxHost, PluginsOwnDialogOverTheHostsDialogHoldsLoads) {
    const FactoryDataLinks data;
    const std::vector<uint8_t> chain = twoModuleChunk();
    ASSERT_FALSE(chain.empty());
    for (const OwnDialogCase& own : kOwnDialogs) {
        SCOPED_TRACE(own.name);
        AEffect* effect = makeHostedEffect();
        ASSERT_NE(effect, nullptr);
        qwxGenericNative* engine = wrapperOf(effect).getEngine();
        const int program = engine->getCurrentProgram();
        ASSERT_NE(program, 1);
        HostTimer insideOwnLoop;
        bool opened = false;
        ExpectModal modal([&](wxDialog& shown) {
            if (own.isIt(shown)) {
                if (opened) return static_cast<int>(wxID_NONE);  // GTK's file dialog enters twice
                opened = true;
                insideOwnLoop.runSoon([&, dialog = &shown] {
                    dispatchTo(effect, effSetProgram, 1);
                    EXPECT_EQ(engine->getCurrentProgram(), program) << "the program loaded under the plug-in's dialog";
                    const std::vector<uint8_t> before = chunkOf(effect);
                    setChunkOf(effect, chain);
                    EXPECT_TRUE(chunkOf(effect) == before) << "the chunk loaded under the plug-in's dialog";
                    own.end(*dialog);
                });
                return static_cast<int>(wxID_NONE);
            }
            return onlyTheHostsDialogShows(shown);
        });
        inHostsModalDialog(effect, [&](HostEffectDialog& dialog) {
            own.open(dialog);
            EXPECT_TRUE(opened) << "the dialog did not open";
            EXPECT_EQ(engine->getModuleCount(), 0);
            EXPECT_TRUE(pumpUntil([&] { return engine->getCurrentProgram() == 1; }))
                << "the held program did not load after the dialog closed";
        });
    }
}

// The host's dialog and the effect close in either order: the host's window destroyed with the editor inside takes
// the editor's panels down once, and the effect's later close finds nothing left; the usual order closes the editor
// while the window lives. Nothing stays either way.
TEST_F(EditorInWxHost, HostDialogAndEffectCloseInEitherOrder) {
    for (const bool dialogFirst : {true, false}) {
        SCOPED_TRACE(dialogFirst);
        AEffect* effect = makeHostedEffect();
        ASSERT_NE(effect, nullptr);
        LogCapture log;
        bool destroyed = false;
        auto* dialog = new HostEffectDialog(effect, &destroyed, DialogCloses::nothing);
        dialog->Show();
        ASSERT_TRUE(dialog->openEditor());
        pumpUntilIdle();
        if (dialogFirst) {
            dialog->Destroy();
            ASSERT_TRUE(pumpUntil([&] { return destroyed; }));
            EXPECT_EQ(editorWindowOf(effect), nullptr) << "the host's window took the editor down";
            EXPECT_EQ(rowsContaining(log.texts(), kMainPanelDeleted).size(), 1u);
        }
        dispatchTo(effect, effEditIdle);
        dispatchTo(effect, effEditClose);
        dispatchTo(effect, effClose);
        if (!dialogFirst) {
            EXPECT_EQ(dialog->hostWindow()->GetChildren().GetCount(), 0u);
            dialog->Destroy();
            ASSERT_TRUE(pumpUntil([&] { return destroyed; }));
        }
        pumpUntilIdle();
        const std::vector<std::string> texts = log.texts();
        EXPECT_EQ(rowsContaining(texts, kMainPanelDeleted).size(), 1u);
        EXPECT_EQ(rowsContaining(texts, kEffectDeleted).size(), 1u);
        EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore);
    }
}

}  // namespace
}  // namespace tmn::test
