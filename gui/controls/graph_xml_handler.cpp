/*
 * Creates a qwxGraph from its resource node and reads the skin path and type. It applies the
 * optional taper attributes to axis pair 0, then sets rangesChanged so the first render builds its
 * static layer with them.
 */
#include "gui/controls/graph_xml_handler.h"

#include "gui/controls/graph.h"

wxIMPLEMENT_DYNAMIC_CLASS(qwxGraphXmlHandler, wxXmlResourceHandler);

bool qwxGraphXmlHandler::CanHandle(wxXmlNode* node) { return IsOfClass(node, "qwxGraph"); }

wxObject* qwxGraphXmlHandler::DoCreateResource() {
    XRC_MAKE_INSTANCE(graph, qwxGraph)
    createWindow(*graph);
    readText("BITMAP_PATH", [graph](const wxString& text) { graph->setBitmapPath(text); });
    if (HasParam("TYPE")) graph->setType(readInt("TYPE"));
    tmn::GraphAxisPair& pair = graph->model().pairs[0];
    readNumber("ALINEARITY_X", [&pair](double v) { pair.xTaper = static_cast<float>(v); });
    readNumber("ALINEARITY_Y", [&pair](double v) { pair.yTaper = static_cast<float>(v); });
    graph->model().rangesChanged = true;
    finish(*graph);
    return graph;
}
