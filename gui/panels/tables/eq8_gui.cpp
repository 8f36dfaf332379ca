#include "gui/panels/tables/equaliser_rows.h"
#include "gui/panels/tables/panel_tables.h"

namespace tmn::panels {
namespace {

constexpr auto kEq8Controls = equaliserRows<8>();

}  // namespace

// Two bands to a row; the greying is the equalisers' own rule and the tweak dialog lists nothing of the module.
const PanelSpec& eq8GuiSpec() {
    static const PanelSpec spec{.moduleName = "eq8",
                                .className = "eq8_gui",
                                .resource = defaultResourceName("eq8"),
                                .background = defaultBackgroundName("eq8"),
                                .greying = Greying::Own,
                                .controls = kEq8Controls,
                                .tweaks = {},
                                .endColumn = 0,
                                .controlsPerRow = 2 * kEqualiserRowsPerBand};
    return spec;
}

}  // namespace tmn::panels
