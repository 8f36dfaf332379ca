#pragma once

#include <string>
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
        // Modulation, filter and pitch, delays, the splitter's parts and the test tools.
        &panels::chorusGuiSpec(),
        &panels::fxTremoloGuiSpec(),
        &panels::vibratoGuiSpec(),
        &panels::wahGuiSpec(),
        &panels::flangerGuiSpec(),
        &panels::fx03GuiSpec(),
        &panels::fxAutoSwellGuiSpec(),
        &panels::fxOctapusGuiSpec(),
        &panels::delayGuiSpec(),
        &panels::delay2GuiSpec(),
        &panels::stereoDelayGuiSpec(),
        &panels::utlSplitterAGuiSpec(),
        &panels::utlSplitterBGuiSpec(),
        &panels::utlSplitterMergeGuiSpec(),
        &panels::utlTubeGuiSpec(),
        &panels::utlTonestackGuiSpec(),
    };
    return specs;
}

// The faces of modules that carry an enable button and enable every control again with the module: every one but
// the splitter's parts and the tremolo, which keeps its half-wave speeds greyed in tube mode (its own case).
inline const std::vector<const panels::PanelSpec*>& switchablePanelSpecs() {
    static const std::vector<const panels::PanelSpec*> specs = [] {
        std::vector<const panels::PanelSpec*> chosen;
        for (const panels::PanelSpec* spec : effectPanelSpecs())
            if (!panels::isSplitterPart(spec->moduleName) && std::string(spec->moduleName) != "fx_tremolo")
                chosen.push_back(spec);
        return chosen;
    }();
    return specs;
}

// The faces whose every control reads back what it sent: all but the flanger, whose feedback reads back scaled (its
// own case).
inline const std::vector<const panels::PanelSpec*>& readBackPanelSpecs() {
    static const std::vector<const panels::PanelSpec*> specs = [] {
        std::vector<const panels::PanelSpec*> chosen;
        for (const panels::PanelSpec* spec : effectPanelSpecs())
            if (std::string(spec->moduleName) != "flanger") chosen.push_back(spec);
        return chosen;
    }();
    return specs;
}

}  // namespace tmn::test
