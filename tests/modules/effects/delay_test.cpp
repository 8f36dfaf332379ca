/*
 * Tests for the delay and delay2 modules: registry facts, parameter ids and their derived figures,
 * echo placement found by correlating a burst with the output, feedback cascades, tap tempo on a
 * fake engine clock, panel refresh by thread, allocation-free MIDI taps and the stereo switch.
 * Most tests build a module in a test engine, edit its preset block (often through onlyTerm),
 * prepare it at a rate and render it. A record or preset edit reaches the sound only after an
 * unprepare and a new prepare. Delay2 is driven through a delay pointer and starts from the same
 * preset bytes, but refuses some ids delay answers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "modules/effects/delay.h"
#include "modules/effects/delay2.h"
#include "modules/product/module_catalogue.h"
#include "tests/modules/effects/time_effect_fixture.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/recording_gui_bridge.h"

namespace tmn::test {
namespace {

// The delay of a line in samples, from its positions (a full turn reads as the size).
int lineDelay(const qwxDelayline& line) {
    // Adding the size before the modulo keeps the result non-negative when the write position is
    // behind the read position: write 10, read 44000, size 44100 gives (10 - 44000 + 44100) %
    // 44100 = 110.
    const int d = (line.writePosition() - line.readPosition() + line.size()) % line.size();
    // Equal positions mean a full turn, so the delay is the whole line rather than zero.
    return d == 0 ? line.size() : d;
}

// Only term k at level 1, no modulation, the wet sum alone; the last term needs feedback to be heard.
void onlyTerm(DelayPresetData& d, int k, float delayMs, float feedback) {
    // Term index k picks from this order: 0 is the direct level, 1 to 4 the taps.
    float* levels[] = {&d.directLevel, &d.tap1Level, &d.tap2Level, &d.tap3Level, &d.tap4Level};
    for (int j = 0; j < delay::kTerms; ++j) {
        *levels[j] = j == k ? 1.0f : 0.0f;
    }
    // Depth 0 removes modulation so the echo lands at an exact sample count the tests can check.
    d.depth = 0.0f;
    d.feedback = feedback;
    d.delayTime = delayMs;
    d.mix = 100.0f;
}

TEST(Delay, RegistryFacts) {
    // Both names must build a module reporting that name, one default channel, a 460-byte preset
    // and no acceptance of older presets.
    for (const char* name : {"delay", "delay2"}) {
        SCOPED_TRACE(name);
        TestEngine engine;
        const ModuleCreator creator = moduleCreatorFor(name);
        ASSERT_NE(creator, nullptr);
        std::unique_ptr<qwxModuleCore> made(creator(&engine));
        EXPECT_EQ(made->OnGetName(), name);
        EXPECT_EQ(made->OnGetDefaultChannels(), 1);
        EXPECT_EQ(made->OnGetPresetSize(), 460);
        EXPECT_FALSE(made->OnAcceptsOlderPresets());
    }
    // The catalogue positions of both modules are fixed and checked by index.
    EXPECT_STREQ(moduleCatalogue()[37].name, "delay");
    EXPECT_STREQ(moduleCatalogue()[38].name, "delay2");
    TestEngine engine;
    EXPECT_EQ(delay(&engine).tapCount(), 4);
    EXPECT_EQ(delay2(&engine).tapCount(), 2);
    EXPECT_EQ(delay(&engine).OnGetPreset(), delay2(&engine).OnGetPreset()) << "both start from the same block";
}

// The reference figures: each row acts on a freshly prepared module at 44.1 kHz and reads one figure.
TEST(Delay, WorkedExamples) {
    struct Row {
        const char* what;
        bool twoLines;
        std::function<void(delay&)> act;
        std::function<float(delay&)> measure;
        float expected;
    };
    // Worked figures at 44.1 kHz: 300 ms is 0.3 * 44100 = 13230 samples; a one-second line holds
    // 44100; 0.01 ms is raised to one sample and 2500 ms is held to the line size; feedback 10
    // gives gain 1, mix 30 a wet gain of 0.3 and tap level 5 a level of 0.5.
    const Row rows[] = {
        {"default 300 ms: 13230 samples", false, [](delay&) {}, [](delay& m) { return float(lineDelay(m.line(0, 0))); },
         13230.0f},
        {"lines hold one second", false, [](delay&) {}, [](delay& m) { return float(m.line(3, 1).size()); }, 44100.0f},
        {"below one sample: one sample", false, [](delay& m) { m.setParameter(190, 0.01f); },
         [](delay& m) { return float(lineDelay(m.line(0, 0))); }, 1.0f},
        {"above one second: the line size", false, [](delay& m) { m.setParameter(190, 2500.0f); },
         [](delay& m) { return float(lineDelay(m.line(3, 1))); }, 44100.0f},
        {"feedback 10: g = 1", false, [](delay& m) { m.setParameter(142, 10.0f); },
         [](delay& m) { return m.feedbackGain(); }, 1.0f},
        {"mix 30: wet gain", false, [](delay& m) { m.setParameter(141, 30.0f); },
         [](delay& m) { return m.wetGainFactor(); }, 0.3f},
        {"tap 1 at 5: level 0.5", false, [](delay& m) { m.setParameter(192, 5.0f); },
         [](delay& m) { return m.termLevel(1); }, 0.5f},
        {"tap 3 at 5 reads back 5", false, [](delay& m) { m.setParameter(194, 5.0f); },
         [](delay& m) {
             float v = 0.0f;
             return m.getParameter(194, &v) ? v : -1.0f;
         },
         5.0f},
        {"delay answers 193", false, [](delay& m) { m.setParameter(193, 2.0f); },
         [](delay& m) { return float(m.setParameter(193, 2.0f)); }, 1.0f},
        {"delay2 refuses 193", true, [](delay&) {}, [](delay& m) { return float(m.setParameter(193, 2.0f)); }, 0.0f},
        {"delay2 refuses 194 and stores nothing", true, [](delay& m) { m.setParameter(194, 9.0f); },
         [](delay&) { return 0.0f; }, 0.0f},
        {"195 is not answered", false, [](delay&) {}, [](delay& m) { return float(m.setParameter(195, 2.0f)); }, 0.0f},
        {"delay: 1.484 Hz stages", false, [](delay&) {}, [](delay& m) { return m.stage(0).rate(); }, 1.484f},
        {"delay2: 1.342 Hz stages", true, [](delay&) {}, [](delay& m) { return m.stage(1).rate(); }, 1.342f},
        {"delay2: two lines", true, [](delay&) {}, [](delay& m) { return float(m.lineCount()); }, 2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestEngine engine;
        // A delay2 is handled through a delay pointer so one set of row lambdas serves both
        // modules.
        delay* module = row.twoLines ? new delay2(&engine) : new delay(&engine);
        engine.insertModule(module);
        prepareAt(engine, *module, 44100.0f);
        // The snapshot is compared only for delay2 rows, to show that its refused ids leave the
        // preset bytes unchanged.
        const std::vector<std::uint8_t> before = module->OnGetPreset();
        row.act(*module);
        // The tolerance is absolute, so sample counts and rates must match to within 1e-5.
        EXPECT_NEAR(row.measure(*module), row.expected, 1e-5f);
        if (row.twoLines) {
            EXPECT_EQ(module->OnGetPreset(), before) << "delay2's refusals store nothing";
        }
    }
}

TEST(Delay, MixZeroIsTheInputAndMixHundredTheTermSum) {
    TimeEffect<delay> dry;
    dry->setParameter(141, 0.0f);
    const std::vector<float> x = noise(3, 20000, 0.5f);
    // Mix 0 must give the input bit for bit, with no filtering on the dry path.
    EXPECT_EQ(dry.renderMono(x), x);

    TimeEffect<delay> wet;
    wet.editBlock<DelayPresetData>([](DelayPresetData& d) { onlyTerm(d, 0, 300.0f, 0.0f); });
    const std::vector<float> y = wet.renderMono(x);
    // Term 0 alone is the input through its 16 kHz low pass and 40 Hz high pass: the level of a 1 kHz tone stays.
    TimeEffect<delay> tone;
    tone.editBlock<DelayPresetData>([](DelayPresetData& d) { onlyTerm(d, 0, 300.0f, 0.0f); });
    const std::vector<float> out = tone.renderMono(sine(1000.0f, 44100.0f, 44100, 0.5f));
    // The first half second is skipped so the filters have settled; the 1 kHz tone should keep its
    // 0.5 amplitude within 0.01.
    EXPECT_NEAR(measureToneWindowed(std::span(out).subspan(22050), 1000.0f, 44100.0f).magnitude, 0.5, 0.01);
    // The wet output differs from the input because term 0 still passes through its filters.
    EXPECT_NE(y, x);
}

// Right after preparation each stage holds the stored depth; a set of 144 to the same value passes half of it.
TEST(Delay, DepthAsStoredAtPreparationAndHalvedBySets) {
    TimeEffect<delay> effect;
    effect.editBlock<DelayPresetData>([](DelayPresetData& d) { d.depth = 4.0f; });
    // A standalone stage prepared with the same depth gives the expected live value, since a
    // stage's depth is compared as the stage holds it, not as stored.
    ModulatedDelayStage reference;
    ModulationSettings settings{};
    settings.depth = 4.0f;
    reference.prepare(44100.0f, &settings);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(effect->stage(k).depth(), reference.depth()) << k;
    }
    effect->setParameter(144, 4.0f);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(effect->stage(k).depth(), 0.5f * reference.depth()) << k;
    }
    float stored = 0.0f;
    ASSERT_TRUE(effect->getParameter(144, &stored));
    // The stored value stays 4 even though the live stages now run at half the prepared depth.
    EXPECT_EQ(stored, 4.0f);
}

TEST(Delay, ChannelModeSwitchesUnderTheLockAndReadsBack) {
    TimeEffect<delay> effect;
    // Mode 1 is mono; switch 196 on moves it to 2 and off back to 1.
    EXPECT_EQ(effect->getChannelMode(), 1);
    bool stereo = true;
    ASSERT_TRUE(effect->getSwitchParameter(196, &stereo));
    EXPECT_FALSE(stereo);
    ASSERT_TRUE(effect->setSwitchParameter(196, true));
    EXPECT_EQ(effect->getChannelMode(), 2);
    ASSERT_TRUE(effect->getSwitchParameter(196, &stereo));
    EXPECT_TRUE(stereo);
    ASSERT_TRUE(effect->setSwitchParameter(196, false));
    EXPECT_EQ(effect->getChannelMode(), 1);
    // The preset stays 460 bytes whichever way the switch is set.
    EXPECT_EQ(effect->OnGetPreset().size(), 460u) << "the switch has no bytes";
}

// The burst's echo lies at the set delay time within 1 ms.
TEST(Delay, EchoLiesAtTheDelayTime) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (float ms : {100.0f, 300.0f, 900.0f}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(ms) + " ms");
            TimeEffect<delay> effect(rate);
            effect.editBlock<DelayPresetData>([ms](DelayPresetData& d) { onlyTerm(d, 1, ms, 0.0f); });
            // 1.1 seconds leaves room for the 900 ms echo; the burst lasts 5 ms.
            const int length = static_cast<int>(rate * 1.1f);
            const std::vector<float> x = burst(1000.0f, rate, length, 0, static_cast<int>(rate * 0.005f), 0.5f);
            const std::vector<float> y = effect.renderMono(x, 256);
            // Lags are searched up to one second of samples.
            const int lag = correlationPeakLag(y, x, static_cast<int>(rate));
            // The tolerance is 1 ms of samples: at 48 kHz and 300 ms the peak must lie at 14400
            // plus or minus 48.
            EXPECT_NEAR(lag, ms * rate * 0.001f, rate * 0.001f);
        }
    }
}

// With only term k, the echo lies at k times the delay time; the last term is heard through the feedback gain.
TEST(Delay, TermKLiesAtKDelays) {
    constexpr float rate = 48000.0f;
    for (bool twoLines : {false, true}) {
        const int count = twoLines ? 2 : 4;
        for (int k = 1; k <= count; ++k) {
            SCOPED_TRACE((twoLines ? "delay2 term " : "delay term ") + std::to_string(k));
            TestEngine engine;
            delay* module = twoLines ? new delay2(&engine) : new delay(&engine);
            engine.insertModule(module);
            DelayPresetData d;
            // The preset is copied out as bytes, edited and set back while unprepared, so the
            // following prepare builds from the edited values.
            const std::vector<std::uint8_t> bytes = module->OnGetPreset();
            std::memcpy(&d, bytes.data(), sizeof d);
            onlyTerm(d, k, 100.0f, k == count ? 5.0f : 0.0f);
            module->unprepare();
            module->OnSetPreset(&d, static_cast<int>(sizeof d));
            prepareAt(engine, *module, rate);
            // The render covers count + 1.5 delays of 100 ms: for delay's term 4 that is 0.1 * 5.5
            // * 48000 = 26400 samples.
            const int length = static_cast<int>(rate * 0.1f * (count + 1.5f));
            const std::vector<float> x = burst(1000.0f, rate, length, 0, 240, 0.5f);
            const std::vector<float> y = renderModuleMono(*module, x, 256);
            // 100 ms at 48 kHz is 4800 samples, so term k peaks at k * 4800 within 48 samples (1
            // ms).
            EXPECT_NEAR(correlationPeakLag(y, x, length - 1), k * 4800, 48);
        }
    }
}

// With feedback the pattern repeats every T delays, each pass g times the one before.
TEST(Delay, FeedbackRepeatsThePatternEveryCascade) {
    constexpr float rate = 48000.0f;
    TimeEffect<delay> effect(rate);
    effect.editBlock<DelayPresetData>([](DelayPresetData& d) { onlyTerm(d, 1, 100.0f, 5.0f); });
    const int burstLength = 2400;
    const std::vector<float> x = burst(200.0f, rate, 4 * 48000, 0, burstLength, 0.5f);
    const std::vector<float> y = effect.renderMono(x, 256);
    // One cascade is four delays of 4800 samples, 19200 samples, after which the pattern repeats.
    const int cascade = 4 * 4800;
    const double first = windowEnergy(y, 4800, burstLength);
    const double second = windowEnergy(y, 4800 + cascade, burstLength);
    const double third = windowEnergy(y, 4800 + 2 * cascade, burstLength);
    // An energy ratio in dB equals 20 log10 of the amplitude ratio, so each pass must be about 6
    // dB down, an amplitude of 0.5, within 0.5 dB.
    EXPECT_NEAR(10.0 * std::log10(second / first), 20.0 * std::log10(0.5), 0.5);
    EXPECT_NEAR(10.0 * std::log10(third / second), 20.0 * std::log10(0.5), 0.5);
    // A window halfway between two passes, 9600 samples after the first echo, must hold
    // practically nothing.
    EXPECT_LT(windowEnergy(y, 4800 + cascade / 2, burstLength), 1e-6 * first) << "nothing between the passes";
}

TEST(Delay, TermFiltersAreLiveForTheEditor) {
    TimeEffect<delay> effect;
    for (int i = 0; i < 4; ++i) {
        for (int base : {static_cast<int>(offsetof(DelayPresetData, directLowPass)),
                         static_cast<int>(offsetof(DelayPresetData, directHighPass))}) {
            // Each term's filter records lie one GenfilterSettings apart, so term i's record sits
            // at base + i * sizeof(GenfilterSettings).
            const int offset = base + i * static_cast<int>(sizeof(GenfilterSettings));
            const LiveObjects live = effect->liveObjects(offset);
            ASSERT_NE(live.filters, nullptr) << offset;
            EXPECT_EQ(live.filterCount, 1);
            const qwxGenfilter& expected = base == static_cast<int>(offsetof(DelayPresetData, directLowPass))
                                               ? effect->lowPass(i)
                                               : effect->highPass(i);
            EXPECT_EQ(live.filters, &expected) << offset;
        }
    }
    // A field that is not a filter record maps to no live objects.
    EXPECT_TRUE(effect->liveObjects(offsetof(DelayPresetData, feedback)).empty());

    // A record edit, an unprepare and a prepare change the output.
    const std::vector<float> x = noise(4, 8192, 0.5f);
    TimeEffect<delay> reference;
    const std::vector<float> before = reference.renderMono(x);
    // The direct low pass record is lowered to 500 Hz; the unprepare and prepare below are what
    // make the edit audible.
    GenfilterSettings* record = effect->record<GenfilterSettings>(offsetof(DelayPresetData, directLowPass));
    ASSERT_NE(record, nullptr);
    record->frequency = 500.0f;
    effect->unprepare();
    effect->prepare();
    EXPECT_NE(effect.renderMono(x), before);
}

// Tap tempo on a fake engine clock.
TEST(Delay, TapTempo) {
    struct Row {
        const char* what;
        std::vector<std::int64_t> pressTimes;  // clock at each press
        float expectedMs;
    };
    // From the default 300 ms, a press interval under 1000 ms is averaged with the current time:
    // 500 gives (300 + 500) / 2 = 400 and 999 gives 649.5; presses 0, 500, 900 give 400, then (400
    // + 400) / 2 = 400.
    const Row rows[] = {
        {"presses 500 ms apart at 300 ms give 400 ms", {1000, 1500}, 400.0f},
        {"presses 1000 ms apart only record", {1000, 2000}, 300.0f},
        {"presses further apart only record", {1000, 5000}, 300.0f},
        {"the first press after preparation only records, clock at 0", {0}, 300.0f},
        {"a second press at 999 ms counts", {0, 999}, 649.5f},
        {"a clock running backwards changes nothing", {5000, 4800}, 300.0f},
        {"three presses: each pair counts", {0, 500, 900}, 400.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeEngineClock clock;
        TimeEffect<delay> effect;
        for (std::int64_t t : row.pressTimes) {
            clock.set(t);
            EXPECT_TRUE(effect->setSwitchParameter(197, true));
        }
        float ms = 0.0f;
        ASSERT_TRUE(effect->getParameter(190, &ms));
        EXPECT_FLOAT_EQ(ms, row.expectedMs);
        bool on = false;
        ASSERT_TRUE(effect->getSwitchParameter(197, &on));
        // The tap switch reads back as on after every press.
        EXPECT_TRUE(on) << "197 reads on";
    }
}

TEST(Delay, TapTempoMovesTheEchoInTheAudio) {
    FakeEngineClock clock;
    TimeEffect<delay> effect;
    effect.editBlock<DelayPresetData>([](DelayPresetData& d) { onlyTerm(d, 1, 300.0f, 0.0f); });
    // Presses 500 ms apart move 300 ms to 400 ms, which at 44.1 kHz is 17640 samples, checked
    // within 44 samples (about 1 ms).
    clock.set(10000);
    effect->setSwitchParameter(197, true);
    clock.set(10500);
    effect->setSwitchParameter(197, true);
    const std::vector<float> x = burst(1000.0f, 44100.0f, 30000, 0, 220, 0.5f);
    const std::vector<float> y = effect.renderMono(x);
    EXPECT_NEAR(correlationPeakLag(y, x, 29000), 17640, 44);
}

// A delay with a registered panel in a product engine (which has the parameter table the MIDI map reads), whose bridge
// records.
class RecordingBridgeEngine {
public:
    // The panel creator is registered only around getGUI, so this fixture's panel is built for
    // this module and the registration does not outlast the constructor.
    RecordingBridgeEngine() {
        engine->setSampleRate(44100.0f);
        module = new delay(engine.get());
        engine->placeModule(module, 0);
        PanelFactory::instance().registerCreator("delay", [this](qwxModuleCore*, MainPanel*, PanelPosition) {
            panel = new ModulePanel;
            return panel;
        });
        module->getGUI(nullptr, {});
        PanelFactory::instance().unregisterCreator("delay");
    }
    ~RecordingBridgeEngine() {
        // The module's panel is cleared before the panel itself is deleted.
        module->clearPanel();
        delete panel;
    }
    // The cast holds because the factory member below makes every bridge of this engine a
    // RecordingGuiBridge.
    RecordingGuiBridge& bridge() { return static_cast<RecordingGuiBridge&>(engine->getGuiBridge()); }

    // Members are built in declaration order, so the bridge factory is in place before the engine
    // is made.
    ScopedGuiBridgeFactory factory{[] { return std::make_unique<RecordingGuiBridge>(); }};
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    delay* module = nullptr;
    ModulePanel* panel = nullptr;
};

// The panel refresh: synchronous on the GUI thread, posted from any other.
TEST(Delay, TapTempoRefreshesThePanelByThread) {
    for (bool guiThread : {true, false}) {
        SCOPED_TRACE(guiThread ? "GUI thread" : "host thread");
        FakeEngineClock clock;
        RecordingBridgeEngine fixture;
        ASSERT_NE(fixture.panel, nullptr);
        fixture.bridge().guiThread = guiThread;
        fixture.bridge().clear();
        // Presses 300 ms apart average with 300 ms to 300 ms, so the time stays the same while the
        // refresh still happens.
        clock.set(100);
        fixture.module->setSwitchParameter(197, true);
        clock.set(400);
        fixture.module->setSwitchParameter(197, true);
        EXPECT_EQ(fixture.bridge().count(GuiCallKind::reflect), guiThread ? 1u : 0u);
        EXPECT_EQ(fixture.bridge().count(GuiCallKind::postReflect), guiThread ? 0u : 1u);
        ASSERT_EQ(fixture.bridge().callCount() > 0, true);
        float ms = 0.0f;
        fixture.module->getParameter(190, &ms);
        EXPECT_FLOAT_EQ(ms, 300.0f);
    }
}

// A controller mapped to switch 197, delivered on a host thread that is not the GUI thread, allocates nothing.
TEST(Delay, MidiMappedTapAllocatesNothing) {
    FakeEngineClock clock;
    RecordingBridgeEngine fixture;
    fixture.bridge().guiThread = false;
    // Controller 20 on status 0xB0 is mapped to the tap switch 197.
    fixture.engine->setMidiMapping(0, 197, 0xB0, 20);
    std::size_t violations = 0;
    std::thread host([&] {
        // Presses 400 ms apart give (300 + 400) / 2 = 350 ms.
        for (std::int64_t t : {1000, 1400}) {
            clock.set(t);
            // A guard per message counts allocations made while the engine handles that message.
            AllocationGuard guard;
            fixture.engine->processMidiMessage(0xB0, 20, 127);
            violations += guard.violations();
        }
    });
    host.join();
    EXPECT_EQ(violations, 0u);
    float ms = 0.0f;
    fixture.module->getParameter(190, &ms);
    EXPECT_FLOAT_EQ(ms, 350.0f);
    // Off the GUI thread no synchronous refresh may be made.
    EXPECT_EQ(fixture.bridge().count(GuiCallKind::reflect), 0u);
}

// Switching to stereo starts channel 1's stages cleared but its lines from what they last held.
TEST(Delay, StereoStartsChannelOneFromItsLines) {
    TimeEffect<delay> effect;
    effect->setSwitchParameter(196, true);
    effect.renderStereo({noise(1, 4096, 0.5f), noise(2, 4096, 0.5f)});
    effect->setSwitchParameter(196, false);
    effect.renderMono(noise(3, 4096, 0.5f));
    // Channel 1's line keeps what stereo wrote, while the mono render leaves it untouched.
    const std::vector<float> held = effect->line(0, 1).contents();
    effect->setSwitchParameter(196, true);
    // A single frame of silence makes stereo processing run again after the switch.
    effect.renderStereo({std::vector<float>(1, 0.0f), std::vector<float>(1, 0.0f)}, 1);
    EXPECT_EQ(effect->stage(0).channelCount(), 2);
    const qwxDelayline& line = effect->line(0, 1);
    int differences = 0;
    for (std::size_t i = 0; i < held.size(); ++i) {
        differences += held[i] != line.contents()[i];
    }
    // At most the one sample just written may differ from what the line held before the switch.
    EXPECT_LE(differences, 1) << "only the one sample written";
}

}  // namespace
}  // namespace tmn::test
