#pragma once

#include "gui/panels/tables/panel_spec.h"

// The table of each panel class, one file per panel in this folder.
namespace tmn::panels {

const PanelSpec& amp01GuiSpec();
const PanelSpec& amp03GuiSpec();
const PanelSpec& amp04GuiSpec();
const PanelSpec& amp05GuiSpec();
const PanelSpec& amp06GuiSpec();

const PanelSpec& speaker01GuiSpec();
const PanelSpec& convolverGuiSpec();
const PanelSpec& fxNoisegateGuiSpec();
// Plug-in host.
const PanelSpec& vsthostGuiSpec();

}  // namespace tmn::panels
