/*
 * Adds the resource handlers of nine skinned control kinds (knob, push button, slider, static
 * text, static bitmap, progress, text display, drop-down, graph) to the global resource system, so
 * their resource tags can be loaded.
 */
#include "gui/controls/control_handlers.h"

#include "gui/controls/drop_down_xml_handler.h"
#include "gui/controls/graph_xml_handler.h"
#include "gui/controls/knob_xml_handler.h"
#include "gui/controls/push_button_xml_handler.h"
#include "gui/controls/simple_progress_xml_handler.h"
#include "gui/controls/slider_xml_handler.h"
#include "gui/controls/static_bitmap_xml_handler.h"
#include "gui/controls/static_text_xml_handler.h"
#include "gui/controls/text_display_xml_handler.h"

namespace tmn {

void registerControlHandlers() {
    // The lambda initialises a function-local static, so the language runs it only on the first
    // call and a later call skips the registration.
    static const bool registered = [] {
        wxXmlResource* resources = wxXmlResource::Get();
        resources->AddHandler(new qwxKnobXmlHandler);
        resources->AddHandler(new qwxPushButtonXmlHandler);
        resources->AddHandler(new qwxSliderXmlHandler);
        resources->AddHandler(new qwxStaticTextXmlHandler);
        resources->AddHandler(new qwxStaticBitmapXmlHandler);
        resources->AddHandler(new qwxSimpleProgressXmlHandler);
        resources->AddHandler(new qwxTextDisplayXmlHandler);
        resources->AddHandler(new qwxDropDownXmlHandler);
        resources->AddHandler(new qwxGraphXmlHandler);
        return true;
    }();
    // Only marks the flag as used; the work happened in its initialiser.
    static_cast<void>(registered);
}

}  // namespace tmn
