#include <gtest/gtest.h>

#include <cstdint>

#include "modules/effects/fx_noisegate.h"
#include "tests/support/render_measure.h"
#include "tests/support/stereo_audio_thread.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// The panel reads the band levels and the audition counter without the lock while the audio thread writes them, and
// a set of the custom frequency restarts the audition under the lock.
TEST(FxNoisegateThreads, PanelReadsRaceFreeWhileTheAudioThreadGates) {
    TestEngine engine;
    engine.setChannels(2);
    auto* gate = new fx_noisegate(&engine);
    engine.insertModule(gate);
    prepareAt(engine, *gate, 44100.0f);
    engine.prepareProcessing();

    StereoAudioThread audio(engine);
    bool levelsInRange = true;
    bool counterInRange = true;
    for (int read = 0; read < 20000; ++read) {
        for (int band = 0; band < fx_noisegate::kBands; ++band) {
            for (int channel = 0; channel < 2; ++channel) {
                const float level = gate->bandLevel(band, channel);
                levelsInRange = levelsInRange && level >= 0.0f && level <= 1.0f;
            }
        }
        const std::int32_t left = gate->holdCounter();
        counterInRange = counterInRange && left >= -1 && left <= 88200;
        if (read % 5000 == 0) {
            gate->setParameter(fx_noisegate::kCustomFrequencyId, 1000.0f + static_cast<float>(read) * 0.1f);
        }
    }
    audio.stopAfter(100);
    EXPECT_TRUE(levelsInRange);
    EXPECT_TRUE(counterInRange);
}

}  // namespace
}  // namespace tmn::test
