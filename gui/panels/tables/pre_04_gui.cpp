/*
 * Specifies a bright-pot preamp panel with Bass, Treble, Gain (106), output and a Deep switch on
 * parameter 19. Its tweaks read BrightPotPreampData, the struct pre_05 also uses. The tonestack
 * sits in column 2 between the input stage and the second triode, and a closing arrow takes column
 * 4.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/preamps/bright_pot_preamp.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kPre04Controls[] = {
    ampKnob("IDS_EQ_BASS", 1, "Bass"), ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampKnob("IDS_GAIN1", 106, "Gain"), ampOutputKnob(),
    ampSwitch("IDS_DEEP", 19, "Deep"),
};

// No middle knob.
constexpr TweakRow kPre04Tweaks[] = {
    tubeRow(1, "Input stage", offsetof(BrightPotPreampData, stage1), 1),
    tonestackRow(2, offsetof(BrightPotPreampData, tonestack)),
    tubeRow(3, "Triode", offsetof(BrightPotPreampData, stage2), 1),
    pictureRow(4, nullptr, "tweak_arrow_right.png"),
};

}  // namespace

const PanelSpec& pre04GuiSpec() {
    // endColumn 5 is one above the arrow's column 4.
    static const PanelSpec spec{.moduleName = "pre_04",
                                .className = "pre_04_gui",
                                .resource = defaultResourceName("pre_04"),
                                .background = defaultBackgroundName("pre_04"),
                                .greying = Greying::BaseThenRefresh,
                                .rectifier = RectifierRule::NotLookedUp,
                                .controls = kPre04Controls,
                                .tweaks = kPre04Tweaks,
                                .endColumn = 5};
    return spec;
}

}  // namespace tmn::panels
