#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "live/core/audio_fingerprint.h"
#include "live/core/jack_client_system.h"
#include "live/core/live_audio.h"
#include "live/core/port_audio_system.h"
#include "live/core/preferences.h"
#include "tests/live/core/jack_session.h"
#include "tests/live/core/live_audio_fixture.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/temp_installation.h"
#include "tools/datagen/factory_data.h"

// The live host's stream on a private JACK server (dummy backend, 256 frames a period, real-time scheduling where
// the machine grants it), ten seconds of amp_01 -> speaker_01 on a metronome's signal: the host is never what makes
// the server late. Its callbacks spend far less processor time in the engine than one period of the server, and no
// block waits out the engine lock. The server's own reports of late clients also count a loaded machine's scheduling
// (an idle client is reported late too), so the processor time is held against the period. A virtual machine whose
// hypervisor reports no stolen time counts a stretch it takes the processor away as processor time of the thread
// that ran: one callback in ten seconds may show such a stall (100 ms showed once in ten runs on the shared build
// machine).
namespace tmn::test {
namespace {

using namespace std::chrono_literals;

constexpr int kJackRate = 44100;
constexpr int kJackPeriod = 256;
constexpr auto kPlayTime = 10s;

int registryRow(const qwxGenericNative& engine, const char* name) {
    const auto& registry = engine.getModuleRegistry();
    for (std::size_t row = 0; row < registry.size(); ++row)
        if (registry[row].name == name) return static_cast<int>(row);
    return -1;
}

TEST(LiveAudioJack, TheHostNeverTakesLongerThanThePeriod) {
    if (!jackToolsInstalled("jack_metro jack_connect jack_wait"))
        GTEST_SKIP() << "JACK's server and example clients are not installed";
    const PrivateJackServer server("tmn_core_" + std::to_string(::getpid()), kJackRate, kJackPeriod);
    ASSERT_TRUE(server.ready());

    TempInstallation installation;
    installation.useAsProcessFolders();
    ASSERT_TRUE(datagen::writeFactoryData(installation.path()));
    const std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    engine->setStandAlone(true);
    for (const char* name : {"amp_01", "speaker_01"}) {
        const int row = registryRow(*engine, name);
        ASSERT_GE(row, 0) << name;
        engine->insertModuleLast(row);
    }

    PortAudioSystem system;
    qwxPref preferences;
    preferences.setPath(installation.file("preferences.dat"));
    ASSERT_EQ(system.initialize(), paNoError);
    preferences.setString("audio configuration md5", fingerprintOf(audioConfigurationText(system)));
    system.terminate();
    preferences.setInt("audio tech", paJACK);
    ScriptedAudioDevicesDialog dialog;
    RecordingSplashSink splash;
    JackClientSystem jack;
    LiveAudio audio(system, jack, engine.get(), preferences, dialog, splash);
    ASSERT_TRUE(audio.prepare());
    ASSERT_TRUE(dialog.shown.empty()) << "the device set changed between two looks";
    ASSERT_TRUE(audio.start());

    const Child metronome({"jack_metro", "-n", "tmn_core_metro", "-b", "120"});
    ASSERT_TRUE(metronome.started());
    for (const char* input : {"TormalinII_Live:in_0", "TormalinII_Live:in_1"})
        ASSERT_TRUE(retryCommand(std::string("jack_connect tmn_core_metro:120_bpm ") + input, 30s)) << input;
    std::this_thread::sleep_for(kPlayTime);
    ASSERT_TRUE(audio.stop());
    audio.unprepare();

    const auto period = std::chrono::nanoseconds(1'000'000'000LL * kJackPeriod / kJackRate);
    const AudioCallbackMeter& meter = audio.callbackMeter();
    std::printf(
        "live audio on JACK: %u callbacks in %lld s, %u of them took 4 ms or more of processor time (a period "
        "is %.3f ms), the longest %.3f ms; %ld blocks waited out the engine lock\n",
        audio.callbackGate().beats(), static_cast<long long>(kPlayTime.count()), meter.callbacksFrom(4ms),
        std::chrono::duration<double, std::milli>(period).count(),
        std::chrono::duration<double, std::milli>(meter.longest()).count(), engine->getLockSkipCount());
    // A callback of 1024 frames comes every fourth period of 256.
    EXPECT_GT(audio.callbackGate().beats(), kPlayTime.count() * kJackRate / audio.framesPerBuffer() / 2);
    EXPECT_GT(meter.longest(), 0ns) << "the chain never ran";
    EXPECT_LE(meter.callbacksFrom(4ms), 1u) << "callbacks near or beyond the period of " << period.count() << " ns";
    EXPECT_EQ(engine->getLockSkipCount(), 0);
}

}  // namespace
}  // namespace tmn::test
