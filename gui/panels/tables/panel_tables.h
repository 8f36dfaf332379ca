#pragma once

#include "gui/panels/tables/panel_spec.h"

// The table of each panel class, one file per panel in this folder.
namespace tmn::panels {

const PanelSpec& amp01GuiSpec();
const PanelSpec& amp03GuiSpec();
const PanelSpec& amp04GuiSpec();
const PanelSpec& amp05GuiSpec();
const PanelSpec& amp06GuiSpec();

const PanelSpec& fxVolumeGuiSpec();
const PanelSpec& fx01GuiSpec();
const PanelSpec& eq8GuiSpec();
const PanelSpec& fx02GuiSpec();
const PanelSpec& reverb2GuiSpec();
const PanelSpec& compressor2GuiSpec();
const PanelSpec& compressorTubeGuiSpec();
const PanelSpec& pedScreamerGuiSpec();
const PanelSpec& compressorSimpleGuiSpec();
const PanelSpec& pedGuvnorGuiSpec();
const PanelSpec& trebleboosterGuiSpec();
const PanelSpec& pedBwt03GuiSpec();
const PanelSpec& pedBwt01GuiSpec();
const PanelSpec& limiterGuiSpec();

}  // namespace tmn::panels
