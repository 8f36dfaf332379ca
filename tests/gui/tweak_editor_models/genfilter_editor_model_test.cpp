/*
 * Checks GenfilterEditorModel, which edits a filter record and pushes each change to an array of
 * live qwxGenfilter objects. The option bits decide which controls are locked and which are
 * marked. The type list position is the record's type minus one. Moving a slider or choosing a
 * type recomputes only the live filters whose value differs, keeping their running state.
 * liveUpdates counts those recomputations, and the tests compare the live filters with fresh
 * filters built from the same record.
 */
#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <string>

#include "dsp/foundation/genfilter.h"
#include "gui/models/genfilter_editor_model.h"
#include "platform/decibels.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

using Control = GenfilterControl;
using ControlFlags = std::array<bool, kGenfilterControlCount>;  // Frequency, BandGain, Q, OverallGain, Type

// The lock the model takes around the live filters; no audio thread runs them here.
std::recursive_mutex genfilterModelLock;

// Every word starts inside its slider range, so opening the model changes none of them unless a
// test sets one.
GenfilterSettings filterRecord(int32_t type) {
    GenfilterSettings record{};
    record.frequency = 120.0f;
    record.gain = 6.0f;
    record.q = 0.3f;
    record.level = -8.0f;
    record.type = type;
    return record;
}

// Indexes the view's flags by the control's enum value, in the order Frequency, BandGain, Q,
// OverallGain, Type.
bool enabledOf(const GenfilterEditorModel& model, Control control) {
    return model.view().enabled[static_cast<std::size_t>(control)];
}

// Two live filters set up from the record at 48 kHz, as a module with one filter per channel has them.
struct LiveFilterPair {
    // Both filters are set up from the same record at the same rate, so they start identical. A
    // test then changes one or the other.
    explicit LiveFilterPair(const GenfilterSettings& record) {
        for (qwxGenfilter& filter : filters) filter.applySettingsAt(48000.0f, &record);
    }
    std::array<qwxGenfilter, 2> filters;
};

TEST(GenfilterEditorModel, OptionBitsLockAndMarkControls) {
    struct GenfilterOptionCase {
        unsigned options;
        ControlFlags enabled;
        ControlFlags marked;
        bool legend;
    };
    // The low five bits lock the controls in enum order: 0x16 sets bits 1, 2 and 4, locking
    // BandGain, Q and Type. Bits 16 to 20 mark the same controls in the same order, so 0x2000A
    // locks bits 1 and 3 and marks bit 17, BandGain. Any mark shows the single legend.
    const GenfilterOptionCase cases[] = {
        {0x0, {true, true, true, true, true}, {}, false},
        {0x2, {true, false, true, true, true}, {}, false},
        {0x16, {true, false, false, true, false}, {}, false},
        {0x2000A, {true, false, true, false, true}, {false, true, false, false, false}, true},
        {0x1F0000, {true, true, true, true, true}, {true, true, true, true, true}, true},  // one legend for all
        {0x1F, {false, false, false, false, false}, {}, false},
    };
    for (const GenfilterOptionCase& c : cases) {
        GenfilterSettings record = filterRecord(qwxGenfilter::kLowShelf);
        GenfilterEditorModel model(genfilterModelLock, &record, c.options, nullptr, 0);
        EXPECT_EQ(model.view().enabled, c.enabled) << std::hex << c.options;
        EXPECT_EQ(model.view().marked, c.marked) << std::hex << c.options;
        EXPECT_EQ(model.view().legendShown, c.legend) << std::hex << c.options;
        // kLowShelf opens at position 1, since the list position is the type minus one.
        EXPECT_EQ(model.view().typePosition, 1);
    }
    EXPECT_EQ(std::string(kGenfilterLegend), "* Through controller");
    EXPECT_EQ(std::string(genfilterTypeNames()[0]), "Eq");
    EXPECT_EQ(genfilterSliderSpecs()[0].id, 10128);
}

