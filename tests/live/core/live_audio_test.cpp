/*
 * Drives LiveAudio through the fixture's FakeAudioSystem, which records each PortAudio call and
 * opened stream and returns injected errors, with a scripted dialog, a recording splash and a
 * message presenter. The tests cover when prepare() forces the devices dialog from the stored
 * fingerprint, indices and names. They check what start() passes to Pa_OpenStream for JACK, ASIO,
 * MME and host API type 0, and how the dialog stops and reopens the stream. They also cover the
 * preferences file's records and how failures reach the message presenter and the log. Each test
 * calls prepare() before start() or stop().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "live/core/audio_device_values.h"
#include "tests/live/core/live_audio_fixture.h"

namespace tmn::test {

namespace {

using LiveAudioStartUp = LiveAudioFixture;
using LiveAudioStream = LiveAudioFixture;
using LiveAudioFailures = LiveAudioFixture;

// The note handed to a forced dialog when the stored choice no longer matches; it is compared
// character for character, trailing newline and space included.
constexpr const char* kLiveAudioChangedNote =
    "Please select a device for audio input and output.\nThe number of available devices has changed.\n ";

// Returns the file's bytes; a missing file gives an empty vector, since the failed stream yields
// no characters.
std::vector<uint8_t> liveAudioFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// In these cases the fake lists devices 0 "HDA Intel: ALC (hw:0,0)", 1 "default" and 2 "system". A
// stored index needs a matching stored name, and -1 (the default device) needs none. A packed
// value keeps the device in its low half: 0x00030001 is device 1, while 0x00010007 is device 7,
// past the three devices.
TEST_F(LiveAudioStartUp, FingerprintAndStoredDevicesDecideTheForcedDialog) {
    enum class Stored { None, Current, Other };
    struct StartUpCase {
        const char* name;
        Stored fingerprint;
        int deviceIn;
        int deviceOut;
        const char* deviceInName;
        const char* deviceOutName;
        bool withoutDevices;
        bool dialog;
        const char* note;
    };
    const StartUpCase cases[] = {
        {"first run", Stored::None, 1, 1, "default", "default", false, true, ""},
        {"device set changed", Stored::Other, 1, 1, "default", "default", false, true, kLiveAudioChangedNote},
        {"stored index equals the count", Stored::Current, 3, -1, "system", "", false, true, kLiveAudioChangedNote},
        {"stored output beyond the count", Stored::Current, -1, 0x00010007, "", "default", false, true,
         kLiveAudioChangedNote},
        {"known devices", Stored::Current, 2, 0x00030001, "system", "default", false, false, ""},
        {"stored input names another device", Stored::Current, 2, -1, "metronome", "", false, true,
         kLiveAudioChangedNote},
        {"stored output names another device", Stored::Current, -1, 1, "", "HDA Intel: ALC (hw:0,0)", false, true,
         kLiveAudioChangedNote},
        {"stored index without its name", Stored::Current, 2, 2, "", "", false, true, kLiveAudioChangedNote},
        {"defaults", Stored::Current, -1, -1, "", "", false, false, ""},
        {"defaults without any device", Stored::Current, -1, -1, "", "", true, false, ""},
    };
    // Each case runs on a fresh fake, so call counts and device lists start clean, and on its own
    // preferences and dialog.
    for (const StartUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAudioSystem fresh;
        fake = fresh;
        addAlsaAndJack();
        if (c.withoutDevices) fake.devices.clear();
        qwxPref store;
        // "x" stands for a fingerprint that differs from the current one.
        if (c.fingerprint != Stored::None)
            store.setString("audio configuration md5", c.fingerprint == Stored::Current ? currentFingerprint() : "x");
        store.setInt("audio device in", c.deviceIn);
        store.setInt("audio device out", c.deviceOut);
        store.setString("audio device in name", c.deviceInName);
        store.setString("audio device out name", c.deviceOutName);
        ScriptedAudioDevicesDialog scripted;
        RecordingSplashSink noSplash;
        LiveAudio live(fake, jack, &engine, store, scripted, noSplash);

        EXPECT_TRUE(live.prepare());
        // Only the first prepare() may show the dialog; the second one checks that it is not shown
        // again.
        ASSERT_EQ(scripted.shown.size(), c.dialog ? 1u : 0u);
        if (c.dialog) {
            // A forced dialog starts from both defaults (-1) whatever was stored, and it writes
            // the current fingerprint. The note is cleared from the choice afterwards so it is not
            // shown again.
            EXPECT_EQ(scripted.shown[0].deviceNote, c.note);
            EXPECT_EQ(scripted.shown[0].deviceIn, -1);
            EXPECT_EQ(scripted.shown[0].deviceOut, -1);
            EXPECT_EQ(store.getString("audio configuration md5", ""), currentFingerprint());
            EXPECT_EQ(live.choice().deviceNote, "");
        }
        // A second prepare() does nothing new: Pa_Initialize is called once in all.
        EXPECT_TRUE(live.prepare());
        EXPECT_EQ(fake.callCount("Pa_Initialize"), 1);
        live.unprepare();
    }
}

// A file of an earlier version: its fingerprint counted every JACK client, and it has no device names. The dialog
// opens once; the next start, with other JACK clients running, opens none.
TEST_F(LiveAudioStartUp, AnEarlierVersionsFileOpensTheDialogOnce) {
    addAlsaAndJack();
    // A second JACK device, a client, which the old fingerprint counted and the current one does
    // not.
    fake.devices.push_back({.name = "metro", .hostApi = 1});
    {
        qwxPref earlier(preferencesPath);
        // The earlier fingerprint hashes every device name, metro included, so it never matches
        // the current text, which keeps only "system" among JACK's devices.
        earlier.setString("audio configuration md5",
                          fingerprintOf(fake.versionString + "HDA Intel: ALC (hw:0,0)defaultsystemmetro"));
        earlier.setInt("audio tech", paJACK);
        earlier.setInt("audio device in", 2);
        earlier.setInt("audio device out", 2);
    }
    ASSERT_TRUE(preferences.load());
    // The dialog keeps device 2, "system", for both directions, so prepare() stores that name.
    dialog.pick = [](AudioDeviceChoice& choice) { choice.deviceIn = choice.deviceOut = 2; };
    ASSERT_TRUE(audio().prepare());
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].deviceNote, kLiveAudioChangedNote);
    audio().unprepare();
    // Saving writes the device names that the next LiveAudio reads back.
    ASSERT_TRUE(preferences.save());

    // Renaming the client changes nothing the new fingerprint counts, so the stored index 2 and
    // its name still match and no dialog opens.
    fake.devices.back().name = "recorder";
    qwxPref next(preferencesPath);
    EXPECT_EQ(next.getString("audio device in name", ""), "system");
    ScriptedAudioDevicesDialog nextDialog;
    LiveAudio live(fake, jack, &engine, next, nextDialog, splash);
    ASSERT_TRUE(live.prepare());
    EXPECT_TRUE(nextDialog.shown.empty());
    EXPECT_EQ(live.choice().deviceIn, 2);
    live.unprepare();
}

TEST_F(LiveAudioStartUp, PreparationLogsTheDevicesAndFillsTheSplash) {
    addAlsaAndJack();
    // With device 1 unable to record, the splash still reports three devices.
    fake.devices[1].hasRecord = false;
    storeKnownConfiguration(8);
    splash.open = true;
    ASSERT_TRUE(audio().prepare());
    EXPECT_EQ(fake.jackClientName, "TormalinII_Live");
    // The JACK client name is set first, before Pa_Initialize.
    EXPECT_EQ(fake.calls.at(0), "PaJack_SetClientName");
    EXPECT_EQ(fake.calls.at(1), "Pa_Initialize");
    EXPECT_EQ(splash.lines, (std::vector<std::string>{"Finding audio devices...", "3 input and output devices found"}));
    EXPECT_EQ(splash.pauses, (std::vector<int>{15, 15, 100}));
    EXPECT_TRUE(log.containsText(fake.versionString + " (Build 1246720)"));
    EXPECT_TRUE(log.containsText("PA Api's: 2"));
    EXPECT_TRUE(log.containsText("Device counts: 3"));
    EXPECT_TRUE(log.containsText("system, input channels 2, output channels 2"));
    EXPECT_TRUE(
        log.containsText("MD5 of current config: " + currentFingerprint() + ", stored: " + currentFingerprint()));
    EXPECT_TRUE(dialog.shown.empty());
}

// Type 12 is paJACK, and device 2 is its "system" device. Both directions open on it with two
// float32 channels, no latency hint and no host-specific record. The buffer is 1024 frames, and
// the stored rate is given to PortAudio and the engine alike.
TEST_F(LiveAudioStream, FullDuplexStreamOnTheChosenHostApi) {
    addAlsaAndJack();
    storeKnownConfiguration(12);
    preferences.setInt("audio samplerate", 48000);
    ASSERT_TRUE(audio().prepare());
    ASSERT_TRUE(audio().start());
    ASSERT_EQ(fake.opens.size(), 1u);
    const auto& open = fake.opens[0];
    EXPECT_EQ(open.input.device, 2);
    EXPECT_EQ(open.output.device, 2);
    EXPECT_EQ(open.input.channelCount, 2);
    EXPECT_EQ(open.output.sampleFormat, paFloat32);
    EXPECT_EQ(open.input.suggestedLatency, 0.0);
    EXPECT_EQ(open.input.hostApiSpecificStreamInfo, nullptr);
    EXPECT_EQ(open.sampleRate, 48000.0);
    EXPECT_EQ(open.framesPerBuffer, 1024u);
    EXPECT_EQ(open.flags, paNoFlag);
    EXPECT_EQ(engine.getSampleRate(), 48000.0f);
    EXPECT_TRUE(log.containsText("Starting stream with devices 2, 2, JACK"));
    EXPECT_TRUE(log.containsText("Api type: 12, JACK, JACK Audio Connection Kit"));
    // A stream that starts writes the preferences file, which a failed start does not (see
    // StartFailureClosesTheStream).
    EXPECT_TRUE(preferencesFileExists());

    // start() on an open stream succeeds without opening another, and stop() on a closed one
    // returns false.
    EXPECT_TRUE(audio().start());
    EXPECT_EQ(fake.opens.size(), 1u);
    EXPECT_TRUE(audio().stop());
    EXPECT_FALSE(audio().stop());
    EXPECT_TRUE(audio().unprepare());
    EXPECT_EQ(fake.callCount("Pa_Terminate"), 1);
}

// An ASIO choice sits in the high half of the packed device value. As the rows show, choices 1 and
// 5 pick one channel twice ({0,0}, {3,3}), and choices 3, 6 and 0xFFFF pick two ({0,1}, {2,3},
// {0,1}). With an output choice set, the channel count follows the output: 3/4 gives 1 channel,
// 1/3 gives 2.
TEST_F(LiveAudioStream, AsioChannelChoicesSetSelectorsAndChannels) {
    struct AsioChoiceCase {
        int inChoice;
        int outChoice;
        int channels;
        std::vector<int> inSelectors;
        std::vector<int> outSelectors;
    };
    const AsioChoiceCase cases[] = {
        {0, 0, 2, {}, {}},     {1, 0, 1, {0, 0}, {}},     {3, 0, 2, {0, 1}, {}},     {5, 0, 1, {3, 3}, {}},
        {6, 0, 2, {2, 3}, {}}, {3, 4, 1, {0, 1}, {2, 2}}, {1, 3, 2, {0, 0}, {0, 1}}, {0xFFFF, 0, 2, {0, 1}, {}},
    };
    for (const AsioChoiceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inChoice << "/" << c.outChoice);
        FakeAudioSystem asio;
        asio.hostApis = {{paASIO, "ASIO", 0, 1}};
        asio.devices = {{.name = "ASIO Card In", .asioPreferred = 256}, {.name = "ASIO Card Out"}};
        qwxPref store;
        store.setInt("audio tech", 3);
        // Choice 0 stores -1, so that direction opens on the host API's default (input 0, output
        // 1) without selectors.
        store.setInt("audio device in", c.inChoice ? makeDeviceValue(0, c.inChoice) : -1);
        store.setInt("audio device out", c.outChoice ? makeDeviceValue(1, c.outChoice) : -1);
        store.setString("audio device in name", c.inChoice ? "ASIO Card In" : "");
        store.setString("audio device out name", c.outChoice ? "ASIO Card Out" : "");
        store.setString("audio configuration md5", fingerprintOf(asio.versionString + "ASIO Card InASIO Card Out"));
        LiveAudio live(asio, jack, &engine, store, dialog, splash);
        ASSERT_TRUE(live.prepare());
        ASSERT_TRUE(live.start());
        const auto& open = asio.opens.at(0);
        EXPECT_EQ(live.channels(), c.channels);
        EXPECT_EQ(open.input.channelCount, c.channels);
        EXPECT_EQ(open.input.device, 0);
        EXPECT_EQ(open.output.device, 1);
        // 256 frames come from the input device's asioPreferred size.
        EXPECT_EQ(open.framesPerBuffer, 256u);
        EXPECT_EQ(open.inputSelectors, c.inSelectors);
        EXPECT_EQ(open.outputSelectors, c.outSelectors);
        if (!c.inSelectors.empty()) {
            // The ASIO record is set only when there are selectors; flags 1 is the
            // channel-selector flag.
            EXPECT_EQ(open.inputRecordSize, sizeof(PaAsioStreamInfo));
            EXPECT_EQ(open.inputAsio.hostApiType, paASIO);
            EXPECT_EQ(open.inputAsio.version, 1u);
            EXPECT_EQ(open.inputAsio.flags, 1u);
        }
        live.unprepare();
    }
}

// Neither device sets asioPreferred, and the stream falls back to the 1024-frame chunk with no
// ASIO record.
TEST_F(LiveAudioStream, AsioFallsBackToTheChunkWhenTheLatencyQueryFails) {
    fake.hostApis = {{paASIO, "ASIO", 0, 0}};
    fake.devices = {{.name = "ASIO Card"}};
    storeKnownConfiguration(3);
    ASSERT_TRUE(audio().prepare());
    ASSERT_TRUE(audio().start());
    EXPECT_EQ(fake.opens.at(0).framesPerBuffer, 1024u);
    EXPECT_EQ(fake.opens.at(0).input.hostApiSpecificStreamInfo, nullptr);
}

// MME opens three chunks at once, 3 x 1024 = 3072 frames. A single PaWinMmeStreamInfo serves both
// directions and holds 1024 frames and three buffers.
TEST_F(LiveAudioStream, MmeOpensThreeChunksWithOneSharedRecord) {
    fake.hostApis = {{paMME, "MME", 0, 0}};
    fake.devices = {{.name = "Speakers"}};
    storeKnownConfiguration(2);
    ASSERT_TRUE(audio().prepare());
    ASSERT_TRUE(audio().start());
    const auto& open = fake.opens.at(0);
    EXPECT_EQ(open.framesPerBuffer, 3072u);
    EXPECT_EQ(open.inputRecordSize, sizeof(PaWinMmeStreamInfo));
    EXPECT_EQ(open.outputRecordSize, sizeof(PaWinMmeStreamInfo));
    EXPECT_TRUE(open.sameRecordBothWays);
    EXPECT_EQ(open.inputMme.hostApiType, paMME);
    EXPECT_EQ(open.inputMme.version, 1u);
    EXPECT_EQ(open.inputMme.flags, 1u);
    EXPECT_EQ(open.inputMme.framesPerBuffer, 1024u);
    EXPECT_EQ(open.inputMme.bufferCount, 3u);
}

// Type 0 takes host API index 0 directly, with no type lookup, and opens on that API's default
// devices 0 and 1.
TEST_F(LiveAudioStream, TypeZeroUsesTheFirstHostApi) {
    addAlsaAndJack();
    storeKnownConfiguration(0);
    ASSERT_TRUE(audio().prepare());
    ASSERT_TRUE(audio().start());
    EXPECT_TRUE(log.containsText("Host api type is set to 0 => paInDevelopement. Using Host api 0."));
    EXPECT_EQ(fake.callCount("Pa_HostApiTypeIdToHostApiIndex"), 0);
    EXPECT_EQ(fake.opens.at(0).input.device, 0);
    EXPECT_EQ(fake.opens.at(0).output.device, 1);
}

// The dialog starts from the stored tech 8 and input 0. The choice differs, so the running stream
// is stopped and closed once, and reopened on device 2 at 48000 Hz. The tech, rate, index and the
// device's name, "system", are stored.
TEST_F(LiveAudioStream, DevicesDialogStopsAndRestartsWithTheNewChoice) {
    addAlsaAndJack();
    storeKnownConfiguration(8);
    ASSERT_TRUE(audio().prepare());
    ASSERT_TRUE(audio().start());
    dialog.pick = [](AudioDeviceChoice& choice) {
        choice.audioTech = 12;
        choice.deviceIn = 2;
        choice.deviceOut = 2;
        choice.sampleRate = 48000;
    };
    ASSERT_TRUE(audio().showDevicesDialog());
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].audioTech, 8);
    EXPECT_EQ(dialog.shown[0].deviceIn, 0);
    EXPECT_EQ(fake.callCount("Pa_StopStream"), 1);
    EXPECT_EQ(fake.callCount("Pa_CloseStream"), 1);
    ASSERT_EQ(fake.opens.size(), 2u);
    EXPECT_EQ(fake.opens[1].input.device, 2);
    EXPECT_EQ(fake.opens[1].sampleRate, 48000.0);
    EXPECT_EQ(preferences.getString("audio device in name", ""), "system");
    EXPECT_EQ(preferences.getString("audio device out name", ""), "system");
    EXPECT_TRUE(log.containsText("Before Audiodevices dialog. in: 0, out: 1, api: 8"));
    EXPECT_TRUE(log.containsText("After Audiodevices dialog. in: 2, out: 2, api: 12"));
    EXPECT_EQ(preferences.getInt("audio tech", 0), 12);
    EXPECT_EQ(preferences.getInt("audio samplerate", 0), 48000);
    EXPECT_EQ(preferences.getInt("audio device in", 0), 2);
}

// The same choice is picked again. ALSA and JACK keep the stream open while the dialog is up, and
// nothing is reopened. ASIO closes it for the dialog and opens it once more.
TEST_F(LiveAudioStream, DoneWithTheSameChoicePlaysOn) {
    struct SameChoiceCase {
        const char* name;
        int tech;
        bool stopsForTheDialog;
    };
    const SameChoiceCase cases[] = {{"ALSA", paALSA, false}, {"JACK", paJACK, false}, {"ASIO", paASIO, true}};
    for (const SameChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAudioSystem fresh;
        fake = fresh;
        fake.hostApis = {{static_cast<PaHostApiTypeId>(c.tech), "Driver", 0, 0}};
        fake.devices = {{.name = "card"}};
        qwxPref store;
        store.setString("audio configuration md5", currentFingerprint());
        store.setInt("audio tech", c.tech);
        ScriptedAudioDevicesDialog unchanged;
        LiveAudio live(fake, jack, &engine, store, unchanged, splash);
        ASSERT_TRUE(live.prepare());
        ASSERT_TRUE(live.start());
        bool playingDuringTheDialog = false;
        unchanged.pick = [&](AudioDeviceChoice&) { playingDuringTheDialog = live.streamOpen(); };
        ASSERT_TRUE(live.showDevicesDialog());
        EXPECT_EQ(playingDuringTheDialog, !c.stopsForTheDialog);
        EXPECT_TRUE(live.streamOpen());
        EXPECT_EQ(fake.callCount("Pa_CloseStream"), c.stopsForTheDialog ? 1 : 0);
        EXPECT_EQ(fake.opens.size(), c.stopsForTheDialog ? 2u : 1u);
        EXPECT_EQ(store.getInt("audio tech", 0), c.tech);
        live.unprepare();
    }
}

// A dialog shown before prepare() prepares by itself. The later prepare() and start() neither
// initialize again nor force a second dialog, and they open exactly one stream.
TEST_F(LiveAudioStartUp, DevicesBeforeTheStartTimerShowOneDialog) {
    struct EarlyDialogCase {
        const char* name;
        bool firstRun;
    };
    for (const EarlyDialogCase c : {EarlyDialogCase{"forced dialog", true}, EarlyDialogCase{"known devices", false}}) {
        SCOPED_TRACE(c.name);
        FakeAudioSystem early;
        early.hostApis = {{paALSA, "ALSA", 0, 0}};
        early.devices = {{.name = "default"}};
        qwxPref store;
        if (!c.firstRun) {
            store.setString("audio configuration md5", fingerprintOf(early.versionString + "default"));
            store.setInt("audio tech", 8);
        }
        ScriptedAudioDevicesDialog scripted;
        LiveAudio live(early, jack, &engine, store, scripted, splash);
        EXPECT_TRUE(live.showDevicesDialog());
        EXPECT_EQ(scripted.shown.size(), 1u);
        EXPECT_TRUE(live.prepare());
        EXPECT_TRUE(live.start());
        EXPECT_EQ(scripted.shown.size(), 1u);
        EXPECT_EQ(early.callCount("Pa_Initialize"), 1);
        EXPECT_EQ(early.opens.size(), 1u);
        live.unprepare();
    }
}

// After a 12-byte header, each record begins with its own size as a little-endian 32-bit number.
// The loop hops from record to record by that size, and the sizes are sorted because the record
// order is not checked. The dialog's start writes two 3728-byte records and four of 1692; the save
// at exit adds one more 3728-byte record.
TEST_F(LiveAudioStartUp, FirstRunWritesTheFingerprintFourIntegersAndTheDeviceNames) {
    addAlsaAndJack();
    ASSERT_TRUE(audio().prepare());
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].audioTech, kDefaultAudioTech);
    EXPECT_EQ(liveAudioFileBytes(preferencesPath).size(), 12u + 2u * 3728u + 4u * 1692u)
        << "written by the dialog's start";
    ASSERT_TRUE(audio().start());
    audio().unprepare();
    ASSERT_TRUE(preferences.save()) << "as the session does at exit";
    const std::vector<uint8_t> bytes = liveAudioFileBytes(preferencesPath);
    ASSERT_EQ(bytes.size(), 12u + 3u * 3728u + 4u * 1692u);
    std::vector<uint32_t> sizes;
    for (std::size_t at = 12; at + 4 <= bytes.size();) {
        const uint32_t size = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
        sizes.push_back(size);
        at += size;
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<uint32_t>{1692, 1692, 1692, 1692, 3728, 3728, 3728}));
}

// A failed Pa_Initialize is reported once, and every later call declines without touching
// PortAudio. prepare() and unprepare() return true, while start() and showDevicesDialog() return
// false, and the last one explains why. No dialog opens and no preferences file is written.
TEST_F(LiveAudioFailures, FailedInitialisationIsReportedOnceAndNeverRetried) {
    addAlsaAndJack();
    fake.errors["Pa_Initialize"] = paInsufficientMemory;
    EXPECT_FALSE(audio().prepare());
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{std::string("The audio system could not be started: ") +
                                                        Pa_GetErrorText(paInsufficientMemory) + "."}));
    EXPECT_EQ(messages.shown[0].style, msg::kOk | msg::kIconError);
    EXPECT_TRUE(log.containsText(std::string("Audio could not initialize! ") + Pa_GetErrorText(paInsufficientMemory)));
    EXPECT_TRUE(audio().prepare());
    const std::size_t callsBefore = fake.calls.size();
    EXPECT_FALSE(audio().start());
    EXPECT_FALSE(audio().showDevicesDialog());
    EXPECT_TRUE(audio().unprepare());
    EXPECT_EQ(fake.calls.size(), callsBefore);
    EXPECT_EQ(fake.callCount("Pa_Initialize"), 1);
    EXPECT_EQ(messageTexts().back(), "The audio system is not running, so no sound card can be opened.");
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_FALSE(preferencesFileExists());
}

// Tech 3 (ASIO) is missing from a fake that lists only ALSA, which gives the "not available"
// message. An error returned by the type lookup gives the generic one. The error is injected after
// prepare() so that only start() meets it, and no stream opens.
TEST_F(LiveAudioFailures, HostApiLookupErrors) {
    struct LookupCase {
        const char* name;
        int tech;
        PaError injected;
        std::string message;
        std::string logLine;
    };
    const LookupCase cases[] = {
        {"absent type", 3, paNoError,
         "The driver technology ASIO is not available on this system. Choose another in File > Audio devices.",
         "Technology \"ASIO\" not available."},
        {"other error", 8, paInternalError,
         std::string("The audio system reported an error: ") + Pa_GetErrorText(paInternalError) + ".",
         std::string("PA: \"") + Pa_GetErrorText(paInternalError) + "\""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAudioSystem lookup;
        lookup.hostApis = {{paALSA, "ALSA", 0, 0}};
        lookup.devices = {{.name = "default"}};
        qwxPref store;
        store.setString("audio configuration md5", fingerprintOf(lookup.versionString + "default"));
        store.setInt("audio tech", c.tech);
        LiveAudio live(lookup, jack, &engine, store, dialog, splash);
        ASSERT_TRUE(live.prepare());
        if (c.injected != paNoError) lookup.errors["Pa_HostApiTypeIdToHostApiIndex"] = c.injected;
        EXPECT_FALSE(live.start());
        EXPECT_EQ(messageTexts().back(), c.message);
        EXPECT_TRUE(log.containsText(c.logLine));
        EXPECT_TRUE(lookup.opens.empty());
        EXPECT_FALSE(live.stop());
        live.unprepare();
    }
}

// The device names and error texts contain % signs and must come out verbatim, both in the message
// and in the log.
TEST_F(LiveAudioFailures, OpenFailureNamesTheDevicesLiterally) {
    fake.hostApis = {{paALSA, "ALSA", 0, 1}};
    fake.devices = {{.name = "Card 100%s loud"}, {.name = "Out %d"}};
    fake.errorTexts[paInvalidSampleRate] = "Invalid sample rate";
    storeKnownConfiguration(8);
    fake.errors["Pa_OpenStream"] = paInvalidSampleRate;
    ASSERT_TRUE(audio().prepare());
    EXPECT_FALSE(audio().start());
    EXPECT_FALSE(audio().streamOpen());
    EXPECT_EQ(messageTexts().back(),
              "The sound card could not be opened: Invalid sample rate.\nInput device: Card 100%s loud (0)\nOutput "
              "device: Out %d (1)\nDriver technology: ALSA\nChannels: 2");
    EXPECT_TRUE(log.containsText("Pa_OpenStream returns Invalid sample rate"));
    EXPECT_TRUE(log.containsText("Device was in: 0, out: 1, apiType: 8"));
    EXPECT_TRUE(log.containsText("Device was in: Card 100%s loud, out: Out %d, apiType: ALSA"));
    EXPECT_FALSE(preferencesFileExists());
    EXPECT_FALSE(audio().stop());
}

// A machine without a sound card: the host API's defaults name no device.
TEST_F(LiveAudioFailures, OpenFailureWithoutADeviceSaysNone) {
    // paNoDevice as both defaults makes the message name no device: "none".
    fake.hostApis = {{paALSA, "ALSA", paNoDevice, paNoDevice}};
    fake.errorTexts[paInvalidDevice] = "Invalid device";
    storeKnownConfiguration(8);
    fake.errors["Pa_OpenStream"] = paInvalidDevice;
    ASSERT_TRUE(audio().prepare());
    EXPECT_FALSE(audio().start());
    EXPECT_EQ(messageTexts().back(),
              "The sound card could not be opened: Invalid device.\nInput device: none\nOutput device: none\nDriver "
              "technology: ALSA\nChannels: 2");
}

// A stream that opens but fails to start is closed, and no preferences file is written. Once the
// error is cleared, start() opens again and writes the file.
TEST_F(LiveAudioFailures, StartFailureClosesTheStream) {
    addAlsaAndJack();
    storeKnownConfiguration(8);
    fake.errorTexts[paDeviceUnavailable] = "Device 50% unavailable";
    fake.errors["Pa_StartStream"] = paDeviceUnavailable;
    ASSERT_TRUE(audio().prepare());
    EXPECT_FALSE(audio().start());
    EXPECT_EQ(messageTexts().back(), "The sound card's stream could not be started: Device 50% unavailable.");
    EXPECT_TRUE(log.containsText("Pa_StartStream returns Device 50% unavailable"));
    EXPECT_EQ(fake.callCount("Pa_CloseStream"), 1);
    EXPECT_FALSE(audio().streamOpen());
    EXPECT_FALSE(preferencesFileExists());
    fake.errors.clear();
    EXPECT_TRUE(audio().start());
    EXPECT_TRUE(preferencesFileExists());
}

// stop() returns true and leaves no stream open even when stopping or closing fails.
// paStreamIsStopped counts as no error, and any other failure logs two error rows. Only the rows
// added by the current case are compared.
TEST_F(LiveAudioFailures, StopAndCloseErrors) {
    struct StopCloseCase {
        const char* name;
        PaError stop;
        PaError close;
        std::vector<std::string> errors;
    };
    const std::string closeText = Pa_GetErrorText(paBadStreamPtr);
    const std::string stopText = Pa_GetErrorText(paInternalError);
    const StopCloseCase cases[] = {
        {"already stopped", paStreamIsStopped, paNoError, {}},
        {"stop fails",
         paInternalError,
         paNoError,
         {"Pa_StopStream fails to stop audio.", "Pa_StopStream returns " + stopText}},
        {"close fails",
         paNoError,
         paBadStreamPtr,
         {"Pa_CloseStream fails to close device.", "Pa_CloseStream returns " + closeText}},
    };
    addAlsaAndJack();
    storeKnownConfiguration(8);
    ASSERT_TRUE(audio().prepare());
    for (const StopCloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake.errors.clear();
        ASSERT_TRUE(audio().start());
        fake.errors["Pa_StopStream"] = c.stop;
        fake.errors["Pa_CloseStream"] = c.close;
        const std::size_t errorsBefore = errorTexts().size();
        EXPECT_TRUE(audio().stop());
        EXPECT_FALSE(audio().streamOpen());
        const std::vector<std::string> all = errorTexts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(errorsBefore), all.end()), c.errors);
    }
}

}  // namespace

}  // namespace tmn::test
