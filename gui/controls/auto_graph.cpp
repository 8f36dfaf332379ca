/*
 * Implements the plot dialog. The constructor lays out one graph in a grid sizer, and showPlot
 * builds a throwaway dialog on the stack, hands the caller's arrays to configurePlot and runs the
 * dialog modally through showOwnModal. showResponse computes a flogger's response, turns it into
 * plot arrays with responsePlot and passes them on to showPlot.
 */
#include "gui/controls/auto_graph.h"

#include <wx/sizer.h>

#include "gui/controls/modal_guard.h"
#include "gui/models/plot_setup.h"

wxIMPLEMENT_DYNAMIC_CLASS(qwxAutoGraph, wxDialog);

wxBEGIN_EVENT_TABLE(qwxAutoGraph, wxDialog) EVT_CLOSE(qwxAutoGraph::OnClose) wxEND_EVENT_TABLE()

    qwxAutoGraph::qwxAutoGraph() = default;

qwxAutoGraph::qwxAutoGraph(const wxString& title, const wxSize& size) {
    // The extra style goes in before Create, so that command events from the graph stop at this
    // dialog.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    Create(nullptr, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // Two rows and one column; only the first row, holding the graph, and the column grow when the
    // window is resized.
    auto* sizer = new wxFlexGridSizer(2, 1, 0, 0);
    sizer->AddGrowableRow(0);
    sizer->AddGrowableCol(0);
    SetSizer(sizer);
    graph_ = new qwxGraph(this, kGraphId, wxDefaultPosition, wxSize(512, 400));
    tmn::GraphAxisPair& pair = graph_->model().pairs[0];
    // A taper of -1 on both axes of pair 0 gives the linear axes the graph starts with.
    pair.xTaper = -1.0f;
    pair.yTaper = -1.0f;
    graph_->model().rangesChanged = true;
    graph_->setType(0);
    graph_->setBitmapPath("skins");
    sizer->Add(graph_, 1, wxEXPAND | wxALL, 5);
    // Fits the dialog around the graph (512 x 400 plus 5 pixels on each side) and makes that its
    // minimum, so the size given to Create is overridden.
    sizer->SetSizeHints(this);
    Centre(wxBOTH);
}

void qwxAutoGraph::OnClose(wxCloseEvent& event) { event.Skip(); }

void qwxAutoGraph::showPlot(const wxString& title, const float* values, unsigned count, float xMaximum,
                            const float* values2, const wxString& yText, const wxString& yText2,
                            const wxString& xText) {
    qwxAutoGraph dialog(title, wxSize(400, 300));
    tmn::PlotArrays arrays;
    arrays.values = values;
    arrays.count = count;
    arrays.xMaximum = xMaximum;
    arrays.values2 = values2;
    arrays.yText = std::string(yText.utf8_str());
    arrays.yText2 = std::string(yText2.utf8_str());
    arrays.xText = std::string(xText.utf8_str());
    tmn::configurePlot(dialog.graph()->model(), arrays);
    // Only flags a repaint; the modal loop that follows does the painting.
    dialog.graph()->markDirty(false);
    tmn::showOwnModal(dialog);
}

namespace tmn {

void showResponse(qwxBodeFlogger& flogger, float sampleRate) {
    qwxBodeFlogger::Response response = flogger.computeResponse();
    const PlotArrays arrays = responsePlot(response, sampleRate);
    qwxAutoGraph::showPlot(kResponseTitle, arrays.values, arrays.count, arrays.xMaximum, arrays.values2,
                           wxString::FromUTF8(arrays.yText), wxString::FromUTF8(arrays.yText2),
                           wxString::FromUTF8(arrays.xText));
}

}  // namespace tmn
