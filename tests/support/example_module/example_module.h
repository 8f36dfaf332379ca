#pragma once

#include "gui/panels/tables/panel_spec.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/example_module/fx_width.h"

// The guide's example module (docs/modules.md) as a module of the catalogue would be: its row, read from its row
// file with the catalogue's own expansion, and its face table. Not in the product's catalogue: the tests add it.
namespace tmn::test {

// The example's catalogue row.
const ModuleCatalogueRow& exampleCatalogueRow();

}  // namespace tmn::test

namespace tmn::panels {

#define TMN_NO_FACE
#define TMN_TABLE_FACE(spec) const PanelSpec& spec();
#define TMN_CLASS_FACE(panelClass, spec) const PanelSpec& spec();
#define TMN_MODULE(name, category, available, face, ...) face
#include "tests/support/example_module/fx_width_row.def"

}  // namespace tmn::panels
