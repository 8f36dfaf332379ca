/*
 * Shared builders for the analyser dialogs: creating the dialog, value lists whose entries carry
 * their integer value as client data, and a skinned graph with its tapers set.
 */
#include "gui/tweak/analyser_dialog_parts.h"

namespace tmn {

void createAnalyserDialog(wxDialog& dialog, wxWindow* parent, const wxString& title, const wxSize& size) {
    // Blocking events keeps the dialog's command events from reaching the parent; the style is set
    // on the two-step-built dialog before Create.
    dialog.SetExtraStyle(dialog.GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    dialog.Create(parent, wxID_ANY, title, wxDefaultPosition, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
}

wxChoice* addAnalyserList(wxWindow* parent, wxSizer& row, int id, std::span<const AnalyserListEntry> entries,
                          double setting) {
    auto* list = new wxChoice(parent, id);
    for (const AnalyserListEntry& entry : entries) {
        // The integer is stored in the pointer-sized client data slot; selectedAnalyserValue casts
        // it back.
        list->Append(wxString::FromUTF8(entry.label), reinterpret_cast<void*>(static_cast<intptr_t>(entry.value)));
    }
    list->SetSelection(analyserListSelection(entries, setting));
    row.Add(list, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    return list;
}

std::optional<int> selectedAnalyserValue(const wxChoice& list) {
    const int selection = list.GetSelection();
    // When nothing is selected, no value is returned rather than a cast of null client data.
    if (selection == wxNOT_FOUND) return std::nullopt;
    return static_cast<int>(reinterpret_cast<intptr_t>(list.GetClientData(static_cast<unsigned>(selection))));
}

qwxGraph* addAnalyserGraph(wxWindow* parent, wxSizer& sizer, const wxSize& size, float xTaper) {
    auto* graph = new qwxGraph(parent, kAnalyserGraphId, wxDefaultPosition, size);
    graph->model().pairs[0].xTaper = xTaper;
    graph->model().pairs[0].yTaper = -1.0f;
    graph->model().rangesChanged = true;
    graph->setType(0);
    graph->setBitmapPath("skins");
    sizer.Add(graph, 0, wxEXPAND | wxALL, 5);
    return graph;
}

void clearAnalyserMarkers(qwxGraph& graph) {
    // Each slot is reset to a default marker; the number of slots stays the same.
    for (GraphMarker& marker : graph.model().markers) marker = GraphMarker{};
}

}  // namespace tmn
