#pragma once

#include <optional>
#include <span>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "gui/controls/graph.h"
#include "gui/models/analyser_lists.h"

// Building blocks the analyser dialogs share. GUI thread.
namespace tmn {

// Ids the analyser dialogs share.
inline constexpr int kAnalyserGraphId = 10032;
inline constexpr int kAnalyserSliderId = 10000;
inline constexpr int kAnalyserDoneId = wxID_CANCEL;

// Creates the dialog: window id -1, caption, system menu and close box, not resizable, command events kept inside.
void createAnalyserDialog(wxDialog& dialog, wxWindow* parent, const wxString& title, const wxSize& size);

// A list of the entries, each with its value as client data, selecting the first entry of the setting's integer part.
wxChoice* addAnalyserList(wxWindow* parent, wxSizer& row, int id, std::span<const AnalyserListEntry> entries,
                          double setting);

// The value of the selected entry; none when nothing is selected.
std::optional<int> selectedAnalyserValue(const wxChoice& list);

// The graph of an analyser: skin type 0 from "skins", pair 0's x taper as given, y linear; expanded, 5-pixel border.
qwxGraph* addAnalyserGraph(wxWindow* parent, wxSizer& sizer, const wxSize& size, float xTaper);

// Empties every marker slot of the graph.
void clearAnalyserMarkers(qwxGraph& graph);

}  // namespace tmn
