/*
 * Builds the shared response-taper slider, and pushes its value into the process-wide response
 * taper and into a graph's x tapers.
 */
#include "gui/tweak/analyser_taper_slider.h"

#include "gui/models/frequency_response_measurement.h"
#include "gui/tweak/analyser_dialog_parts.h"

namespace tmn {

qwxSlider* addTaperSlider(wxWindow* parent, wxSizer& sizer, int flags) {
    auto* slider = new qwxSlider(parent, kAnalyserSliderId, wxSize(500, 16));
    slider->setVertical(false);
    slider->setType(1);
    slider->setBitmapPath("skins");
    slider->setRange(1.0, 12.0);
    slider->setValue(1.0);
    slider->setLabel(wxEmptyString);
    slider->setValueFormat("%.02f");
    // The slider starts at the shared taper, so it shows whatever value another view last set.
    slider->setValue(responseAlinearity());
    sizer.Add(slider, 0, wxALL | flags, 5);
    return slider;
}

void applyResponseTaper(qwxGraph& graph) {
    for (GraphAxisPair& pair : graph.model().pairs) pair.xTaper = responseAlinearity();
    graph.model().rangesChanged = true;
}

void applyTaperSlider(const qwxSlider& slider, qwxGraph& graph) {
    // The shared value is written first, so applyResponseTaper reads the slider's new value.
    responseAlinearity() = slider.getValue();
    applyResponseTaper(graph);
    graph.Refresh(true);
}

}  // namespace tmn
