#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

#include "gui/panels/tables/equaliser_rows.h"
#include "gui/panels/tables/panel_tables.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::ControlKind;
using panels::ControlRow;
using panels::EqualiserRole;
using panels::PanelSpec;

// The ids of each band: frequency, gain, Q, type, on, second order.
struct EqualiserBandCase {
    int band;
    std::array<int, 6> ids;
};
constexpr EqualiserBandCase kEqualiserBandCases[] = {
    {1, {11, 12, 13, 14, 61, 73}}, {2, {15, 16, 17, 18, 62, 74}},       {3, {64, 65, 66, 67, 63, 75}},
    {4, {77, 78, 79, 80, 76, 81}}, {5, {83, 84, 85, 86, 82, 87}},       {6, {89, 90, 91, 92, 88, 93}},
    {7, {95, 96, 97, 98, 94, 99}}, {8, {101, 102, 103, 104, 100, 105}},
};

// A band's six rows, in field order: FREQ, Q, DB, TYPE, ENABLE, ORDER.
void expectBandRows(const PanelSpec& spec, const EqualiserBandCase& band) {
    SCOPED_TRACE("band " + std::to_string(band.band));
    const std::string prefix = "IDS_EQ" + std::to_string(band.band) + "_";
    const size_t first = static_cast<size_t>(band.band - 1) * panels::kEqualiserRowsPerBand;
    struct Expected {
        const char* suffix;
        int id;
        ControlKind kind;
        Binding binding;
        bool refresh;
    };
    const Expected expected[] = {
        {"FREQ", band.ids[0], ControlKind::Knob, Binding::Value, false},
        {"Q", band.ids[2], ControlKind::Knob, Binding::Value, false},
        {"DB", band.ids[1], ControlKind::Knob, Binding::Value, false},
        {"TYPE", band.ids[3], ControlKind::Knob, Binding::Integer, false},
        {"ENABLE", band.ids[4], ControlKind::Button, Binding::Switch, true},
        {"ORDER", band.ids[5], ControlKind::Button, Binding::Switch, false},
    };
    for (size_t k = 0; k < std::size(expected); ++k) {
        const ControlRow& row = spec.controls[first + k];
        EXPECT_EQ(std::string(row.resource), prefix + expected[k].suffix);
        EXPECT_EQ(row.parameterId, expected[k].id) << row.resource;
        EXPECT_EQ(row.kind, expected[k].kind) << row.resource;
        EXPECT_EQ(row.binding, expected[k].binding) << row.resource;
        EXPECT_EQ(row.refreshAfterSend, expected[k].refresh) << row.resource;
        EXPECT_TRUE(row.lookedUp) << row.resource;
        EXPECT_EQ(row.taper > 0.0f, k <= 1) << "frequency and Q turn with a taper";
        EXPECT_EQ(panels::equaliserRowPlace(first + k).band, static_cast<size_t>(band.band - 1));
        EXPECT_EQ(panels::equaliserRowPlace(first + k).role, static_cast<EqualiserRole>(k));
    }
}

// eq8 holds the 48 rows of bands 1 to 8, fx_01 the 18 of bands 1 to 3 with the same names and ids; both grey by
// their own rule and show the tweak button with nothing to register.
TEST(EqualiserTables, BandsBindTheirIdsInFieldOrder) {
    const PanelSpec& eq8 = panels::eq8GuiSpec();
    const PanelSpec& fx01 = panels::fx01GuiSpec();
    ASSERT_EQ(eq8.controls.size(), 48u);
    ASSERT_EQ(fx01.controls.size(), 18u);
    for (const EqualiserBandCase& band : kEqualiserBandCases) expectBandRows(eq8, band);
    for (const EqualiserBandCase& band : std::span(kEqualiserBandCases).first(3)) expectBandRows(fx01, band);
    for (const PanelSpec* spec : {&eq8, &fx01}) {
        SCOPED_TRACE(spec->moduleName);
        EXPECT_EQ(spec->greying, panels::Greying::Own);
        EXPECT_TRUE(spec->hasTweakComponents);
        EXPECT_TRUE(spec->tweaks.empty());
        EXPECT_EQ(spec->enableButtonY, 8);
        EXPECT_EQ(spec->resource, panels::defaultResourceName(spec->moduleName));
        EXPECT_EQ(spec->background, std::string(spec->moduleName) + "_background.jpg");
    }
}

// A band's controls are usable only while the band and the module are both on.
TEST(EqualiserTables, BandIsUsableOnlyWhileBandAndModuleAreOn) {
    struct GreyingCase {
        bool bandOn;
        bool moduleOn;
        bool usable;
    };
    const GreyingCase cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const GreyingCase& c : cases)
        EXPECT_EQ(panels::equaliserBandUsable(c.bandOn, c.moduleOn), c.usable) << c.bandOn << c.moduleOn;
}

}  // namespace
}  // namespace tmn::test
