#pragma once

#include <vector>

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/gdicmn.h>

#include "gui/controls/control.h"
#include "gui/models/graph_model.h"

// The skinned plot of the analysers, the tube editor and the plot window: up to eight curves on two axis pairs over
// an engineering-labelled grid, twelve markers with a legend column and a hover tip with the values under the
// pointer. The grid, labels and background are drawn once into a static layer, rebuilt when it is missing, after a
// size change or when the model's rangesChanged flag is set; curves, markers and legend texts are drawn over a copy
// of it at each render. Skin images: graph_highlight_<type>.jpg (scaled to the control) and graph_circle_<type>.jpg.
// GUI thread.
class qwxGraph : public qwxControl {
public:
    qwxGraph();
    qwxGraph(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = 0);

    // Refresh modes of setCurve.
    enum RefreshMode { kNoRefresh = 0, kRefreshNow = 1, kRefreshLater = 2 };

    // Copies the samples into slot `index` (null or a count of 0 or less empties it), then refreshes as asked.
    void setCurve(int count, const float* samples, int refreshMode, int index, const wxColour& colour, int axis);
    void addMarker(float x, float y, const wxString& text, int kind);
    void setCurveColour(const wxColour& colour, int axis);

    // Curves, markers and axis pairs; callers set the fields directly and then model().rangesChanged.
    tmn::GraphModel& model() { return model_; }
    const tmn::GraphModel& model() const { return model_; }

    // The last static layer built; empty before the first render.
    const qwxBitmap& staticLayer() const { return staticLayer_; }
    // Where the last static layer's axis texts were drawn, in control pixels.
    const std::vector<wxRect>& labelBoxes() const { return labelBoxes_; }
    // Where the last render laid the legend rows' backings, in control pixels.
    const std::vector<wxRect>& legendBoxes() const { return legendBoxes_; }

protected:
    void onMouseMove(wxMouseEvent& event) override;
    bool loadBitmaps() override;
    bool freeBitmaps() override;
    bool render() override;

private:
    void setDefaults();
    void OnSize(wxSizeEvent& event);
    void rebuildStaticLayer(int width, int height);
    // The highlight image at the given size, scaled from the loaded one.
    const qwxBitmap& highlightAt(int width, int height);

    tmn::GraphModel model_;            // curves, markers, axis pairs
    qwxBitmap staticLayer_;            // background, highlight, grid and labels; empty until built
    std::vector<wxRect> labelBoxes_;   // the static layer's texts
    std::vector<wxRect> legendBoxes_;  // the last render's legend rows
    qwxBitmap highlightImage_;         // graph_highlight as loaded; empty when missing
    qwxBitmap highlight_;              // highlightImage_ at the static layer's size
    qwxBitmap circle_;                 // graph_circle; empty when missing
    bool bitmapsLoaded_ = false;

    wxDECLARE_DYNAMIC_CLASS(qwxGraph);
    wxDECLARE_EVENT_TABLE();
};
