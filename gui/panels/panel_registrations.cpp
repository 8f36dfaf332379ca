#include "gui/panels/panel_registrations.h"

#include <wx/xrc/xmlres.h>

#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The panel classes of the catalogue's class faces, defined in their own files.
#define TMN_NO_FACE
#define TMN_TABLE_FACE(spec)
#define TMN_CLASS_FACE(panelClass, spec) class panelClass;
#define TMN_MODULE(name, category, available, face, ...) face
#include "modules/product/module_catalogue.def"

namespace tmn::panels {

#define TMN_NO_FACE
#define TMN_TABLE_FACE(spec)
#define TMN_CLASS_FACE(panelClass, spec) \
    template <>                          \
    ModulePanel* newPanel<::panelClass>(qwxModuleCore * module, MainPanel * owner, PanelPosition position);
#define TMN_MODULE(name, category, available, face, ...) face
#include "modules/product/module_catalogue.def"

namespace {

void resolveResourceIds() {
    wxXmlResource::GetXRCID("IDS_PROGRESS_RECTIFIER");
    for (const PanelSpec* spec : allPanelSpecs())
        for (const ControlRow& row : spec->controls) wxXmlResource::GetXRCID(row.resource);
}

}  // namespace

void registerTableFace(const PanelSpec& spec) {
    PanelFactory::instance().registerCreator(
        spec.moduleName, [&spec](qwxModuleCore* module, MainPanel* owner, PanelPosition position) -> ModulePanel* {
            return new TablePanel(owner, module, module ? module->getEngine() : nullptr, position, spec);
        });
}

void registerModulePanels() {
    resolveResourceIds();
#define TMN_NO_FACE
#define TMN_TABLE_FACE(spec) registerTableFace(spec());
#define TMN_CLASS_FACE(panelClass, spec) registerClassFace<::panelClass>(spec());
#define TMN_MODULE(name, category, available, face, ...) face
#include "modules/product/module_catalogue.def"
}

}  // namespace tmn::panels
