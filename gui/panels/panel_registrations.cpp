/*
 * Gives every table's resources their ids at start-up, then registers the panel classes that use
 * registerPanelClass.
 */
#include "gui/panels/panel_registrations.h"

#include <wx/xrc/xmlres.h>

#include "gui/panels/tables/panel_spec.h"

namespace tmn::panels {
namespace {

void resolveResourceIds() {
    wxXmlResource::GetXRCID("IDS_PROGRESS_RECTIFIER");
    for (const PanelSpec* spec : allPanelSpecs())
        for (const ControlRow& row : spec->controls) wxXmlResource::GetXRCID(row.resource);
}

}  // namespace

void registerModulePanels() {
    // GetXRCID assigns an id on first use, so this runs before any registration or panel load.
    resolveResourceIds();
    registerAmp01Gui();
    registerAmp03Gui();
    registerAmp04Gui();
    registerAmp05Gui();
    registerAmp06Gui();
    registerSpeaker01Gui();
    registerConvolverGui();
    registerFxNoisegateGui();
    // Plug-in host.
    registerVsthostGui();
}

}  // namespace tmn::panels
