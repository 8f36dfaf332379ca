#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "gui/panels/tables/panel_layout.h"
#include "gui/panels/tables/panel_spec.h"
#include "gui/skin/chain_header_layout.h"
#include "gui/skin/skin_types.h"
#include "tests/tools/skin/skin_files.h"
#include "tools/skingen/knob_look.h"

namespace tmn::test {
namespace {

// A knob's pointer must stand out from the cap under it by this luminance contrast ratio.
constexpr double kPointerContrast = 3.0;

// The knob types some face shows: every table's knob rows and the chain header's knobs.
std::set<int> knobTypesOnFaces() {
    std::set<int> types;
    for (const panels::PanelSpec* spec : panels::allPanelSpecs())
        for (const panels::ControlRow& row : spec->controls)
            if (row.kind == panels::ControlKind::Knob && row.drawn) types.insert(panels::pictureTypeOf(row));
    for (const skin::HeaderSlot& slot : skin::kChainHeaderLayout)
        if (slot.kind == skin::HeaderControl::Knob) types.insert(slot.type);
    return types;
}

int knobSizeOfType(int type) {
    for (const skin::KnobKind& kind : skin::kKnobKinds)
        if (kind.type == type) return kind.size;
    return 0;
}

// The straight colour of a pixel of a generated cap image.
class CapImage {
public:
    explicit CapImage(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~CapImage() { cairo_surface_destroy(surface_); }
    CapImage(const CapImage&) = delete;
    CapImage& operator=(const CapImage&) = delete;

    bool loaded() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    skingen::Colour at(double x, double y) const {
        const int stride = cairo_image_surface_get_stride(surface_);
        const unsigned char* row = cairo_image_surface_get_data(surface_) + static_cast<int>(y) * stride;
        const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[static_cast<int>(x)];
        const double alpha = (argb >> 24) & 0xff;
        if (alpha == 0) return {0, 0, 0};
        return {((argb >> 16) & 0xff) / alpha, ((argb >> 8) & 0xff) / alpha, (argb & 0xff) / alpha};
    }

private:
    cairo_surface_t* surface_;
};

// Every face's knobs show at least these types; every knob type of a face has a look.
TEST(KnobPointers, EveryFaceKnobTypeIsKnown) {
    const std::set<int> types = knobTypesOnFaces();
    EXPECT_TRUE(types.count(5)) << "the equalisers' and the header's small knobs";
    for (int type : types) EXPECT_GT(knobSizeOfType(type), 0) << type;
}

// Each stroke of every face knob's pointer stands out by 3:1 from every colour of the cap under it: the body's light,
// the body's edge, the rim or the skirt.
TEST(KnobPointers, PointersStandOutFromTheCapUnderThem) {
    for (int type : knobTypesOnFaces()) {
        SCOPED_TRACE("knob type " + std::to_string(type));
        const skingen::KnobLook look = skingen::knobLook(type);
        EXPECT_EQ(look.skirtLine.has_value(), look.skirted);
        for (const skingen::Colour& under : look.pointer.under)
            EXPECT_GE(skingen::contrastRatio(look.pointer.colour, under), kPointerContrast);
        if (!look.skirtLine) continue;
        for (const skingen::Colour& under : look.skirtLine->under)
            EXPECT_GE(skingen::contrastRatio(look.skirtLine->colour, under), kPointerContrast);
        EXPECT_DOUBLE_EQ(look.pointer.to, look.skirtLine->from) << "the line goes on where the body ends";
    }
}

// On the generated caps: the middle of each stroke is drawn in the stroke's colour, at least 2.5 pixels wide once the
// knob shows at its size, and the cap beside it differs from it by 3:1.
TEST(KnobPointers, GeneratedCapsDrawThePointerInItsColours) {
    constexpr double kMinimum = 225.0 * M_PI / 180.0;
    const double dx = std::cos(kMinimum);
    const double dy = -std::sin(kMinimum);
    for (int type : knobTypesOnFaces()) {
        SCOPED_TRACE("knob type " + std::to_string(type));
        const CapImage cap(skinFolder() + "/knob_rotate_" + std::to_string(type) + ".png");
        ASSERT_TRUE(cap.loaded());
        const skingen::KnobLook look = skingen::knobLook(type);
        const int capPixels = cap.width();
        const double width = look.pointerWidth(capPixels);
        EXPECT_GE(width / 2, 2.5);
        const double centre = capPixels / 2.0;
        const double radius = 0.75 * knobSizeOfType(type);
        const skingen::PointerStroke strokes[] = {look.pointer, look.skirtLine.value_or(look.pointer)};
        for (const skingen::PointerStroke& stroke : strokes) {
            const double along = radius * (stroke.from + stroke.to) / 2;
            const double x = centre + dx * along;
            const double y = centre + dy * along;
            const skingen::Colour drawn = cap.at(x, y);
            EXPECT_NEAR(drawn.red, stroke.colour.red, 2.0 / 255);
            EXPECT_NEAR(drawn.green, stroke.colour.green, 2.0 / 255);
            EXPECT_NEAR(drawn.blue, stroke.colour.blue, 2.0 / 255);
            // Beside the stroke, across its direction, a width away from its axis.
            for (double side : {-1.0, 1.0}) {
                const skingen::Colour beside = cap.at(x + side * dy * width, y - side * dx * width);
                EXPECT_GE(skingen::contrastRatio(drawn, beside), kPointerContrast) << "side " << side;
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
