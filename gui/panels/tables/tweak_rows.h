#pragma once

#include "gui/panels/tables/panel_spec.h"

class qwxModuleCore;

namespace tmn {
class TweakRegistrar;
}

namespace tmn::panels {

// Hands the table's tweak rows to the registrar: before each column row the counter is advanced to the row's column,
// after the last one to the table's end column, and the top-row kinds follow that final advance. Records come from
// the module's preset data by offset and live objects only through its LiveObjectSource; a row whose record the
// module lacks is left out, and a module of no layout adds only the pictures. GUI thread, as the tweak dialog runs.
void registerTweakRows(const PanelSpec& spec, qwxModuleCore* module, TweakRegistrar& registrar, int* columnCounter);

}  // namespace tmn::panels
