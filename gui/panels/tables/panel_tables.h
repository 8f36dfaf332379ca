#pragma once

#include "gui/panels/tables/panel_spec.h"

// The table of each face the module catalogue names, one file per table in this folder.
namespace tmn::panels {

#define TMN_NO_FACE
#define TMN_TABLE_FACE(spec) const PanelSpec& spec();
#define TMN_CLASS_FACE(panelClass, spec) const PanelSpec& spec();
#define TMN_MODULE(name, category, available, face, ...) face
#include "modules/product/module_catalogue.def"

}  // namespace tmn::panels
