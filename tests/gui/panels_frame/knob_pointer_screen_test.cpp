#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/chain_header_panel.h"
#include "gui/chain/main_panel.h"
#include "gui/controls/knob.h"
#include "gui/models/knob_drag.h"
#include "gui/panels/tables/panel_spec.h"
#include "modules/product/module_catalogue.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/shown_module.h"
#include "tools/skingen/knob_look.h"

// Knob pointers as the X server shows them: every knob of every module face and of the chain header, turned to its
// minimum, middle and maximum, in the look the face shows it in first and in its other look (enabled or greyed).
namespace tmn::test {
namespace {

// The WCAG contrast a pointer's stroke reaches against the cap beside it.
constexpr double kScreenPointerContrast = 3.0;
// The cap's pixels compared lie this far from the stroke's edge, across it, on the part of the cap under the stroke.
constexpr double kBesideNear = 2.0;
constexpr double kBesideFar = 4.0;
// Cap pixels this close to the edge of their part of the cap are left out: anti-aliasing mixes them with the next.
constexpr double kCapEdgeMargin = 1.0;
constexpr double kMeasuredPositions[] = {0.0, 0.5, 1.0};

skingen::Colour colourOf(const Pixel& pixel) { return {pixel.red / 255.0, pixel.green / 255.0, pixel.blue / 255.0}; }

// The relative luminance L, from the contrast against black, (L + 0.05) / 0.05.
double luminanceOf(skingen::Colour colour) { return skingen::contrastRatio(colour, {0, 0, 0}) * 0.05 - 0.05; }

bool darker(const Pixel& a, const Pixel& b) { return luminanceOf(colourOf(a)) < luminanceOf(colourOf(b)); }

// One stroke of a pointer as a knob of some size shows it: distances from the knob's centre in screen pixels.
struct ScreenStroke {
    const char* part;
    double from;          // where the stroke starts
    double to;            // where it ends
    double halfWidth;     // half its width
    double capInner;      // the part of the cap it lies on, from this radius ...
    double capOuter;      // ... to this one
    bool lighterThanCap;  // a light stroke on a dark cap; else an engraved dark one on a light cap
};

// The strokes of a knob type's pointer, from its look, on a knob `size` pixels wide whose cap covers 75 % of it.
std::vector<ScreenStroke> screenStrokes(int type, int size) {
    const skingen::KnobLook look = skingen::knobLook(type);
    const double radius = 0.375 * size;
    const double halfWidth = look.pointerWidth(2 * size) / 4;
    const double bodyEdge = look.skirted ? look.bodyRadius * radius : radius;
    auto stroke = [&](const char* part, const skingen::PointerStroke& s, double inner, double outer) {
        const bool lighter = luminanceOf(s.colour) > luminanceOf(s.under[1]);
        return ScreenStroke{part, s.from * radius, s.to * radius, halfWidth, inner, outer, lighter};
    };
    std::vector<ScreenStroke> strokes{stroke("pointer", look.pointer, 0.0, bodyEdge)};
    if (look.skirtLine) strokes.push_back(stroke("skirt line", *look.skirtLine, bodyEdge, radius));
    return strokes;
}

// What a stroke measures on a grab: its pixel that stands out most (the brightest of a light stroke, the darkest of
// a dark one) and the median of the cap's pixels beside it.
struct StrokeMeasure {
    Pixel stroke{};
    Pixel beside{};
    int strokePixels = 0;
    int besidePixels = 0;
    double ratio() const { return skingen::contrastRatio(colourOf(stroke), colourOf(beside)); }
};

std::string describe(const Pixel& p) {
    return "(" + std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue) + ")";
}

// A stroke of the knob whose top-left corner lies at `origin` in the grab, pointing at `angle` (radians, counter-
// clockwise from the right, as the knob draws it).
StrokeMeasure measureStroke(const qwxBitmap& grab, wxPoint origin, int size, double angle, const ScreenStroke& s) {
    const double dx = std::cos(angle);
    const double dy = -std::sin(angle);
    const double centre = size / 2.0;
    std::vector<Pixel> strokePixels;
    std::vector<Pixel> besidePixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int gx = origin.x + x;
            const int gy = origin.y + y;
            if (gx < 0 || gy < 0 || gx >= grab.width() || gy >= grab.height()) continue;
            const double px = x + 0.5 - centre;
            const double py = y + 0.5 - centre;
            const double along = px * dx + py * dy;
            const double across = std::fabs(px * dy - py * dx);
            if (along < s.from || along > s.to) continue;
            if (across <= s.halfWidth) strokePixels.push_back(grab.at(gx, gy));
            const double fromCentre = std::hypot(px, py);
            const bool besideBand = across >= s.halfWidth + kBesideNear && across <= s.halfWidth + kBesideFar;
            const bool onItsCap =
                fromCentre >= s.capInner + kCapEdgeMargin && fromCentre <= s.capOuter - kCapEdgeMargin;
            if (besideBand && onItsCap) besidePixels.push_back(grab.at(gx, gy));
        }
    StrokeMeasure measure;
    measure.strokePixels = static_cast<int>(strokePixels.size());
    measure.besidePixels = static_cast<int>(besidePixels.size());
    if (strokePixels.empty() || besidePixels.empty()) return measure;
    measure.stroke = s.lighterThanCap ? *std::max_element(strokePixels.begin(), strokePixels.end(), darker)
                                      : *std::min_element(strokePixels.begin(), strokePixels.end(), darker);
    const auto median = besidePixels.begin() + static_cast<std::ptrdiff_t>(besidePixels.size() / 2);
    std::nth_element(besidePixels.begin(), median, besidePixels.end(), darker);
    measure.beside = *median;
    return measure;
}

