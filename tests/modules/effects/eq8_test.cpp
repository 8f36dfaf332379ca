/*
 * Tests the eq8 eight-band equaliser and the three-band fx_01, which share one table of band
 * parameter ids. The checks cover catalogue entries, bit-exact pass-through with default settings,
 * and the measured response against the product of each band's own filter magnitude. They also
 * cover first-order band behaviour, the frequency clamp, routing of ids to both channels' filters,
 * and generated speaker model files loaded as eq8 preset blocks. Each test builds a PreparedPedal
 * from the stomp fixture, edits bands through setEq8Band or kEqualiserBandIds, and then compares
 * rendered audio or the pedal's live qwxGenfilter objects. Tests that write a preset or a
 * type-zero record call prepareAt again before reading the filters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

#include "modules/cabinets/speaker_model_file.h"
#include "modules/effects/eq8.h"
#include "modules/effects/fx_01.h"
#include "modules/product/module_catalogue.h"
#include "tests/modules/effects/stomp_fixture.h"
#include "tools/datagen/speaker_responses.h"

namespace tmn::test {
namespace {

using Eq8Pedal = PreparedPedal<eq8>;
using Fx01Pedal = PreparedPedal<fx_01>;

// 2π to double precision, used to turn a frequency in hertz into a normalised angular frequency.
constexpr double kEq8TwoPi = 6.283185307179586;

// |H| of a band's filter at the frequency, from its normalised coefficients: the biquad or the first-order section.
double bandMagnitude(const qwxGenfilter& f, bool secondOrder, double hz, double rate) {
    // z1 is e^(-jω) with ω = 2π·hz/rate, so H is evaluated on the unit circle; for example 1000 Hz
    // at 48000 Hz gives ω ≈ 0.1309 rad.
    const std::complex<double> z1 = std::polar(1.0, -kEq8TwoPi * hz / rate);
    // The first-order section is H = (b0 + b1·z⁻¹)/(1 − p·z⁻¹): the pole is subtracted, while the
    // biquad's a1 and a2 below are added.
    if (!secondOrder) {
        return std::abs((double(f.firstOrderB0()) + double(f.firstOrderB1()) * z1) /
                        (1.0 - double(f.firstOrderPole()) * z1));
    }
    const std::complex<double> z2 = z1 * z1;
    // Normalised biquad with a0 taken as 1, so the denominator is 1 + a1·z⁻¹ + a2·z⁻².
    return std::abs((double(f.nb0Coefficient()) + double(f.nb1Coefficient()) * z1 + double(f.nb2Coefficient()) * z2) /
                    (1.0 + double(f.na1Coefficient()) * z1 + double(f.na2Coefficient()) * z2));
}

// Sets a band through its parameters: type, frequency, gain, Q, switched on.
void setEq8Band(qwxModuleCore& m, int band, int type, float hz, float db, float q, bool secondOrder) {
    // band must lie in 0..7; the cast to size_t turns a negative band into a huge index rather
    // than a caught error.
    const EqualiserBandIds& ids = kEqualiserBandIds[static_cast<std::size_t>(band)];
    m.setIntParameter(ids.type, type);
    m.setParameter(ids.frequency, hz);
    m.setParameter(ids.gain, db);
    m.setParameter(ids.q, q);
    m.setSwitchParameter(ids.secondOrder, secondOrder);
    // Enabling last makes every band take part in the cascade whatever its default switch state
    // was.
    m.setSwitchParameter(ids.enable, true);
}

TEST(Eq8, RegistryFacts) {
    struct Row {
        const char* name;
        int index;
        int blockBytes;
    };
    // Each row pairs a module name with its catalogue index and its preset block size in bytes:
    // fx_01 at index 2 with 196, eq8 at index 3 with 376.
    for (const Row& row : {Row{"fx_01", 2, 196}, Row{"eq8", 3, 376}}) {
        SCOPED_TRACE(row.name);
        // A fresh engine per row; made is declared after it and so is destroyed before the engine
        // it was created with.
        TestEngine engine;
        EXPECT_STREQ(moduleCatalogue()[row.index].name, row.name);
        EXPECT_EQ(moduleCatalogue()[row.index].category, 1);
        const ModuleCreator creator = moduleCreatorFor(row.name);
        ASSERT_NE(creator, nullptr);
        std::unique_ptr<qwxModuleCore> made(creator(&engine));
        EXPECT_EQ(made->OnGetName(), row.name);
        EXPECT_EQ(made->OnGetDefaultChannels(), 2);
        EXPECT_EQ(made->OnGetPresetSize(), row.blockBytes);
        EXPECT_FALSE(made->OnAcceptsOlderPresets());
    }
}

// At two rates, one channel of noise and one of a 997 Hz sine, rendered in 64-frame blocks, must
// come back bit-identical from both modules, so no default band alters a sample.
TEST(Eq8, DefaultBlockPassesTheSignalBitExactly) {
    for (float rate : {44100.0f, 96000.0f}) {
        Eq8Pedal eq(rate);
        Fx01Pedal three(rate);
        const Channels x{noise(3, 4096, 0.9f), sine(997.0f, rate, 4096, 0.5f)};
        EXPECT_EQ(renderModule(*eq, x, 64), x);
        EXPECT_EQ(renderModule(*three, x, 64), x);
    }
}

// Bands of every kind, some first-order: the measured response is the product of the bands' own magnitudes.
TEST(Eq8, ResponseIsTheProductOfTheBands) {
    // Three rates check that each band's design follows the prepared rate.
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        Eq8Pedal eq(rate);
        // All eight bands are set, covering every filter kind; bands 2 and 4 are first-order.
        setEq8Band(*eq, 0, qwxGenfilter::kEqualizer, 250.0f, 6.0f, 1.2f, true);
        setEq8Band(*eq, 1, qwxGenfilter::kLowShelf, 120.0f, -4.0f, 0.8f, true);
        setEq8Band(*eq, 2, qwxGenfilter::kHighShelf, 4000.0f, 5.0f, 0.7f, false);
        setEq8Band(*eq, 3, qwxGenfilter::kLowPass, 9000.0f, 0.0f, 0.9f, true);
        setEq8Band(*eq, 4, qwxGenfilter::kHighPass, 40.0f, 0.0f, 0.7f, false);
        setEq8Band(*eq, 5, qwxGenfilter::kNotch, 3000.0f, 0.0f, 4.0f, true);
        setEq8Band(*eq, 6, qwxGenfilter::kEqualizer, 1500.0f, -8.0f, 2.0f, true);
        setEq8Band(*eq, 7, qwxGenfilter::kBandPass, 800.0f, 0.0f, 0.3f, true);
        // Probe frequencies run from 50 Hz to 12 kHz, all below half of the lowest rate.
        for (float hz : {50.0f, 100.0f, 200.0f, 400.0f, 700.0f, 1100.0f, 1900.0f, 2600.0f, 5000.0f, 12000.0f}) {
            double expected = 0.0;
            // Magnitudes multiply, so the cascade's dB is the sum of each band's dB, taken from
            // channel 0's filter of each band.
            for (int k = 0; k < kSpeakerBands; ++k) {
                expected += 20.0 * std::log10(bandMagnitude(eq->bandFilter(k, 0), eq->bandSecondOrder(k), hz, rate));
            }
            // The measured response must match the summed band response within 0.05 dB.
            EXPECT_NEAR(eq.responseDb(hz, 0.25f), expected, 0.05) << hz << " Hz";
        }
    }
}

// A flat-passing first-order band, a first-order low or high pass that ignores Q and gain, a first-order shelf
// that uses its gain, and the frequency limit of the filter.
TEST(Eq8, FirstOrderBandsAndFrequencyLimit) {
    const std::vector<float> x = noise(11, 2048, 0.7f);
    // A first-order band of these three types passes samples unchanged even at 9 dB gain and Q 3.
    for (int type : {qwxGenfilter::kEqualizer, qwxGenfilter::kNotch, qwxGenfilter::kBandPass}) {
        Eq8Pedal eq;
        setEq8Band(*eq, 0, type, 700.0f, 9.0f, 3.0f, false);
        EXPECT_EQ(eq.render(x), x) << "type " << type;
    }
    // First-order low and high passes give identical output at gain 0 with Q 0.7 and at gain 12
    // with Q 6, yet differ from the input, so they do filter.
    for (int type : {qwxGenfilter::kLowPass, qwxGenfilter::kHighPass}) {
        Eq8Pedal plain;
        Eq8Pedal varied;
        setEq8Band(*plain, 2, type, 700.0f, 0.0f, 0.7f, false);
        setEq8Band(*varied, 2, type, 700.0f, 12.0f, 6.0f, false);
        EXPECT_EQ(plain.render(x), varied.render(x)) << "type " << type;
        EXPECT_NE(plain.render(x), x);
    }
    // First-order low shelf at 300 Hz: 0 dB stays flat at 60 Hz within 0.05 dB, while 9 dB gives
    // more than 6 dB there, well below the corner.
    Eq8Pedal flatShelf;
    Eq8Pedal boostedShelf;
    setEq8Band(*flatShelf, 1, qwxGenfilter::kLowShelf, 300.0f, 0.0f, 0.7f, false);
    setEq8Band(*boostedShelf, 1, qwxGenfilter::kLowShelf, 300.0f, 9.0f, 0.7f, false);
    EXPECT_NEAR(flatShelf.responseDb(60.0f, 0.2f), 0.0, 0.05);
    EXPECT_GT(boostedShelf.responseDb(60.0f, 0.2f), 6.0);

    // 30000 Hz lies above the 24000 Hz Nyquist limit at 48 kHz.
    Eq8Pedal high(48000.0f);
    setEq8Band(*high, 4, qwxGenfilter::kEqualizer, 30000.0f, 6.0f, 0.7f, true);
    // The filter reports the frequency as stored, unclamped.
    EXPECT_FLOAT_EQ(high->bandFilter(4, 1).frequency(), 30000.0f);
    qwxGenfilter atLimit;
    atLimit.setPeaking(48000.0f, 0.49f * 48000.0f, 6.0f, 0.7f);
    // The design itself matches a peaking filter at 0.49·48000 = 23520 Hz, so the clamp acts when
    // coefficients are computed.
    EXPECT_FLOAT_EQ(high->bandFilter(4, 1).w0(), atLimit.w0());
    EXPECT_FLOAT_EQ(high->bandFilter(4, 1).nb1Coefficient(), atLimit.nb1Coefficient());
}

// A band record of type 0 takes the filter's defaults, rate included: a low shelf at 1000 Hz designed at 44100 Hz.
TEST(Eq8, TypeZeroRecordTakesTheFilterDefaults) {
    Eq8Pedal eq(96000.0f);
    // Only band 0 gets type 0, and the prepare that follows at 96000 Hz must still leave its
    // filters at the 44100 Hz default rate.
    eq->setIntParameter(kEqualiserBandIds[0].type, 0);
    prepareAt(eq.engine, *eq, 96000.0f);
    for (int c = 0; c < 2; ++c) {
        const qwxGenfilter& f = eq->bandFilter(0, c);
        EXPECT_EQ(f.type(), qwxGenfilter::kLowShelf);
        EXPECT_FLOAT_EQ(f.frequency(), 1000.0f);
        EXPECT_FLOAT_EQ(f.sampleRate(), 44100.0f);
    }
    // Band 1, with an ordinary record, takes the prepared rate of 96000 Hz.
    EXPECT_FLOAT_EQ(eq->bandFilter(1, 0).sampleRate(), 96000.0f);
}

// Each id of a band reaches both of eq8's filters of that band and reads back; fx_01 knows bands 1 to 3 only.
TEST(Eq8, BandIdsSetAndReadBack) {
    Eq8Pedal eq;
    Fx01Pedal three;
    for (int k = 0; k < kSpeakerBands; ++k) {
        const EqualiserBandIds& ids = kEqualiserBandIds[static_cast<std::size_t>(k)];
        // Each band gets its own frequency, 200 Hz for band 0 up to 900 Hz for band 7, so an id
        // routed to the wrong band would show.
        const float hz = 200.0f + 100.0f * static_cast<float>(k);
        for (qwxModuleCore* m : {static_cast<qwxModuleCore*>(&*eq), static_cast<qwxModuleCore*>(&*three)}) {
            // eq8 knows every band, and fx_01 only bands below kFx01Bands; each set and get
            // returns whether the module knew the id.
            const bool known = m == &*eq || k < kFx01Bands;
            SCOPED_TRACE(m->OnGetName() + " band " + std::to_string(k + 1));
            EXPECT_EQ(m->setParameter(ids.frequency, hz), known);
            EXPECT_EQ(m->setParameter(ids.gain, -3.0f), known);
            EXPECT_EQ(m->setParameter(ids.q, 2.5f), known);
            EXPECT_EQ(m->setIntParameter(ids.type, qwxGenfilter::kHighShelf), known);
            EXPECT_EQ(m->setSwitchParameter(ids.enable, true), known);
            EXPECT_EQ(m->setSwitchParameter(ids.secondOrder, false), known);
            // Start values differ from the expected results, so a get that wrote nothing would
            // fail.
            float value = 0.0f;
            int type = 0;
            bool on = false;
            EXPECT_EQ(m->getParameter(ids.frequency, &value), known);
            EXPECT_EQ(m->getIntParameter(ids.type, &type), known);
            EXPECT_EQ(m->getSwitchParameter(ids.enable, &on), known);
            if (known) {
                EXPECT_FLOAT_EQ(value, hz);
                EXPECT_EQ(type, qwxGenfilter::kHighShelf);
                EXPECT_TRUE(on);
                // The assert ends this band's checks if the second-order switch cannot be read
                // back.
                ASSERT_TRUE(m->getSwitchParameter(ids.secondOrder, &on));
                EXPECT_FALSE(on);
            }
        }
        // Both channels' filters of the band must hold the set values.
        for (int c = 0; c < 2; ++c) {
            const qwxGenfilter& f = eq->bandFilter(k, c);
            EXPECT_FLOAT_EQ(f.frequency(), hz);
            EXPECT_FLOAT_EQ(f.gainDb(), -3.0f);
            EXPECT_FLOAT_EQ(f.q(), 2.5f);
            EXPECT_EQ(f.type(), qwxGenfilter::kHighShelf);
        }
        EXPECT_TRUE(eq->bandEnabled(k));
        EXPECT_FALSE(eq->bandSecondOrder(k));
    }
    // fx_01's third band kept 400 Hz, which is 200 + 100·2 from the k = 2 pass.
    EXPECT_FLOAT_EQ(three->bandFilter(2, 0).frequency(), 400.0f);
}

// A preset block with the file's bands; switches and records stored as the file has them.
std::vector<std::uint8_t> speakerFileOf(int model) { return encodeSpeakerModel(datagen::speakerResponse(model)); }

// The generated speaker models load into eq8 as module preset blocks and sound as their bands' cascade.
TEST(Eq8, SpeakerModelFilesAreEq8Presets) {
    for (int model = 0; model < datagen::kSpeakerModels; ++model) {
        SCOPED_TRACE(model);
        const std::vector<std::uint8_t> file = speakerFileOf(model);
        // The file is the eq8 block plus an 8-byte header, so the block starts at byte 8, as the
        // comparison below uses.
        ASSERT_EQ(file.size(), kEq8BlockBytes + 8);
        Eq8Pedal eq(48000.0f);
        // The whole file, header included, is handed over, then the module is prepared so its
        // filters use the new records.
        eq->applyPresetBlock(file.data(), static_cast<int>(file.size()));
        prepareAt(eq.engine, *eq, 48000.0f);
        const std::vector<std::uint8_t> held = eq->OnGetPreset();
        EXPECT_TRUE(std::equal(held.begin(), held.end(), file.begin() + 8));

        const SpeakerBands bands = datagen::speakerResponse(model);
        // A reference cascade is built straight from the model's records at 48000 Hz, independent
        // of the module.
        std::array<qwxGenfilter, kSpeakerBands> cascade;
        for (std::size_t k = 0; k < cascade.size(); ++k) {
            cascade[k].applySettingsAt(48000.0f, &bands.records[k]);
        }
        std::vector<float> expected = noise(21, 4096, 0.5f);
        const std::vector<float> out = renderModuleMono(*eq, expected, 256);
        // Each sample passes in place through the enabled bands in order, second- or first-order
        // per flag, using channel 0 state; the mono render must match bit for bit.
        for (float& v : expected) {
            for (std::size_t k = 0; k < cascade.size(); ++k) {
                if (bands.enabled[k]) {
                    v = bands.secondOrder[k] ? cascade[k].processSample(0, v) : cascade[k].processFirstOrder(0, v);
                }
            }
        }
        EXPECT_EQ(out, expected);

        // A block rebuilt from the module must parse back to the same switches and byte-identical
        // band records.
        const std::optional<ParsedSpeakerModel> back = parseSpeakerModel(eq->buildPresetBlock());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->bands.enabled, bands.enabled);
        EXPECT_EQ(back->bands.secondOrder, bands.secondOrder);
        EXPECT_EQ(std::memcmp(back->bands.records.data(), bands.records.data(), sizeof bands.records), 0);
    }
}

}  // namespace
}  // namespace tmn::test
