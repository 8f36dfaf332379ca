#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/stereo_audio_thread.h"
#include "tests/support/test_engine.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

// A panel reads the enabled flag and the channel mode without the lock while the GUI thread switches them under it
// and the audio thread runs the chain.
TEST(ModuleFlagThreadsTest, EnabledAndChannelModeAreReadWithoutTheLockSafely) {
    TestEngine engine;
    auto* module = new GainModule(&engine, 0.5f);
    engine.insertModule(module);
    StereoAudioThread audio(engine);
    std::atomic<bool> stop{false};
    std::thread panelReader([&] {
        long seen = 0;
        while (!stop.load()) seen += (module->isEnabled() ? 1 : 0) + module->getChannelMode();
        EXPECT_GE(seen, 0);
    });
    for (int k = 0; k < 2000; ++k) {
        module->setSwitchParameter(114, k % 2 == 0);
        module->setChannelMode(k % 2 == 0 ? 1 : 2);
    }
    module->setSwitchParameter(114, true);
    stop = true;
    panelReader.join();
    audio.stopAfter(4);
    EXPECT_TRUE(module->isEnabled());
}

}  // namespace
}  // namespace tmn::test