// Every shown knob below the window.
void collectKnobs(wxWindow& window, std::vector<qwxKnob*>& knobs) {
    for (wxWindow* child : window.GetChildren()) {
        if (auto* knob = dynamic_cast<qwxKnob*>(child); knob && knob->IsShown()) knobs.push_back(knob);
        collectKnobs(*child, knobs);
    }
}

// The lowest ratio seen per knob type and look in the running case.
std::map<std::string, double>& lowestRatios() {
    static std::map<std::string, double> lowest;
    return lowest;
}

void noteRatio(const qwxKnob& knob, double ratio) {
    const std::string key = "type " + std::to_string(knob.skinType()) + (knob.IsEnabled() ? " enabled" : " greyed");
    double& lowest = lowestRatios().try_emplace(key, ratio).first->second;
    lowest = std::min(lowest, ratio);
}

// Prints the running case's lowest ratios, for the record, and forgets them.
void printLowestRatios(const std::string& name) {
    std::string line = name + ", lowest:";
    for (const auto& [key, ratio] : lowestRatios()) {
        char figure[16];
        std::snprintf(figure, sizeof figure, "%.2f:1", ratio);
        line += " " + key + " " + figure + ";";
    }
    std::printf("%s\n", line.c_str());
    lowestRatios().clear();
}

// Every stroke of every knob in the grab of the window, with the knobs where they are.
bool expectStrokesStandOut(const qwxBitmap& grab, wxWindow& window, const std::vector<qwxKnob*>& knobs) {
    bool allStandOut = true;
    for (qwxKnob* knob : knobs) {
        const int size = knob->GetSize().x;
        const double angle = knobDrawingAngle(knob->valueModel());
        const wxPoint origin = knob->GetScreenPosition() - window.GetScreenPosition();
        for (const ScreenStroke& stroke : screenStrokes(knob->skinType(), size)) {
            SCOPED_TRACE(std::string(knob->GetName().utf8_str()) + ", " + stroke.part +
                         (knob->IsEnabled() ? ", enabled" : ", greyed") + ", " + std::to_string(knob->getValue()));
            const StrokeMeasure measure = measureStroke(grab, origin, size, angle, stroke);
            EXPECT_GT(measure.strokePixels, 0);
            EXPECT_GT(measure.besidePixels, 0);
            if (measure.strokePixels == 0 || measure.besidePixels == 0) continue;
            noteRatio(*knob, measure.ratio());
            const bool standsOut = measure.ratio() >= kScreenPointerContrast;
            EXPECT_TRUE(standsOut) << measure.ratio() << ":1, the stroke " << describe(measure.stroke)
                                   << " beside the cap " << describe(measure.beside);
            allStandOut = allStandOut && standsOut;
        }
    }
    return allStandOut;
}

