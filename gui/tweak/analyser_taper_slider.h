#pragma once

#include <wx/sizer.h>

#include "gui/controls/graph.h"
#include "gui/controls/slider.h"

// The taper slider the frequency and impulse-response views share. GUI thread.
namespace tmn {

// The slider: id 10000, 500 x 16, horizontal, linear, skin type 1 from "skins", 1..12, "%.02f", no label; showing
// the process-wide response taper. Added with a 5-pixel border and the given sizer flags.
qwxSlider* addTaperSlider(wxWindow* parent, wxSizer& sizer, int flags);

// Takes the slider's value as the response taper: the x taper of both axis pairs, ranges changed, repainted.
void applyTaperSlider(const qwxSlider& slider, qwxGraph& graph);

// Sets both pairs' x taper to the response taper.
void applyResponseTaper(qwxGraph& graph);

}  // namespace tmn
