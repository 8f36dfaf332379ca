#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "modules/hosting/vsthost.h"
#include "tests/support/hosted_fixture_access.h"
#include "tests/support/temp_installation.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

constexpr std::int32_t kVsthostThreadsFixtureId = 0x466b7831;

// The stored block that loads the test plug-in by its id through the installation's list.
std::vector<std::uint8_t> threadsFixtureBlock() {
    VsthostPresetData data{};
    data.uniqueId = kVsthostThreadsFixtureId;
    std::memcpy(data.name, "Fixture", 7);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&data);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof data);
}

// A MIDI thread delivers notes through the engine's MIDI entry while the audio thread runs the hosted plug-in, which
// takes the queued messages at the start of each block.
TEST(VsthostThreads, MidiFromItsOwnThreadReachesThePlugInWhileTheAudioRuns) {
    TempInstallation installation;
    installation.useAsProcessFolders();
    {
        std::ofstream list(installation.file("vst_plugins.ini"), std::ios::binary);
        list << "0_id = " << kVsthostThreadsFixtureId << "\r\n0_name = Fixture\r\n0_path = " << kHostedFixturePath
             << "\r\n";
    }
    HostedFixtureSettings settings({{"TMN_HOSTED_MIDI", "1"}});
    HostedFixtureLog log;
    TestEngine engine;
    engine.setChannels(2);
    auto* module = new vsthost(&engine);
    const std::vector<std::uint8_t> block = threadsFixtureBlock();
    module->OnSetPreset(block.data(), static_cast<int>(block.size()));
    engine.insertModule(module);
    ASSERT_TRUE(module->host().isLoaded());
    ASSERT_TRUE(module->host().acceptsMidi());
    engine.prepareProcessing();
    log.clear();

    // The audio thread rests between blocks as a device callback does, so the MIDI thread gets the lock; each note
    // pair waits until a whole block has run after it, so the queue never overflows and every message must arrive.
    constexpr int kNotes = 500;
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        std::vector<float> samples(2 * 64);
        while (!stop.load()) {
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = 0.5f * static_cast<float>(static_cast<long>(i) % 32 - 16) / 16.0f;
            engine.processInterleaved(samples.data(), 64, 2);
            blocks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    std::thread midi([&] {
        for (int note = 0; note < kNotes; ++note) {
            engine.processMidiMessage(0x90, 36 + note % 48, 100);
            engine.processMidiMessage(0x80, 36 + note % 48, 0);
            const long seen = blocks.load();
            while (blocks.load() < seen + 2) std::this_thread::yield();
        }
    });
    midi.join();
    stop.store(true);
    audio.join();
    EXPECT_EQ(module->host().droppedMidiMessages(), 0u);
    EXPECT_EQ(log.count("event "), 2 * kNotes);
}

}  // namespace
}  // namespace tmn::test
