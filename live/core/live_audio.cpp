/*
 * Runs the live host's audio from the GUI thread. prepareAudioSubSystem initialises PortAudio,
 * lists the devices and loads the stored choices, and forces the device dialog when the
 * configuration fingerprint or a stored device name no longer matches. startAudio builds stream
 * parameters for the chosen technology, prepares the engine, and opens and starts a stream whose
 * callback shares callbackData_ with this thread. stopStream closes the gate, keeps JACK
 * connections and stops the stream unless it has stalled. choice_, stream_, audioPrepared_,
 * initialised_ and streamLeftOpen_ carry the state between these calls.
 */
#include "live/core/live_audio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/bridge/message.h"
#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "live/core/audio_device_values.h"
#include "live/core/audio_fingerprint.h"
#include "live/core/preferences.h"

namespace tmn {

namespace {

// The longest the GUI thread waits for a callback to leave the engine before it stops the stream.
constexpr std::chrono::milliseconds kEngineReleaseBound{1000};
// A started stream whose callback has not come for this long plus four callback periods is no longer run by its
// host API.
constexpr std::chrono::milliseconds kStallMargin{200};
constexpr int kStallPeriods = 4;

constexpr const char* kDeviceChangedNote =
    "Please select a device for audio input and output.\nThe number of available devices has changed.\n ";
// MME streams get three buffers, and the frames per buffer passed to openStream are multiplied by
// the same count.
constexpr int kMmeBufferCount = 3;
// The names of the chosen devices, stored beside their values: a stored value may come to name another device while
// the fingerprint stays (JACK's clients are devices that come and go without changing it).
constexpr const char* kDeviceInNameKey = "audio device in name";
constexpr const char* kDeviceOutNameKey = "audio device out name";

// snprintf cuts any text longer than 1023 characters to fit the buffer.
std::string formatted(const char* format, auto... values) {
    char text[1024];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

void showError(const std::string& text) { qwxMessageText(msg::kOk | msg::kIconError, text); }

constexpr const char* kNotStartedText = "The audio system is not running, so no sound card can be opened.";

// A device for a box: its name and index, or "none" where the index names no device.
std::string deviceLabel(const std::string& name, int index) {
    // Example: name "Line" at index 2 gives "Line (2)", and an empty name gives "none".
    return name.empty() ? std::string("none") : formatted("%s (%d)", name.c_str(), index);
}

// Two choices open the same stream: technology, devices and rate alike.
bool sameStream(const AudioDeviceChoice& a, const AudioDeviceChoice& b) {
    // deviceNote is left out, so a change of intro text alone never reopens the stream.
    return a.audioTech == b.audioTech && a.deviceIn == b.deviceIn && a.deviceOut == b.deviceOut &&
           a.sampleRate == b.sampleRate;
}

}  // namespace

// Only references and the engine pointer are stored here; PortAudio is not touched until
// prepareAudioSubSystem runs.
LiveAudio::LiveAudio(AudioSystem& system, JackSystem& jack, qwxGenericNative* engine, qwxPref& preferences,
                     AudioDevicesDialogRunner& dialog, SplashLineSink& splash)
    : system_(system), jack_(jack), preferences_(preferences), dialog_(dialog), splash_(splash), engine_(engine) {}

bool LiveAudio::prepareAudioSubSystem() {
    TRACE_SCOPE("mainFrame::prepareAudioSubSystem");
    // The flag is set before any step can fail, so a failed initialisation is not tried again
    // until unprepareAudioSubSystem clears it.
    if (audioPrepared_) return true;
    audioPrepared_ = true;
    if (splash_.isOpen()) splash_.addLine("Finding audio devices...");
    stream_ = nullptr;
    // The JACK client name is set ahead of initialize, as the AudioSystem interface requires.
    system_.setJackClientName("TormalinII_Live");
    if (const PaError error = system_.initialize(); error != paNoError) {
        showError(formatted("The audio system could not be started: %s.", system_.errorText(error)));
        pbLog(LogLevel::Error, "Audio could not initialize! %s", system_.errorText(error));
        return false;
    }
    initialised_ = true;

    const char* versionText = system_.versionText();
    const PaDeviceIndex deviceCount = system_.deviceCount();
    pbLog(LogLevel::TextDump, "%s (Build %d)", versionText, system_.version());
    pbLog(LogLevel::TextDump, "PA Api's: %d", static_cast<int>(system_.hostApiCount()));
    pbLog(LogLevel::TextDump, "Device counts: %d", static_cast<int>(deviceCount));
    // A blank line is added so that each device name can replace it in turn. The device count
    // takes its place at the end.
    if (deviceCount > 0 && splash_.isOpen()) splash_.addLine(" ");
    for (PaDeviceIndex i = 0; i < deviceCount; ++i) {
        const PaDeviceInfo* info = system_.deviceInfo(i);
        if (!info) continue;
        if (splash_.isOpen()) {
            splash_.replaceLastLine(info->name ? info->name : "");
            splash_.pause(15);
        }
        pbLog(LogLevel::TextDump, "%s, input channels %d, output channels %d", info->name ? info->name : "",
              info->maxInputChannels, info->maxOutputChannels);
    }
    if (splash_.isOpen()) {
        splash_.pause(100);
        splash_.replaceLastLine(formatted("%d input and output devices found", static_cast<int>(deviceCount)));
    }

    // Without stored values, ALSA on Linux or ASIO elsewhere, the default devices, two channels,
    // 1024 frames and 44100 Hz are used.
    choice_.audioTech = preferences_.getInt("audio tech", kDefaultAudioTech);
    const std::string storedFingerprint = preferences_.getString("audio configuration md5", "");
    const std::string currentFingerprint = fingerprintOf(audioConfigurationText(system_));
    pbLog(LogLevel::TextDump, "MD5 of current config: %s, stored: %s", currentFingerprint.c_str(),
          storedFingerprint.c_str());
    choice_.deviceIn = preferences_.getInt("audio device in", kDefaultDeviceValue);
    choice_.deviceOut = preferences_.getInt("audio device out", kDefaultDeviceValue);
    channels_ = preferences_.getInt("audio device channels", 2);
    framesPerBuffer_ = preferences_.getInt("audio processing chunk", 1024);
    choice_.sampleRate = preferences_.getInt("audio samplerate", 44100);

    // The stored choices stand only when the fingerprint matches and each stored device still has
    // its stored name, or is the default. Otherwise both devices go back to the default and the
    // dialog is forced.
    if (currentFingerprint == storedFingerprint && storedDeviceStillNamed(choice_.deviceIn, kDeviceInNameKey) &&
        storedDeviceStillNamed(choice_.deviceOut, kDeviceOutNameKey))
        return true;

    pbLog(LogLevel::Warning, "MD5 does not match. New configuration, or PortAudio version. Reseting user data...");
    choice_.deviceIn = kDefaultDeviceValue;
    choice_.deviceOut = kDefaultDeviceValue;
    // The note is shown only when a fingerprint was stored before, so a first start gets the
    // dialog without it.
    if (!storedFingerprint.empty()) choice_.deviceNote = kDeviceChangedNote;
    // This flag lets showDevicesDialog skip a second dialog right after this forced one.
    forcedDialogShown_ = true;
    OnAudioDevices();
    // The new fingerprint is stored after the dialog, whatever was chosen in it.
    preferences_.setString("audio configuration md5", currentFingerprint);
    return true;
}

// The host API's default device, or a listed device whose name is the one stored with the value.
bool LiveAudio::storedDeviceStillNamed(int deviceValue, const char* nameKey) {
    // The default device has no stored name and always passes.
    if (deviceValue == kDefaultDeviceValue) return true;
    const int index = deviceIndexOf(deviceValue);
    const std::string stored = preferences_.getString(nameKey, "");
    // An index beyond the device list reads as an empty name. A stored empty name also fails, so
    // two empty names never count as a match.
    const std::string present = index < system_.deviceCount() ? deviceName(index) : "";
    if (!stored.empty() && stored == present) return true;
    pbLog(LogLevel::Warning, "Stored audio device %d was \"%s\", it is now \"%s\".", index, stored.c_str(),
          present.c_str());
    return false;
}

bool LiveAudio::failBeforeOpen(const char* text) {
    showError(text);
    return false;
}

void LiveAudio::prepareAsio(PaStreamParameters& input, PaStreamParameters& output) {
    // ASIO defaults come from the ASIO host API itself. Without that host API the parameters and
    // channels_ stay as they were.
    const PaHostApiIndex asio = system_.hostApiTypeIdToHostApiIndex(paASIO);
    if (asio < 0) return;
    if (const PaHostApiInfo* info = system_.hostApiInfo(asio)) {
        if (choice_.deviceIn == kDefaultDeviceValue) choice_.deviceIn = info->defaultInputDevice;
        if (choice_.deviceOut == kDefaultDeviceValue) choice_.deviceOut = info->defaultOutputDevice;
    }
    // Two channels are used unless a choice selects one. Since the output is filled last, its
    // count wins when both directions have a choice.
    channels_ = 2;
    const auto fill = [this](int deviceValue, int* selectors, PaAsioStreamInfo& record, PaStreamParameters& direction) {
        const int choice = channelChoiceOf(deviceValue);
        if (choice == 0) return;
        // The record points at the selector array, and on success the direction points at the
        // record.
        record = {sizeof(PaAsioStreamInfo), paASIO, 1, paAsioUseChannelSelectors, selectors};
        // A choice of 0, or one that yields no selectors, leaves hostApiSpecificStreamInfo as it
        // was.
        if (const int count = asioChannelSelectors(choice, selectors); count > 0) {
            channels_ = count;
            direction.hostApiSpecificStreamInfo = &record;
        }
    };
    fill(choice_.deviceIn, inputSelectors_, inputAsio_, input);
    fill(choice_.deviceOut, outputSelectors_, outputAsio_, output);
}

bool LiveAudio::findHostApi(PaHostApiIndex& hostApi) {
    // Type id 0 is taken directly as host API index 0, without a lookup.
    if (choice_.audioTech == 0) {
        pbLog(LogLevel::Status, "Host api type is set to 0 => paInDevelopement. Using Host api 0.");
        hostApi = 0;
        return true;
    }
    hostApi = system_.hostApiTypeIdToHostApiIndex(static_cast<PaHostApiTypeId>(choice_.audioTech));
    // paHostApiNotFound is tested before the general negative case, so a technology this system
    // lacks gets its own message.
    if (hostApi == paHostApiNotFound) {
        showError(
            formatted("The driver technology %s is not available on this system. Choose another in File > "
                      "Audio devices.",
                      hostApiTypeName(choice_.audioTech)));
        pbLog(LogLevel::Error, "Technology \"%s\" not available.", hostApiTypeName(choice_.audioTech));
        return false;
    }
    if (hostApi < 0) {
        showError(formatted("The audio system reported an error: %s.", system_.errorText(hostApi)));
        pbLog(LogLevel::Error, "PA: \"%s\"", system_.errorText(hostApi));
        return false;
    }
    return true;
}

unsigned long LiveAudio::streamFramesPerBuffer(int bufferMultiplier) {
    long frames = framesPerBuffer_;
    // On ASIO, the driver's preferred buffer size for the input device replaces the stored chunk
    // when the query succeeds.
    if (choice_.audioTech == paASIO) {
        long minimum = 0, maximum = 0, preferred = 0, granularity = 0;
        if (system_.asioAvailableLatencyValues(deviceIndexOf(choice_.deviceIn), &minimum, &maximum, &preferred,
                                               &granularity) == paNoError)
            frames = preferred;
    }
    // Example: 1024 frames on MME with three buffers open the stream with 3072.
    return static_cast<unsigned long>(frames * bufferMultiplier);
}

std::string LiveAudio::deviceName(int deviceIndex) {
    const PaDeviceInfo* info = system_.deviceInfo(deviceIndex);
    return info && info->name ? info->name : "";
}

void LiveAudio::reportOpenFailure(PaError error) {
    // Each device is logged and shown by both index and name. deviceLabel turns an index with no
    // name into "none".
    const int in = deviceIndexOf(choice_.deviceIn);
    const int out = deviceIndexOf(choice_.deviceOut);
    const char* text = system_.errorText(error);
    const std::string inName = deviceName(in);
    const std::string outName = deviceName(out);
    const char* typeName = hostApiTypeName(choice_.audioTech);
    pbLog(LogLevel::Error, "Pa_OpenStream returns %s", text);
    pbLog(LogLevel::Error, "Device was in: %d, out: %d, apiType: %d", in, out, choice_.audioTech);
    pbLog(LogLevel::Error, "Device was in: %s, out: %s, apiType: %s", inName.c_str(), outName.c_str(), typeName);
    showError(
        formatted("The sound card could not be opened: %s.\nInput device: %s\nOutput device: %s\nDriver "
                  "technology: %s\nChannels: %d",
                  text, deviceLabel(inName, in).c_str(), deviceLabel(outName, out).c_str(), typeName, channels_));
}

void LiveAudio::logOpenedStream() {
    const int in = deviceIndexOf(choice_.deviceIn);
    const int out = deviceIndexOf(choice_.deviceOut);
    pbLog(LogLevel::Verbose, "Starting stream with devices %d, %d, %s", in, out, hostApiTypeName(choice_.audioTech));
    // Latencies come in seconds, and multiplying them by the sample rate gives them in frames.
    if (const PaStreamInfo* info = system_.streamInfo(stream_)) {
        pbLog(LogLevel::TextDump, "Actual soundcard samplerate: %f", info->sampleRate);
        pbLog(LogLevel::TextDump, "Built in soundcard latency: in: %f / out: %f sec", info->inputLatency,
              info->outputLatency);
        pbLog(LogLevel::TextDump, "Built in soundcard latency: %f, %f samples", info->inputLatency * info->sampleRate,
              info->outputLatency * info->sampleRate);
    }
    // The remaining details describe the input device only, and are skipped when it has no record.
    const PaDeviceInfo* device = system_.deviceInfo(in);
    if (!device) return;
    const PaHostApiInfo* hostApi = system_.hostApiInfo(device->hostApi);
    const int type = hostApi ? static_cast<int>(hostApi->type) : 0;
    pbLog(LogLevel::TextDump, "Device: %s", device->name ? device->name : "");
    pbLog(LogLevel::TextDump, "HostApi: %d", static_cast<int>(device->hostApi));
    pbLog(LogLevel::TextDump, "Api type: %d, %s, %s", type, hostApiTypeName(type),
          hostApi && hostApi->name ? hostApi->name : "");
    pbLog(LogLevel::TextDump, "defaultLowInputLatency: %f", device->defaultLowInputLatency);
    pbLog(LogLevel::TextDump, "defaultLowOutputLatency: %f", device->defaultLowOutputLatency);
    pbLog(LogLevel::TextDump, "defaultHighInputLatency: %f", device->defaultHighInputLatency);
    pbLog(LogLevel::TextDump, "defaultHighOutputLatency: %f", device->defaultHighOutputLatency);
}

bool LiveAudio::startAudio() {
    TRACE_SCOPE("mainFrame::startAudio");
    // A stream that is already open stays as it is, and the call answers true.
    if (stream_) return true;
    if (!initialised_) {
        showError(kNotStartedText);
        pbLog(LogLevel::Error, "Audio is not initialized; no stream started.");
        return false;
    }
    PaStreamParameters input{};
    PaStreamParameters output{};
    // ASIO fills in the default devices and sets channels_ before the engine is given the channel
    // count below.
    if (choice_.audioTech == paASIO) prepareAsio(input, output);
    int bufferMultiplier = 1;
    // MME hands one shared info record to both directions.
    if (choice_.audioTech == paMME) {
        mme_ = {};
        mme_.size = sizeof(PaWinMmeStreamInfo);
        mme_.hostApiType = paMME;
        mme_.version = 1;
        mme_.flags = paWinMmeUseLowLevelLatencyParameters;
        mme_.framesPerBuffer = static_cast<unsigned long>(framesPerBuffer_);
        mme_.bufferCount = kMmeBufferCount;
        input.hostApiSpecificStreamInfo = &mme_;
        output.hostApiSpecificStreamInfo = &mme_;
        bufferMultiplier = kMmeBufferCount;
    }

    // The engine is prepared before the stream opens, so it is ready for the first callback.
    engine_->setSampleRate(static_cast<float>(choice_.sampleRate));
    engine_->setChannels(channels_);
    engine_->prepareProcessing();

    PaHostApiIndex hostApi = 0;
    if (!findHostApi(hostApi)) return false;
    // Default device values are replaced by this host API's defaults, so choice_ holds real device
    // indices afterwards.
    if (const PaHostApiInfo* info = system_.hostApiInfo(hostApi)) {
        if (choice_.deviceIn == kDefaultDeviceValue) choice_.deviceIn = info->defaultInputDevice;
        if (choice_.deviceOut == kDefaultDeviceValue) choice_.deviceOut = info->defaultOutputDevice;
    }
    // Both directions get the same channel count and 32-bit float samples.
    for (auto [direction, value] : {std::pair{&input, choice_.deviceIn}, std::pair{&output, choice_.deviceOut}}) {
        direction->device = deviceIndexOf(value);
        direction->channelCount = channels_;
        direction->sampleFormat = paFloat32;
        direction->suggestedLatency = 0.0;
    }
    // callbackData_ is shared with the audio thread. The meter is reset and the gate opened before
    // the stream can start calling.
    callbackData_.engine = engine_;
    callbackData_.channels = channels_;
    callbackData_.meter.reset();
    callbackData_.gate.open();
    const unsigned long frames = streamFramesPerBuffer(bufferMultiplier);
    // Four callback periods plus the margin. Example: 1024 frames at 44100 Hz give 4 * 1000 * 1024
    // / 44100 = 92 ms, so the bound is 292 ms.
    stallBound_ = kStallMargin + std::chrono::milliseconds(kStallPeriods * 1000 * static_cast<long long>(frames) /
                                                           std::max(choice_.sampleRate, 1));
    const PaError openError = system_.openStream(&stream_, &input, &output, static_cast<double>(choice_.sampleRate),
                                                 frames, paNoFlag, liveAudioCallback, &callbackData_);
    if (openError != paNoError) {
        // stream_ is cleared, so a later startAudio tries again.
        stream_ = nullptr;
        reportOpenFailure(openError);
        return false;
    }
    // This records the technology of the open stream. keepJackConnections checks it rather than
    // choice_, which the dialog may already have changed.
    streamTech_ = choice_.audioTech;
    logOpenedStream();
    if (const PaError startError = system_.startStream(stream_); startError != paNoError) {
        const char* text = system_.errorText(startError);
        pbLog(LogLevel::Error, "Pa_StartStream returns %s", text);
        showError(formatted("The sound card's stream could not be started: %s.", text));
        // A stream that opened but would not start is closed, which also clears stream_.
        qwxPaCloseStream(&stream_);
        return false;
    }
    // Connections kept from the previous JACK stream are made again now that the new ports exist.
    remakeJackConnections();
    // Preferences are saved only after a stream has started.
    preferences_.save();
    return true;
}

bool LiveAudio::stopStream(bool keepJackPatch) {
    TRACE_SCOPE("mainFrame::stopAudio");
    // Answers false when there is nothing to stop.
    if (!audioPrepared_ || !stream_) return false;
    // The gate closes first so that no callback uses the engine while the stream stops. Once the
    // bound passes, the stream is stopped even if a callback still uses it.
    if (!callbackData_.gate.close(kEngineReleaseBound))
        pbLog(LogLevel::Warning, "The audio callback still runs the engine; stopping the stream anyway.");
    pbLog(LogLevel::Status, "Audio callbacks so far: %u; the longest took %.3f ms of processor time in the engine",
          callbackData_.gate.beats(), std::chrono::duration<double, std::milli>(callbackData_.meter.longest()).count());
    // A stalled stream is neither stopped nor closed, because stopping would wait on its host API.
    // It is dropped from stream_, and streamLeftOpen_ then keeps PortAudio from being terminated.
    if (streamStalled()) {
        pbLog(LogLevel::Error, "The audio stream's callback is no longer called: the stream is left to its host API.");
        stream_ = nullptr;
        streamLeftOpen_ = true;
    } else {
        // Connections are read before the stop, while the stream's ports still exist.
        if (keepJackPatch) keepJackConnections();
        qwxPaStopStream(stream_);
        qwxPaCloseStream(&stream_);
    }
    // The engine is unprepared on both paths.
    engine_->unprepareProcessing();
    return true;
}

std::string LiveAudio::jackClient() {
    const char* name = nullptr;
    // An error, such as PortAudio having no JACK host API, gives empty text, and the JACK steps
    // are then skipped.
    if (system_.getJackClientName(&name) != paNoError || !name) return {};
    return name;
}

// Takes the connections of the running JACK stream's ports, which go with the stream.
void LiveAudio::keepJackConnections() {
    if (streamTech_ != paJACK) return;
    const std::string client = jackClient();
    if (client.empty()) return;
    // An empty patch here means no server answered the separate client.
    jackPatch_ = captureJackPatch(jack_, client);
    if (jackPatch_.empty()) {
        pbLog(LogLevel::Warning, "JACK: the ports of %s cannot be read; their connections are not made again",
              client.c_str());
        return;
    }
    pbLog(LogLevel::Status, "JACK: kept the connections of %d input and %d output ports of %s",
          static_cast<int>(jackPatch_.inputs.size()), static_cast<int>(jackPatch_.outputs.size()), client.c_str());
}

// Makes the kept connections again on the new stream's ports when it runs on JACK, and forgets them.
void LiveAudio::remakeJackConnections() {
    if (jackPatch_.empty()) return;
    // The kept patch is forgotten even when the new stream is not on JACK or the client name is
    // unknown.
    if (const std::string client = jackClient(); choice_.audioTech == paJACK && !client.empty()) {
        const JackPatchRestore restore = restoreJackPatch(jack_, client, jackPatch_);
        pbLog(restore.failed > 0 ? LogLevel::Warning : LogLevel::Status,
              "JACK: %d connections made again, %d could not be made", restore.connected, restore.failed);
    }
    jackPatch_ = {};
}

// Stopping a stream waits for its host API to call the callback once more (JACK waits up to ten minutes for a sound
// server that hangs): a started stream whose callback does not come within the stall bound is left alone.
bool LiveAudio::streamStalled() {
    // Only a stream that reports itself active is waited for. An inactive stream or an error
    // counts as not stalled.
    if (system_.isStreamActive(stream_) != 1) return false;
    return !callbackData_.gate.waitForBeat(stallBound_);
}

bool LiveAudio::unprepareAudioSubSystem() {
    TRACE_SCOPE("mainFrame::unprepareAudioSubSystem");
    if (!audioPrepared_) return true;
    stopAudio();
    jackPatch_ = {};
    audioPrepared_ = false;
    // initialised_ is cleared either way, so startAudio refuses to open a stream until
    // prepareAudioSubSystem runs again.
    if (initialised_ && streamLeftOpen_)
        pbLog(LogLevel::Warning, "PortAudio is not terminated: a stream was left to its host API.");
    else if (initialised_)
        system_.terminate();
    initialised_ = false;
    return true;
}

bool LiveAudio::qwxPaStopStream(PaStream* stream) {
    TRACE_SCOPE("qwxPaStopStream");
    const PaError error = system_.stopStream(stream);
    // paStreamIsStopped counts as success, so stopping a stream that is already stopped is not
    // logged.
    if (error == paNoError || error == paStreamIsStopped) return true;
    pbLog(LogLevel::Error, "Pa_StopStream fails to stop audio.");
    pbLog(LogLevel::Error, "Pa_StopStream returns %s", system_.errorText(error));
    return false;
}

bool LiveAudio::qwxPaCloseStream(PaStream** stream) {
    TRACE_SCOPE("qwxPaCloseStream");
    // The handle is cleared even when closing fails, so the same stream is never closed twice
    // through it.
    const PaError error = system_.closeStream(*stream);
    *stream = nullptr;
    if (error == paNoError) return true;
    pbLog(LogLevel::Error, "Pa_CloseStream fails to close device.");
    pbLog(LogLevel::Error, "Pa_CloseStream returns %s", system_.errorText(error));
    return false;
}

void LiveAudio::OnAudioDevices() {
    TRACE_SCOPE("mainFrame::OnAudioDevices");
    // Only ASIO's control panel needs the device while the dialog is open: on other technologies the stream plays on.
    if (choice_.audioTech == paASIO) stopStream(true);
    // This copy of the choice decides below whether the stream has to reopen.
    const AudioDeviceChoice before = choice_;
    pbLog(LogLevel::Verbose, "Before Audiodevices dialog. in: %d, out: %d, api: %d", choice_.deviceIn,
          choice_.deviceOut, choice_.audioTech);
    dialog_.run(choice_);
    pbLog(LogLevel::Verbose, "After Audiodevices dialog. in: %d, out: %d, api: %d", choice_.deviceIn, choice_.deviceOut,
          choice_.audioTech);
    // Every value is stored whatever way the dialog ended, since the dialog writes each pick into
    // choice_ at once.
    preferences_.setInt("audio tech", choice_.audioTech);
    preferences_.setInt("audio device in", choice_.deviceIn);
    preferences_.setInt("audio device out", choice_.deviceOut);
    // The names stored beside the values let storedDeviceStillNamed tell, at the next start,
    // whether an index now names another device.
    const auto storedName = [this](int value) {
        return value == kDefaultDeviceValue ? std::string() : deviceName(deviceIndexOf(value));
    };
    preferences_.setString(kDeviceInNameKey, storedName(choice_.deviceIn));
    preferences_.setString(kDeviceOutNameKey, storedName(choice_.deviceOut));
    preferences_.setInt("audio samplerate", choice_.sampleRate);
    choice_.deviceNote.clear();
    // An unchanged running stream keeps playing. On ASIO, stream_ is already null after the stop
    // above, so the stream always reopens.
    if (stream_ && sameStream(before, choice_)) {
        preferences_.save();
        return;
    }
    // stopStream returns at once when no stream is open, so this path also starts a first stream.
    stopStream(true);
    startAudio();
}

bool LiveAudio::showDevicesDialog() {
    // The first call prepares the subsystem. When that preparation has already forced the dialog,
    // it is not shown a second time.
    if (!audioPrepared_) {
        prepareAudioSubSystem();
        if (forcedDialogShown_) return true;
    }
    // Without PortAudio running, the dialog is not shown and only the error text appears.
    if (!initialised_) return failBeforeOpen(kNotStartedText);
    OnAudioDevices();
    return true;
}

}  // namespace tmn
