/*
 * Builds the fx_01 face from the first three equaliser bands, eighteen rows in all, with the
 * equalisers' own greying and no tweak rows.
 */
#include "gui/panels/tables/equaliser_rows.h"
#include "gui/panels/tables/panel_tables.h"

namespace tmn::panels {
namespace {

// Row i falls in band i / 6 with role i % 6, so row 7 is the second band's Q knob.
constexpr auto kFx01Controls = equaliserRows<3>();

}  // namespace

// Bands 1 to 3 of the eight-band face, one band to a row.
const PanelSpec& fx01GuiSpec() {
    static const PanelSpec spec{.moduleName = "fx_01",
                                .className = "fx_01_gui",
                                .resource = defaultResourceName("fx_01"),
                                .background = defaultBackgroundName("fx_01"),
                                .greying = Greying::Own,
                                .controls = kFx01Controls,
                                .tweaks = {},
                                .endColumn = 0,
                                .controlsPerRow = kEqualiserRowsPerBand};
    return spec;
}

}  // namespace tmn::panels
