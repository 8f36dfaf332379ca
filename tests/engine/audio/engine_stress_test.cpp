/*
 * A stress test in which a stereo audio thread plays without a pause while the main thread makes
 * 400 random changes to the chain, the levels and the sample rate, and a third thread keeps
 * reading the meters without taking the lock. A fixed seed makes the sequence of changes
 * repeatable. The test expects that no block was skipped and that at least one block was played.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "modules/splitters/utl_splitter_a.h"
#include "modules/splitters/utl_splitter_b.h"
#include "modules/splitters/utl_splitter_merge.h"
#include "tests/support/stereo_audio_thread.h"
#include "tests/support/test_engine.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

// One random change of the engine from the GUI side.
void changeSomething(TestEngine& engine, std::mt19937& random) {
    const int count = engine.moduleCount();
    switch (random() % 9) {
    case 0:
        // The position is drawn from 0 to count, so a module can also be appended at the end, and
        // count + 1 keeps the modulus nonzero on an empty chain.
        engine.insertModule(new StereoPassThrough(&engine), static_cast<int>(random() % (count + 1)));
        break;
    case 1:
        engine.insertModule(new GainModule(&engine, 0.5f), static_cast<int>(random() % (count + 1)));
        break;
    case 2:
        engine.insertModule(new MonoPassThrough(&engine));
        break;
    case 3:
        // Guarded so that an empty chain never takes a modulus by zero.
        if (count > 0) engine.removeModule(static_cast<int>(random() % count));
        break;
    case 4:
        if (count > 0) {
            qwxModuleCore* module = engine.moduleAt(static_cast<int>(random() % count));
            // The module is unprepared before its switch and factor change and prepared again
            // afterwards.
            module->unprepare();
            module->setSwitchParameter(114, random() % 2 == 0);
            float gain = 0.0f;
            module->getParameter(GainModule::kFactorId, &gain);
            // The new factor is one of 0.25, 0.5 and so on up to 2.0.
            module->setParameter(GainModule::kFactorId, 0.25f + static_cast<float>(random() % 8) * 0.25f);
            module->prepare();
        }
        break;
    case 5:
        // The level is a whole number from -6 to 6.
        engine.setLevel(static_cast<float>(random() % 13) - 6.0f, random() % 2 == 0, true);
        break;
    case 6:
        engine.setSampleRate(random() % 2 ? 44100.0f : 48000.0f);
        break;
    case 7:
        engine.setInputAutoLevel(random() % 2 == 0);
        engine.setOutputAutoLevel(random() % 2 == 0);
        break;
    case 8:
        // Appends a splitter group with no modules between its markers.
        engine.insertModule(new utl_splitter_a(&engine));
        engine.insertModule(new utl_splitter_b(&engine));
        engine.insertModule(new utl_splitter_merge(&engine));
        break;
    }
}

TEST(EngineStress, AudioThreadRunsWhileTheChainAndLevelsChange) {
    TestEngine engine;
    engine.setChannels(2);
    engine.setStandAlone(true);
    engine.prepareProcessing();

    StereoAudioThread audio(engine);
    std::atomic<bool> stop{false};
    std::thread meters([&] {
        // The chain header's meter timer: reads without the lock.
        volatile float shown = 0.0f;
        while (!stop.load()) {
            shown = qwxGenericNative::meterDecibels(engine.getInputMeter()) + engine.getInputMeterAfterGain() +
                    engine.getOutputFollower() + engine.getLimiterHold();
            std::this_thread::yield();
        }
        (void)shown;
    });

    std::mt19937 random(1234);
    for (int change = 0; change < 400; ++change) {
        changeSomething(engine, random);
        // Once the chain grows past 24 modules it is cut back to 4 from the front, which keeps its
        // length bounded while changes continue.
        if (engine.moduleCount() > 24)
            while (engine.moduleCount() > 4) engine.removeModule(0);
    }
    audio.stopAfter(50);
    stop.store(true);
    meters.join();

    // Skip count 0 means that no audio block was dropped during all 400 changes.
    EXPECT_EQ(engine.getSkipCount(), 0);
    EXPECT_GT(audio.blocks(), 0);
}

}  // namespace
}  // namespace tmn::test
