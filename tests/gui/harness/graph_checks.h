#pragma once

#include <string>

class qwxGraph;

namespace tmn::test {

// Checks a painted graph's last render: every pixel outside its pairs' plot areas and outside the legend rows equals
// the static layer under it, so no curve or marker is drawn beyond its frame. `what` names the view in failures.
void expectCurvesInsidePlots(const qwxGraph& graph, const std::string& what);

// Checks that no two of the graph's axis texts, as drawn in their font, overlap.
void expectAxisLabelsApart(const qwxGraph& graph, const std::string& what);

}  // namespace tmn::test
