#pragma once

#include <memory>

#include <wx/timer.h>

#include "gui/models/analyser_spectrum.h"
#include "gui/panels/table_panel.h"

class qwxGraph;
class qwxPushButton;

// The analyser's face: the spectrum of the module's last 1024 samples on a graph, as it is or as a running mean,
// with three hold curves. The analysis timer (id 100) is a one-shot re-armed at the end of each tick: 50 ms, 500 ms
// with slow update; while the module is not prepared or not enabled it polls every 50 ms and the picture stays.
// The samples are fetched under the engine lock; the transform and the drawing run outside it. GUI thread.
class utl_fanalyzer_gui : public TablePanel {
public:
    static constexpr int kAnalysisTimerId = 100;
    static constexpr int kTickMs = 50;
    static constexpr int kSlowTickMs = 500;

    utl_fanalyzer_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position);

    bool OnCreatePanelAndControls() override;
    void refreshControls() override;

    // One tick of the analysis timer.
    void onAnalysisTick();
    wxTimer& analysisTimer() { return timer; }
    // The transform, its buffers and the mean; null before the panel is set up.
    const tmn::AnalyserSpectrum* analysis() const { return spectrum.get(); }

protected:
    void onSpecialRow(const tmn::panels::ControlRow& row) override;

private:
    qwxPushButton* buttonOf(const char* resource) const;
    bool isOn(const char* resource) const;
    // Curve `curve` (1 to 3) holds a copy of the shown spectrum while its button is on.
    void hold(int curve, bool on);
    void showAxisTaper(float taper);
    void showLevelRange(float offset);

    wxTimer timer;                                    // the analysis timer, id 100
    std::unique_ptr<tmn::AnalyserSpectrum> spectrum;  // made when the panel is set up
    qwxGraph* graph = nullptr;                        // "IDS_GRAPH", or null
    bool busy = false;                                // a tick is running
};
