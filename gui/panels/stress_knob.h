#pragma once

#include "gui/chain/module_panel.h"
#include "gui/panels/tables/panel_spec.h"

// The cabinet panels' stress knobs: the value is sent, then the engine fades its input in again over 1000 values and
// its output over 10000, so the new cone curve does not click. GUI thread.
void sendStressKnob(qwxModulePanel& panel, const tmn::panels::ControlRow& row);
// Sets the stress knob of the row from its parameter, without sending.
void refreshStressKnob(qwxModulePanel& panel, const tmn::panels::ControlRow& row);
