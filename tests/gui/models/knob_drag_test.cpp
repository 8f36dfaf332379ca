/*
 * Tests knobDragValue and knobDrawingAngle on ControlValue models built by makeKnob. drag replays
 * a vertical mouse drag in fixed pixel steps from y 500. Each step's value is posted through
 * truncatedPayload before it is set on the model, so the events show the unclamped drag value
 * while the model clamps. The parameterised cases check the final caller value and, where listed,
 * the posted events. The other tests check which way the angle turns on an inverted knob, and that
 * the angle equals knobAngle of the untapered position.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/models/knob_drag.h"
#include "gui/pixels/tapers.h"

namespace tmn::test {
namespace {

struct KnobSetup {
    double first, second;  // the ends as the skin gives them
    double curve;
    bool locked;
    double start;  // caller's value
};

// The curve and both ends are set before the value so that the start value is clamped. A first end
// above the second gives an inverted knob.
ControlValue makeKnob(const KnobSetup& setup) {
    ControlValue model;
    model.setCurve(setup.curve);
    model.setMin(setup.first);
    model.setMax(setup.second);
    model.setIntegerLocked(setup.locked);
    model.setValue(setup.start);
    return model;
}

// Drags in steps of `step` pixels (negative is up) as the control does: each move's value is posted truncated,
// then set.
std::vector<int> drag(ControlValue& model, int steps, int step, bool shift) {
    std::vector<int> events;
    int y = 500;
    for (int i = 0; i < steps; ++i) {
        // The model is updated after each step, so the next step moves on from this step's value.
        const double next = knobDragValue(model, y, y + step, shift);
        events.push_back(truncatedPayload(next));
        model.setValue(next);
        y += step;
    }
    return events;
}

struct DragCase {
    const char* name;
    KnobSetup setup;
    int steps, step;
    bool shift;
    float value;              // caller's value afterwards
    std::vector<int> events;  // empty: not checked
};

class KnobDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(KnobDrag, MovesTheValue) {
    const DragCase& c = GetParam();
    ControlValue model = makeKnob(c.setup);
    const std::vector<int> events = drag(model, c.steps, c.step, c.shift);
    EXPECT_NEAR(model.value(), c.value, 1e-4);
    if (!c.events.empty()) {
        EXPECT_EQ(events, c.events);
    }
    EXPECT_TRUE(std::isfinite(knobDrawingAngle(model)));
}

const double kLog3From0By10 = 10.0 * std::expm1(0.3) / std::expm1(3.0);

// Over 0..10, 10 pixels up move the value by one unit, so 100 pixels cover the whole range. Shift
// makes a step a tenth of that, and the integer lock doubles it, so 3 locked steps reach 6.
// Starting at 5, the sixth step posts 11 while the model stays at 10. With curve 3, one step from
// 0 gives 10 * expm1(0.3) / expm1(3), which is below 1, so the event is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, KnobDrag,
    ::testing::Values(
        DragCase{"HundredPixelsUpIsTheWholeRange",
                 {0, 10, -1, false, 0},
                 10,
                 -10,
                 false,
                 10,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        DragCase{"ClampedButEventsCarryTheUnclampedValue",
                 {0, 10, -1, false, 5},
                 10,
                 -10,
                 false,
                 10,
                 {6, 7, 8, 9, 10, 11, 11, 11, 11, 11}},
        DragCase{"ShiftIsATenth", {0, 10, -1, false, 5}, 10, -10, true, 6, {}},
        DragCase{"IntegerLockIsDouble", {0, 10, -1, true, 0}, 3, -10, false, 6, {2, 4, 6}},
        DragCase{"IntegerLockAndShift", {0, 10, -1, true, 0}, 10, -10, true, 2, {}},
        DragCase{"DownwardsToTheMinimum", {0, 10, -1, false, 5}, 10, 10, false, 0, {}},
        DragCase{
            "LogTaperFromTheMinimum", {0, 10, 3, false, 0}, 1, -10, false, static_cast<float>(kLog3From0By10), {0}},
        DragCase{"LogTaperClampsAtTheTop", {0, 10, 3, false, 5}, 10, -10, false, 10, {}},
        DragCase{"LogTaperClampsAtTheBottom", {0, 10, 3, false, 5}, 10, 10, false, 0, {}},
        DragCase{"InvertedUpLowersTheCallersValue", {10, 0, -1, false, 2}, 1, -10, false, 1, {1}},
        DragCase{"ZeroWidthStaysPut", {5, 5, -1, false, 5}, 10, -10, false, 5, {}},
        DragCase{"HugeCurveStaysFinite", {0, 10, 3e38, false, 5}, 3, -10, false, 5, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Ends 10 then 0 invert the knob. Dragging up lowers the caller's value from 8, yet the angle
// falls, which is clockwise.
TEST(KnobDrag, InvertedKnobTurnsClockwiseWhileItsValueFalls) {
    ControlValue model = makeKnob({10, 0, -1, false, 8});
    const double before = knobDrawingAngle(model);
    drag(model, 2, -10, false);
    EXPECT_LT(knobDrawingAngle(model), before) << "a smaller angle is clockwise on screen";
    EXPECT_LT(model.value(), 8.0f);
}

// With the lock on, 2.5 over 0..5 draws at 0.4 and 2.6 at 0.6. A zero-width range draws at 0.
TEST(KnobDrag, AngleFollowsTheTaperAndTheIntegerLock) {
    struct Case {
        KnobSetup setup;
        double p;  // expected untapered position
    };
    for (const Case& c :
         {Case{{0, 10, -1, false, 5}, 0.5}, Case{{0, 5, -1, true, 2.5}, 0.4}, Case{{0, 5, -1, true, 2.6}, 0.6},
          Case{{0, 10, 3, false, 5}, 0.5}, Case{{0, 10, -1, false, 0}, 0.0}, Case{{3, 3, -1, false, 3}, 0.0}}) {
        const ControlValue model = makeKnob(c.setup);
        EXPECT_NEAR(knobDrawingAngle(model), knobAngle(c.p, c.setup.curve), 1e-9) << c.setup.start;
    }
}

}  // namespace
}  // namespace tmn::test
