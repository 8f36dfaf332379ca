#pragma once

#include <vector>

#include "gui/panels/tables/panel_tables.h"

namespace tmn::test {

// The tables of the effect, stomp-box and tool faces, in the catalogue's order of their families.
inline const std::vector<const panels::PanelSpec*>& effectPanelSpecs() {
    static const std::vector<const panels::PanelSpec*> specs{
        // Equalisers, reverbs and ambience, dynamics, overdrive and booster pedals.
        &panels::eq8GuiSpec(),
        &panels::fx01GuiSpec(),
        &panels::fx02GuiSpec(),
        &panels::reverb2GuiSpec(),
        &panels::fxVolumeGuiSpec(),
        &panels::compressor2GuiSpec(),
        &panels::compressorTubeGuiSpec(),
        &panels::compressorSimpleGuiSpec(),
        &panels::limiterGuiSpec(),
        &panels::pedScreamerGuiSpec(),
        &panels::pedGuvnorGuiSpec(),
        &panels::pedBwt01GuiSpec(),
        &panels::pedBwt03GuiSpec(),
        &panels::trebleboosterGuiSpec(),
    };
    return specs;
}

}  // namespace tmn::test