// Turns the knobs to each measured position and checks them on the server's pixels; writes the grab of the middle
// position, and of any position where a stroke fails.
void expectPointersStandOut(wxWindow& window, const std::vector<qwxKnob*>& knobs, const std::string& shotName) {
    for (double position : kMeasuredPositions) {
        for (qwxKnob* knob : knobs) knob->setValue(knob->valueFromPosition(position));
        const qwxBitmap grab = grabInProcess(window);
        ASSERT_TRUE(grab.hasPixelData());
        const bool allStandOut = expectStrokesStandOut(grab, window, knobs);
        if (position == 0.5 || !allStandOut)
            writeScreenshot(shotName + "_" + std::to_string(static_cast<int>(position * 100)), grab);
    }
}

// The window's knobs in the look it shows them in, then each in its other look (greyed or enabled).
void expectPointersStandOutInBothLooks(wxWindow& window, const std::vector<qwxKnob*>& knobs, const std::string& name) {
    expectPointersStandOut(window, knobs, "knob_pointers_" + name);
    for (qwxKnob* knob : knobs) knob->Enable(!knob->IsEnabled());
    expectPointersStandOut(window, knobs, "knob_pointers_" + name + "_other_look");
    for (qwxKnob* knob : knobs) knob->Enable(!knob->IsEnabled());
}

// The catalogue's rows with a face of their own.
std::vector<const ModuleCatalogueRow*> faceRows() {
    std::vector<const ModuleCatalogueRow*> rows;
    for (const ModuleCatalogueRow& row : moduleCatalogue())
        if (row.hasFace) rows.push_back(&row);
    return rows;
}

// Whether the module's panel table has a knob the skin draws: its face then shows at least one knob.
bool tableDrawsAKnob(const char* moduleName) {
    const panels::PanelSpec* spec = panels::findPanelSpec(moduleName);
    if (spec == nullptr) return false;
    return std::any_of(spec->controls.begin(), spec->controls.end(), [](const panels::ControlRow& row) {
        return row.kind == panels::ControlKind::Knob && row.drawn;
    });
}

class KnobPointersOnFace : public ::testing::TestWithParam<const ModuleCatalogueRow*> {};

TEST_P(KnobPointersOnFace, StandOutFromTheCap) {
    const char* name = GetParam()->name;
    MessageAnswers answers;
    ShownModule shown(name, panels::isSplitterPart(name) ? "utl_splitter_merge" : "");
    qwxModulePanel* panel = shown.panel();
    ASSERT_NE(panel, nullptr);
    std::vector<qwxKnob*> knobs;
    collectKnobs(*panel, knobs);
    if (tableDrawsAKnob(name)) {
        EXPECT_FALSE(knobs.empty()) << "the knobs its panel table draws";
    }
    expectPointersStandOutInBothLooks(*panel, knobs, name);
    printLowestRatios(name);
}

INSTANTIATE_TEST_SUITE_P(EveryFace, KnobPointersOnFace, ::testing::ValuesIn(faceRows()),
                         [](const ::testing::TestParamInfo<const ModuleCatalogueRow*>& info) {
                             return std::string(info.param->name);
                         });

TEST(KnobPointersOnScreen, ChainHeader) {
    ShownModule shown("amp_01");
    TMNGUI* column = shown.bridge().mainPanel();
    ASSERT_NE(column, nullptr);
    ASSERT_NE(column->chainHeader(), nullptr);
    std::vector<qwxKnob*> knobs;
    collectKnobs(*column->chainHeader(), knobs);
    EXPECT_FALSE(knobs.empty()) << "the header's level knobs";
    expectPointersStandOutInBothLooks(*column->chainHeader(), knobs, "chain_header");
    printLowestRatios("chain header");
}

}  // namespace
}  // namespace tmn::test