TEST(GenfilterEditorModel, LowAndHighPassDisableTheBandGain) {
    struct GenfilterTypeCase {
        unsigned options;
        int32_t openType;
        bool enabledAtOpen;
        int position;  // chosen
        bool enabledAfter;
    };
    const GenfilterTypeCase cases[] = {
        {0x0, qwxGenfilter::kLowPass, false, 3, false},   // "Low pass"
        {0x0, qwxGenfilter::kEqualizer, true, 4, false},  // "High pass"
        {0x0, qwxGenfilter::kHighPass, false, 0, true},   // "Eq" enables it again
        {0x2, qwxGenfilter::kHighPass, false, 5, false},  // unless its lock bit is set
        {0x0, qwxGenfilter::kLowShelf, true, 7, true},    // past the list: nothing happens
        {0x0, qwxGenfilter::kLowPass, false, -1, false},  // no selection: nothing happens
    };
    for (const GenfilterTypeCase& c : cases) {
        GenfilterSettings record = filterRecord(c.openType);
        GenfilterEditorModel model(genfilterModelLock, &record, c.options, nullptr, 0);
        EXPECT_EQ(enabledOf(model, Control::BandGain), c.enabledAtOpen) << c.openType;
        model.chooseType(c.position);
        EXPECT_EQ(enabledOf(model, Control::BandGain), c.enabledAfter) << c.position;
        // The list holds seven types, so positions 7 and -1 leave the record's type as it opened.
        // The band gain's enabled state then stays as well.
        const bool inList = c.position >= 0 && c.position < 7;
        EXPECT_EQ(record.type, inList ? c.position + 1 : c.openType);
    }
}

TEST(GenfilterEditorModel, TypeOutsideTheListSelectsNothingAndTheFiltersKeepTheirOwnType) {
    for (int32_t type : {0, 8, -2, 1000}) {
        GenfilterSettings record = filterRecord(type);
        GenfilterSettings liveRecord = filterRecord(qwxGenfilter::kHighShelf);
        LiveFilterPair live(liveRecord);
        GenfilterEditorModel model(genfilterModelLock, &record, 0, live.filters.data(), 2);
        // Types 0, 8, -2 and 1000 all fall outside the list and open with nothing selected.
        EXPECT_EQ(model.view().typePosition, -1) << type;
        record.frequency = 900.0f;
        // A frequency change must reach both filters without carrying the record's unlisted type
        // into them: they keep kHighShelf.
        model.sliderMoved(Control::Frequency);
        for (const qwxGenfilter& filter : live.filters) {
            EXPECT_EQ(filter.type(), qwxGenfilter::kHighShelf);
            EXPECT_EQ(filter.frequency(), 900.0f);
        }
        // Position 5 is type 6, kNotch. Choosing a type writes it to the record and to both live
        // filters.
        model.chooseType(5);
        EXPECT_EQ(record.type, qwxGenfilter::kNotch);
        for (const qwxGenfilter& filter : live.filters) EXPECT_EQ(filter.type(), qwxGenfilter::kNotch);
    }
}

// Frequency 5 rises to 20, gain 40 falls to 32, and Q 0.01 rises to 0.1. A NaN level is left as it
// is.
TEST(GenfilterEditorModel, OpeningLimitsTheWordsToTheSliders) {
    GenfilterSettings record = filterRecord(qwxGenfilter::kEqualizer);
    record.frequency = 5.0f;
    record.gain = 40.0f;
    record.q = 0.01f;
    record.level = kNaN;
    GenfilterEditorModel model(genfilterModelLock, &record, 0, nullptr, 0);
    EXPECT_EQ(record.frequency, 20.0f);
    EXPECT_EQ(record.gain, 32.0f);
    EXPECT_EQ(record.q, 0.1f);
    EXPECT_TRUE(std::isnan(record.level)) << "a slider ignores a word that is not a number";
}

