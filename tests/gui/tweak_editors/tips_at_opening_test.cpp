#include <gtk/gtk.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/choice.h>

#include "gui/controls/slider.h"
#include "gui/start_gui_layer.h"
#include "gui/tweak/tweak_module_tonestack.h"
#include "gui/tweak/tweak_module_tube_v2.h"
#include "modules/amps/amp_01.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/shell_command.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// GTK's tip windows on the screen now.
int shownTipWindows() {
    int shown = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* it = windows; it != nullptr; it = it->next) {
        GtkWidget* window = GTK_WIDGET(it->data);
        if (gtk_widget_get_mapped(window) && std::string(G_OBJECT_TYPE_NAME(window)) == "GtkTooltipWindow") ++shown;
    }
    g_list_free(windows);
    return shown;
}

// Pumps events for the whole time, well past GTK's tip delay of half a second.
void pumpFor(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
        pumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The centre of a window of the dialog on the screen, from the dialog's place before it is shown.
wxPoint screenCentreOf(wxDialog& dialog, wxWindow& control) {
    wxPoint at = dialog.GetPosition() + wxPoint(control.GetSize().x / 2, control.GetSize().y / 2);
    for (wxWindow* window = &control; window != nullptr && window != &dialog; window = window->GetParent())
        at += window->GetPosition();
    return at;
}

// The dialog opens with the pointer resting on one of its controls that has a tip: no tip shows at opening (the
// screenshot shows the dialog then); once the pointer moves onto the control and rests, its tip shows; after the
// dialog the control has its tip again.
void expectTipOnlyAfterThePointerMoves(wxDialog& dialog, wxWindow& control, const std::string& screenshot) {
    const wxString tip = control.GetToolTipText();
    ASSERT_FALSE(tip.empty());
    const wxPoint centre = screenCentreOf(dialog, control);
    // No window is shown yet for wx's input simulator to go by.
    ASSERT_EQ(runCommand("xdotool mousemove " + std::to_string(centre.x) + " " + std::to_string(centre.y)).exitCode, 0);
    bool driven = false;
    ExpectModal modal([&](wxDialog& shown) {
        shown.CallAfter([&] {
            waitForPaint(dialog);
            pumpFor(std::chrono::milliseconds(1200));
            EXPECT_EQ(shownTipWindows(), 0) << "a tip at the dialog's opening";
            writeScreenshot(screenshot, grabFromServer(dialog));
            mouseMoveTo(centre + wxPoint(2, 1));
            EXPECT_TRUE(pumpUntil([] { return shownTipWindows() == 1; })) << "the tip once the pointer rests";
            mouseMoveTo(wxPoint(1, 1));
            dialog.EndModal(0);
            driven = true;
        });
        return static_cast<int>(wxID_NONE);
    });
    dialog.ShowModal();
    EXPECT_TRUE(driven);
    EXPECT_EQ(control.GetToolTipText(), tip);
    pumpUntil([] { return shownTipWindows() == 0; });
}

struct TipsAmp01 {
    TipsAmp01() {
        startGuiLayer();
        amp = new amp_01(&engine);
        engine.insertModule(amp);
    }
    TestEngine engine;
    amp_01* amp = nullptr;
};

TEST(TipsAtOpening, ToneStackEditorShowsNoTipUntilThePointerMoves) {
    TipsAmp01 edited;
    TweakModuleTonestack editor(nullptr, "Tonestack", wxSize(400, 300));
    editor.set(edited.amp->record<TonestackSettings>(offsetof(Amp01PresetData, tonestack)));
    expectTipOnlyAfterThePointerMoves(editor, *editor.modelList(), "tweak_tonestack_at_opening");
}

TEST(TipsAtOpening, TubeStageEditorShowsNoTipUntilThePointerMoves) {
    TipsAmp01 edited;
    constexpr int kTipsInputTube = offsetof(Amp01PresetData, preamp1);
    TweakModuleTubeV2 editor(nullptr, "Input stage", wxSize(400, 300));
    editor.set(edited.amp->record<TubeParameters>(kTipsInputTube), edited.amp->liveTube(kTipsInputTube), edited.amp, 1);
    expectTipOnlyAfterThePointerMoves(editor, *editor.slider(TubeSlider::Supply), "tube_editor_at_opening");
}

}  // namespace
}  // namespace tmn::test
