/*
 * Builds a qwxSlider from a skin resource node. It creates the window through the slider's own
 * Create, applies the attributes, sizes it to its best size and then takes the notebook
 * background.
 */
#include "gui/controls/slider_xml_handler.h"

#include "gui/controls/notebook_background.h"
#include "gui/controls/slider.h"

bool qwxSliderXmlHandler::CanHandle(wxXmlNode* node) { return IsOfClass(node, "qwxSlider"); }

wxObject* qwxSliderXmlHandler::DoCreateResource() {
    XRC_MAKE_INSTANCE(slider, qwxSlider)
    slider->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle(), GetName());
    readNumber("fLog", [slider](double v) { slider->setTaperCurve(v); });
    // Orientation is set before BITMAP_PATH and Type, so the thumb file names get the right "_h"
    // suffix.
    slider->setVertical(GetBool("IsVertical", false));
    readNumber("fMin", [slider](double v) { slider->setMin(v); });
    readNumber("fMax", [slider](double v) { slider->setMax(v); });
    readNumber("fValue", [slider](double v) { slider->setValue(v); });
    readText("BITMAP_PATH", [slider](const wxString& text) { slider->setBitmapPath(text); });
    if (HasParam("Type")) slider->setType(readInt("Type"));
    readText("Label", [slider](const wxString& text) { slider->setLabel(text); });
    readText("ValuePrintf", [slider](const wxString& text) { slider->setValueFormat(text); });
    // The cached best size is dropped, since the thumb images and the label changed it.
    slider->InvalidateBestSize();
    slider->SetInitialSize(slider->GetBestSize());
    SetupWindow(slider);
    // Comes after SetupWindow, once the slider is fully set up in its parent.
    tmn::adoptNotebookBackground(*slider);
    return slider;
}