// Each control reaches every live filter: the edited filters respond as fresh ones set up from the record, and keep
// the state they had.
TEST(GenfilterEditorModel, ControlsRecomputeTheLiveFiltersAndKeepTheirState) {
    struct GenfilterControlCase {
        Control control;
        float word;
    };
    const GenfilterControlCase cases[] = {
        {Control::Frequency, 2500.0f}, {Control::BandGain, -9.5f},         {Control::Q, 1.7f},
        {Control::OverallGain, 4.0f},  {Control::OverallGain, kSilenceDb},
    };
    for (const GenfilterControlCase& c : cases) {
        GenfilterSettings record = filterRecord(qwxGenfilter::kLowShelf);
        LiveFilterPair live(record);
        // Gives both filters a nonzero running state, so the checks below can tell whether
        // recomputing the coefficients wiped it.
        for (qwxGenfilter& filter : live.filters) filter.setState(0, 0.1f, 0.2f, 0.3f, 0.4f);
        GenfilterEditorModel model(genfilterModelLock, &record, 0, live.filters.data(), 2);
        if (c.control == Control::OverallGain)
            record.level = c.word;
        else
            genfilterSliderWord(record, c.control) = c.word;
        model.sliderMoved(c.control);
        // Each case changes one word, so both filters differ from the record and both are
        // recomputed.
        EXPECT_EQ(model.liveUpdates(), 2);
        qwxGenfilter fresh;
        fresh.applySettingsAt(48000.0f, &record);
        for (const qwxGenfilter& filter : live.filters) {
            EXPECT_EQ(filter.nb0Coefficient(), fresh.nb0Coefficient()) << c.word;
            EXPECT_EQ(filter.na1Coefficient(), fresh.na1Coefficient()) << c.word;
            EXPECT_EQ(filter.firstOrderB0(), fresh.firstOrderB0()) << c.word;
            EXPECT_EQ(filter.stateY1(0), 0.2f);
            EXPECT_EQ(filter.stateX1(0), 0.4f);
        }
    }
    GenfilterSettings record = filterRecord(qwxGenfilter::kLowShelf);
    LiveFilterPair live(record);
    GenfilterEditorModel model(genfilterModelLock, &record, 0, live.filters.data(), 2);
    record.level = -6.0f;
    model.sliderMoved(Control::OverallGain);
    // The overall gain becomes a linear level by exp(level × 0.1155268), the same factor the level
    // model uses.
    EXPECT_EQ(live.filters[1].level(), std::exp(-6.0f * 0.1155268f));
}

TEST(GenfilterEditorModel, AnEqualValueRecomputesNoFilter) {
    GenfilterSettings record = filterRecord(qwxGenfilter::kLowShelf);
    LiveFilterPair live(record);
    // Only the second filter now differs from the record's 120, so one update is expected.
    live.filters[1].setFrequency(700.0f);
    GenfilterEditorModel model(genfilterModelLock, &record, 0, live.filters.data(), 2);
    // The model compares the record's word with each filter on its own, not only with the first.
    model.sliderMoved(Control::Frequency);  // the word equals the first filter's frequency
    EXPECT_EQ(model.liveUpdates(), 1);
    EXPECT_EQ(live.filters[1].frequency(), 120.0f);
    for (Control control : {Control::Frequency, Control::BandGain, Control::Q, Control::OverallGain})
        model.sliderMoved(control);
    // Type position 1 is the filters' own kLowShelf, and every word already matches, so this loop
    // and choice add no update.
    model.chooseType(1);  // "Low shelf", the filters' own
    EXPECT_EQ(model.liveUpdates(), 1);
    // A NaN frequency is never sent to the filters, so they keep 120 and the count stays at 1.
    record.frequency = kNaN;
    model.sliderMoved(Control::Frequency);
    EXPECT_EQ(model.liveUpdates(), 1) << "a word that is not a number is not sent";
    EXPECT_EQ(live.filters[0].frequency(), 120.0f);
}

}  // namespace
}  // namespace tmn::test
