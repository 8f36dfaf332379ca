#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include <wx/frame.h>

#include "engine/generic_native.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/controls/push_button.h"
#include "gui/controls/static_bitmap.h"
#include "gui/controls/static_text.h"
#include "gui/start_gui_layer.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/shown_module.h"
#include "tests/support/render_measure.h"

// What the instrument panels' GUI cases share: a module shown with its panel of a class, audio through the engine's
// block entry, and the panel's controls driven as their events drive them. Test (GUI) thread.
namespace tmn::test {

// A module of the product engine shown in a main panel, at a sample rate, with its panel as the class.
template <class Panel>
struct InstrumentShown {
    explicit InstrumentShown(const std::string& name, float rate = 48000.0f) : shown(name) {
        shown.engine->setSampleRate(rate);
        panel = dynamic_cast<Panel*>(shown.panel());
        EXPECT_NE(panel, nullptr) << name << " shows no panel of its class";
    }
    qwxModuleCore& module() { return *shown.module; }
    float rate() const { return shown.engine->getSampleRate(); }
    // Plays the channels through the engine in blocks of 256 frames.
    void play(const std::vector<float>& left, const std::vector<float>& right) {
        renderEngine(*shown.engine, {left, right}, 256);
    }
    void play(const std::vector<float>& both) { play(both, both); }
    template <class Control>
    Control* control(const std::string& resource) {
        return dynamic_cast<Control*>(panel->FindWindow(wxXmlResource::GetXRCID(resource)));
    }

    ShownModule shown;
    Panel* panel = nullptr;
};

// A module of the test's own placed straight into a product engine's chain and shown in a main panel of the editor's
// size built by createGUI, before any event is pumped: none of the panel's timers has ticked yet.
struct PlacedModule {
    explicit PlacedModule(const std::function<qwxModuleCore*(qwxGenericNative*)>& make) : module(make(engine.get())) {
        startGuiLayer();
        bridge().serveEngine(engine.get());
        engine->placeModule(module, 0);
        int width = 0;
        int height = 0;
        engine->OnGetEditorSize(width, height);
        frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
        frame->SetClientSize(width, height);
        frame->Show();
        engine->createGUI(frame);
    }
    ~PlacedModule() {
        engine->OnDestroyGUI();
        frame->Destroy();
        pumpUntilIdle();
        bridge().serveEngine(nullptr);
    }
    PlacedModule(const PlacedModule&) = delete;
    PlacedModule& operator=(const PlacedModule&) = delete;

    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }
    template <class Panel>
    Panel* panel() {
        return dynamic_cast<Panel*>(module->getPanel());
    }

    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    qwxModuleCore* module;
    wxFrame* frame = nullptr;
};

// The timer's interval after a tick, with the timer stopped so that only the test ticks.
struct TimerAfterTick {
    int interval;
    bool oneShot;
};
inline TimerAfterTick stopAfterTick(wxTimer& timer) {
    const TimerAfterTick after{timer.GetInterval(), timer.IsOneShot()};
    timer.Stop();
    return after;
}

// A button set to the state and its handler run, as a press does.
inline void pressButton(wxWindow& panel, const std::string& resource, bool on) {
    const int id = wxXmlResource::GetXRCID(resource);
    if (auto* button = dynamic_cast<qwxPushButton*>(panel.FindWindow(id))) button->setState(on, false);
    wxCommandEvent event(wxEVT_BUTTON, id);
    panel.ProcessWindowEvent(event);
}

inline std::string labelOf(wxWindow& panel, const std::string& resource) {
    auto* text = dynamic_cast<qwxStaticText*>(panel.FindWindow(wxXmlResource::GetXRCID(resource)));
    return text ? std::string(text->labelText().utf8_str()) : "<no text>";
}

// The picture a static bitmap of the panel shows.
inline qwxBitmap pictureOf(wxWindow& panel, const std::string& resource) {
    auto* bitmap = dynamic_cast<qwxStaticBitmap*>(panel.FindWindow(wxXmlResource::GetXRCID(resource)));
    return bitmap ? bitmap->picture() : qwxBitmap();
}

inline bool samePicture(const qwxBitmap& a, const qwxBitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.at(x, y) == b.at(x, y))) return false;
    return true;
}

// The darkest of the 3 x 3 pixels round a point: the mean of the colour channels.
inline float darkestNear(const qwxBitmap& image, float x, float y) {
    float darkest = 255.0f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const Pixel& p = image.at(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            darkest = std::min(darkest, (p.red + p.green + p.blue) / 3.0f);
        }
    return darkest;
}

}  // namespace tmn::test
