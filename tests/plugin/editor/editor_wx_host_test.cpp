// The plug-in's editor in a host that runs wxWidgets itself, as an audio editor built on wxWidgets shows an effect:
// the harness's application is the host's, the plug-in's GUI joins it, and the host gives the editor a child window
// of its own dialog. The host destroys that dialog through wx's deferred deletion, and the dialog's destruction
// closes the editor and the effect.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "plugin/vst_wrapper.h"
#include "plugin/wx/gui_library_table.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

constexpr char kHostClosedEffect[] = "host: effClose returned";
constexpr char kHostIdleReturned[] = "host: effEditIdle returned";
constexpr char kEffectDeleted[] = "-> Entering scope \"dtor TMNNative\"";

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

    std::size_t windowsBefore = 0;  // top-level windows before the test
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

}  // namespace
}  // namespace tmn::test
