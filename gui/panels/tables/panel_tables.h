#pragma once

#include "gui/panels/tables/panel_spec.h"

// The table of each panel class, one file per panel in this folder.
namespace tmn::panels {

const PanelSpec& amp01GuiSpec();
const PanelSpec& amp03GuiSpec();
const PanelSpec& amp04GuiSpec();
const PanelSpec& amp05GuiSpec();
const PanelSpec& amp06GuiSpec();

const PanelSpec& stereoDelayGuiSpec();
const PanelSpec& chorusGuiSpec();
const PanelSpec& wahGuiSpec();
const PanelSpec& fxTremoloGuiSpec();
const PanelSpec& vibratoGuiSpec();
const PanelSpec& flangerGuiSpec();
const PanelSpec& fx03GuiSpec();
const PanelSpec& delayGuiSpec();
const PanelSpec& delay2GuiSpec();
const PanelSpec& fxAutoSwellGuiSpec();
const PanelSpec& fxOctapusGuiSpec();
const PanelSpec& utlTubeGuiSpec();
const PanelSpec& utlTonestackGuiSpec();
const PanelSpec& utlSplitterAGuiSpec();
const PanelSpec& utlSplitterBGuiSpec();
const PanelSpec& utlSplitterMergeGuiSpec();

}  // namespace tmn::panels
