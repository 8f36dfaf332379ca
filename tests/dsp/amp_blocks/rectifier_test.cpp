/*
 * Checks qwxRectifier, the power-supply sag model. The tests cover its six named templates and the
 * drain and charge rates they write. They also cover scaling those rates to the sample rate, the
 * smoothing filters at the capacitor corner and the rewriting of small or damaged capacitors.
 * Further tests check that prepare resets supply, node and filter state, and that non-finite or
 * huge records keep the supply finite without allocating. sagStep repeats the per-sample update on
 * the rectifier's public state so the tests can drive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dsp/amp_blocks/rectifier.h"
#include "tests/dsp/amp_blocks/signal_measure.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// A record with every field zeroed, then filled by the given template.
PowerSupplySettings fromTemplate(int number) {
    PowerSupplySettings s{};
    qwxRectifier::applyTemplate(&s, number);
    return s;
}

TEST(Rectifier, TemplatesWriteTheirRatesAndNames) {
    struct Case {
        const char* name;
        float drain;
        float charge;
    };
    const Case cases[] = {
        {"No rectifier", 0.0f, 1.0f},      {"Tube sagging", 0.05f, 0.0001f}, {"Tube stiff", 0.02f, 0.0001f},
        {"Diode sagging", 0.08f, 0.0004f}, {"Diode stiff", 0.04f, 0.0004f},  {"Transparent", 0.001f, 0.0004f},
    };
    for (int number = 0; number < 6; ++number) {
        // Every field starts at a sentinel: template 7, switch word 2006, both rates -1 and
        // capacitor 0.25.
        PowerSupplySettings s{7, 2006, -1.0f, -1.0f, 0.25f};
        qwxRectifier::applyTemplate(&s, number);
        EXPECT_EQ(s.templateNumber, number);
        EXPECT_EQ(s.switchWord, 0);
        EXPECT_EQ(s.capacitor, 15.0f);
        EXPECT_EQ(s.drain, cases[number].drain) << number;
        EXPECT_EQ(s.charge, cases[number].charge) << number;
        EXPECT_EQ(qwxRectifier::templateName(number), cases[number].name);
    }
    // An unknown template number still writes its number, clears the switch word and sets the
    // capacitor to 15, but keeps the record's drain and charge.
    PowerSupplySettings other{1, 2006, 0.3f, 0.002f, 40.0f};
    qwxRectifier::applyTemplate(&other, 9);
    EXPECT_EQ(other.templateNumber, 9);
    EXPECT_EQ(other.switchWord, 0);
    EXPECT_EQ(other.capacitor, 15.0f);
    EXPECT_EQ(other.drain, 0.3f);
    EXPECT_EQ(other.charge, 0.002f);
    EXPECT_TRUE(qwxRectifier::templateName(9).empty());
    EXPECT_TRUE(qwxRectifier::templateName(-1).empty());
}

TEST(Rectifier, PrepareScalesTheRatesToTheSampleRate) {
    qwxRectifier rectifier;
    PowerSupplySettings s = fromTemplate(1);
    // The charge rate is scaled by 44100 / rate. For template 1 at 88200 Hz, 0.0001·44100 / 88200
    // = 0.00005.
    rectifier.prepare(88200.0f, &s);
    EXPECT_NEAR(rectifier.chargeRate(), 0.00005f, 1e-10f);
    // The drain rate is the template's drain times the scaled charge rate: 0.05·0.00005 =
    // 0.0000025.
    EXPECT_NEAR(rectifier.drainRate(), 0.0000025f, 1e-12f);
    for (const float rate : kSampleRates) {
        PowerSupplySettings t = fromTemplate(3);
        rectifier.prepare(rate, &t);
        EXPECT_NEAR(rectifier.chargeRate(), 0.0004f * 44100.0f / rate, 1e-9f);
        EXPECT_NEAR(rectifier.drainRate(), 0.08f * rectifier.chargeRate(), 1e-10f);
    }
}

TEST(Rectifier, SmoothingFiltersSitAtTheCapacitorCorner) {
    for (const float rate : kSampleRates) {
        qwxRectifier rectifier;
        PowerSupplySettings s = fromTemplate(2);
        rectifier.prepare(rate, &s);
        // Capacitor 15 places the smoothing corner near 1.061 Hz at every sample rate.
        EXPECT_NEAR(rectifier.smoothingCorner(), 1.061f, 5e-4f);
        // Every smoothing filter is a unit-level, Q 0.5 low-pass at that corner. The main filter
        // on the output current is fixed at 15 Hz with Q 1.
        for (int i = 0; i < qwxRectifier::kSmoothingFilterCount; ++i) {
            const qwxGenfilter& f = rectifier.smoothingFilter(i);
            EXPECT_EQ(f.type(), qwxGenfilter::kLowPass);
            EXPECT_EQ(f.frequency(), rectifier.smoothingCorner());
            EXPECT_EQ(f.q(), 0.5f);
            EXPECT_EQ(f.level(), 1.0f);
            EXPECT_EQ(f.sampleRate(), rate);
        }
        EXPECT_EQ(rectifier.mainFilter().type(), qwxGenfilter::kLowPass);
        EXPECT_EQ(rectifier.mainFilter().frequency(), 15.0f);
        EXPECT_EQ(rectifier.mainFilter().q(), 1.0f);
    }
}

TEST(Rectifier, SmallOrDamagedCapacitorsAreRewrittenToFifteen) {
    // Unlike the diode's record, this one is rewritten: a small, non-positive or non-finite
    // capacitor becomes 15 in the caller's record.
    for (const float capacitor : {0.5f, 0.0f, -3.0f, kNaN, kInf, -kInf}) {
        qwxRectifier rectifier;
        PowerSupplySettings s = fromTemplate(1);
        s.capacitor = capacitor;
        rectifier.prepare(44100.0f, &s);
        EXPECT_EQ(s.capacitor, 15.0f) << capacitor;
        EXPECT_NEAR(rectifier.smoothingCorner(), 1.061f, 5e-4f) << capacitor;
    }
    PowerSupplySettings large = fromTemplate(1);
    large.capacitor = 47.0f;
    qwxRectifier rectifier;
    rectifier.prepare(44100.0f, &large);
    // A capacitor above the repair range, 47 here, stays as written.
    EXPECT_EQ(large.capacitor, 47.0f);
}

// The module's sag step, as the amplifiers run it.
float sagStep(qwxRectifier& r, int c, float output) {
    // First the supply charges toward 1 by the charge rate; from 0 with a rate of 0.0001, one step
    // gives 0.0001.
    float& s = r.supply(c);
    s = std::clamp(s + r.chargeRate() * (1.0f - s), 0.0f, 1.0f);
    // The drain is proportional to the low-passed magnitude of the output current and to the
    // supply itself. Both steps clamp the supply to [0, 1].
    const float d = r.mainFilter().processSample(c, std::fabs(output));
    s = std::clamp(s - d * s * r.drainRate(), 0.0f, 1.0f);
    float node = s;
    // The supply then runs through the chain of first-order smoothing nodes. Each node's value is
    // stored, and the last one is the step's result.
    for (int i = 0; i < qwxRectifier::kNodeCount; ++i) {
        node = r.smoothingFilter(i).processFirstOrder(c, node);
        r.node(c, i) = node;
    }
    return node;
}

TEST(Rectifier, PrepareCollapsesTheSupplyAndClearsTheCurrentFilter) {
    qwxRectifier rectifier;
    PowerSupplySettings s = fromTemplate(1);
    rectifier.prepare(48000.0f, &s);
    // One second of steady ±0.8 output on both channels builds up supply and filter state, which
    // the asserts confirm before the second prepare.
    for (int i = 0; i < 48000; ++i) {
        sagStep(rectifier, 0, 0.8f);
        sagStep(rectifier, 1, -0.8f);
    }
    ASSERT_GT(rectifier.supply(0), 0.0f);
    ASSERT_NE(rectifier.mainFilter().stateY1(1), 0.0f);
    rectifier.prepare(48000.0f, &s);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(rectifier.supply(c), 0.0f);
        for (int i = 0; i < qwxRectifier::kNodeCount; ++i) {
            EXPECT_EQ(rectifier.node(c, i), 0.0f);
        }
        EXPECT_EQ(rectifier.mainFilter().stateY1(c), 0.0f);
        EXPECT_EQ(rectifier.mainFilter().stateY2(c), 0.0f);
        EXPECT_EQ(rectifier.mainFilter().stateX1(c), 0.0f);
        EXPECT_EQ(rectifier.mainFilter().stateX2(c), 0.0f);
    }
}

struct HostileSupplyCase {
    const char* name;
    float drain;
    float charge;
    float capacitor;
};

TEST(Rectifier, HostileRecordsKeepTheSupplyFinite) {
    const HostileSupplyCase cases[] = {
        {"capacitor NaN", 0.05f, 0.0001f, kNaN},   {"capacitor 0", 0.05f, 0.0001f, 0.0f},
        {"capacitor huge", 0.05f, 0.0001f, 3e38f}, {"drain NaN", kNaN, 0.0001f, 15.0f},
        {"charge inf", 0.05f, kInf, 15.0f},        {"charge huge", 0.05f, 3e38f, 15.0f},
        {"drain -inf", -kInf, 0.0004f, 15.0f},
    };
    for (const HostileSupplyCase& c : cases) {
        for (const float rate : kSampleRates) {
            qwxRectifier rectifier;
            PowerSupplySettings s{1, 0, c.drain, c.charge, c.capacitor};
            rectifier.prepare(rate, &s);
            EXPECT_TRUE(std::isfinite(rectifier.chargeRate())) << c.name;
            EXPECT_TRUE(std::isfinite(rectifier.drainRate())) << c.name;
            // A non-finite drain or charge gives a drain rate of 0 and the charge rate that charge
            // 1 would give. The record's bytes stay as they were.
            if (!std::isfinite(c.drain) || !std::isfinite(c.charge)) {
                EXPECT_EQ(rectifier.drainRate(), 0.0f) << c.name;
                EXPECT_EQ(rectifier.chargeRate(), 44100.0f / rate) << c.name;
                EXPECT_EQ(std::bit_cast<uint32_t>(s.drain), std::bit_cast<uint32_t>(c.drain)) << "record bytes kept";
            }
            bool finite = true;
            // The guard counts allocations over the whole sag loop, which must make none.
            AllocationGuard guard;
            for (int i = 0; i < 20000; ++i) {
                // i & 1 alternates the two channels. The output is a square wave of ±1 with a
                // period of 100 samples.
                finite = finite && std::isfinite(sagStep(rectifier, i & 1, (i % 100 < 50) ? 1.0f : -1.0f));
            }
            EXPECT_EQ(guard.violations(), 0u);
            EXPECT_TRUE(finite) << c.name << " at " << rate;
        }
    }
}

}  // namespace
}  // namespace tmn::test
