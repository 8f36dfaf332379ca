/*
 * Stands in for PortAudio in tests: each query logs its call name through answer, and only some
 * queries return the error scripted for that name. Info records are rebuilt from the scripted
 * hostApis and devices into private vectors on each query, and the query returns a pointer into
 * those vectors. openStream copies what it was given, including any ASIO or MME host-API record,
 * into opens before it answers. runCallback then drives the last recorded callback, so it needs at
 * least one openStream first. Optional hooks let a test react when a stream opens or closes.
 */
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "live/core/audio_system.h"
#include "platform/portaudio_windows_records.h"

namespace tmn::test {

// A scripted audio layer: host APIs of any type id, devices with names, channel counts, latencies, channel names and
// preferred ASIO sizes, and an error code per call name. It records every call with its parameters and runs the
// stream callback on demand. One thread.
class FakeAudioSystem : public AudioSystem {
public:
    // A host API's index is its position in hostApis; paNoDevice defaults mean it has no default
    // device.
    struct HostApi {
        PaHostApiTypeId type;
        std::string name;
        PaDeviceIndex defaultInput = paNoDevice;
        PaDeviceIndex defaultOutput = paNoDevice;
    };
    // A device's index is its position in devices; hostApi indexes hostApis and counts toward that
    // API's device count in hostApiInfo.
    struct Device {
        std::string name = {};
        PaHostApiIndex hostApi = 0;
        int inputs = 2;
        int outputs = 2;
        double lowInput = 0.01, lowOutput = 0.02, highInput = 0.1, highOutput = 0.2;
        long asioPreferred = -1;  // -1: the latency query fails
        std::vector<std::string> inputChannelNames = {};
        std::vector<std::string> outputChannelNames = {};
        bool hasRecord = true;  // false: deviceInfo answers null
    };
    // One openStream call as the fake saw it; records and selectors copied at the call.
    struct Open {
        bool hasInput = false;
        bool hasOutput = false;
        PaStreamParameters input{};
        PaStreamParameters output{};
        double sampleRate = 0;
        unsigned long framesPerBuffer = 0;
        PaStreamFlags flags = 0;
        PaStreamCallback* callback = nullptr;
        void* userData = nullptr;
        unsigned long inputRecordSize = 0;   // first field of the input's host-API record, 0 without one
        unsigned long outputRecordSize = 0;  // the same for the output
        PaAsioStreamInfo inputAsio{};
        PaAsioStreamInfo outputAsio{};
        std::vector<int> inputSelectors;   // the input's selectors, two when a record is given
        std::vector<int> outputSelectors;  // the output's
        PaWinMmeStreamInfo inputMme{};
        // True only when input and output point at the same non-null host-API record.
        bool sameRecordBothWays = false;
    };

    std::string versionString = "PortAudio V19.7.0-devel, revision fake";
    int buildNumber = 1246720;
    std::vector<HostApi> hostApis;
    std::vector<Device> devices;
    std::map<std::string, PaError> errors;  // call name -> error answered
    std::vector<std::string> calls;         // every call's name, in order
    std::vector<Open> opens;
    std::string jackClientName;
    std::string jackClientGiven = "TormalinII_Live";  // the name the server gave the client
    // Answered by streamInfo for any handle: input latency 0.005, output latency 0.010, rate
    // 44100.
    PaStreamInfo info{sizeof(PaStreamInfo), 0.005, 0.010, 44100.0};
    PaStream* openedStream = nullptr;  // the last handle given out
    int controlPanelDevice = -1;       // the device of the last control-panel call
    PaError streamActive = 0;          // what Pa_IsStreamActive answers (1: the callback should be running)
    std::function<void(const Open&)> streamOpened;  // called after a stream opened
    std::function<void()> streamClosed;             // called as a stream closes

    // Logs the name, then answers the error scripted for it or paNoError; a scripted error repeats
    // on every later call of that name until it is erased from errors.
    PaError answer(const char* call) {
        calls.emplace_back(call);
        const auto found = errors.find(call);
        return found == errors.end() ? paNoError : found->second;
    }
    // Counts exact matches in calls, 0 when the name never appeared.
    int callCount(const std::string& call) const {
        int count = 0;
        for (const std::string& seen : calls) count += seen == call ? 1 : 0;
        return count;
    }

    // Runs the last opened stream's callback once.
    int runCallback(const float* input, float* output, unsigned long frames) {
        // opens must not be empty. A failed open is recorded too, so this can run the callback of
        // an open that answered an error; time info is null and status flags 0.
        const Open& open = opens.back();
        return open.callback(input, output, frames, nullptr, 0, open.userData);
    }

    // The name is stored before the answer, so jackClientName is set even when an error is
    // scripted.
    PaError setJackClientName(const char* name) override {
        jackClientName = name;
        return answer("PaJack_SetClientName");
    }
    PaError getJackClientName(const char** name) override {
        *name = jackClientGiven.c_str();
        return answer("PaJack_GetClientName");
    }
    PaError initialize() override { return answer("Pa_Initialize"); }
    PaError terminate() override { return answer("Pa_Terminate"); }
    // Logs the call but ignores any scripted error, as do versionText, the counts, the info
    // queries, streamInfo and errorText.
    int version() override {
        answer("Pa_GetVersion");
        return buildNumber;
    }
    const char* versionText() override {
        answer("Pa_GetVersionText");
        return versionString.c_str();
    }
    PaHostApiIndex hostApiCount() override {
        answer("Pa_GetHostApiCount");
        return static_cast<PaHostApiIndex>(hostApis.size());
    }
    PaDeviceIndex deviceCount() override {
        answer("Pa_GetDeviceCount");
        return static_cast<PaDeviceIndex>(devices.size());
    }
    const PaDeviceInfo* deviceInfo(PaDeviceIndex device) override {
        answer("Pa_GetDeviceInfo");
        // Out-of-range indexes and devices without a record both answer null, after the call is
        // logged.
        if (device < 0 || device >= static_cast<int>(devices.size())) return nullptr;
        const Device& d = devices[device];
        if (!d.hasRecord) return nullptr;
        deviceRecords.resize(devices.size());
        // PaDeviceInfo order: struct version 2, name, host API, input and output channels, the
        // four latencies and a default rate of 44100.
        deviceRecords[device] = {2,          d.name.c_str(), d.hostApi,   d.inputs,     d.outputs,
                                 d.lowInput, d.lowOutput,    d.highInput, d.highOutput, 44100.0};
        return &deviceRecords[device];
    }
    PaHostApiIndex hostApiTypeIdToHostApiIndex(PaHostApiTypeId type) override {
        // Unlike the info queries, a scripted error is returned here in place of an index.
        // Otherwise the first host API of the type wins, and paHostApiNotFound is returned when
        // none matches.
        if (const PaError error = answer("Pa_HostApiTypeIdToHostApiIndex"); error != paNoError) return error;
        for (std::size_t i = 0; i < hostApis.size(); ++i)
            if (hostApis[i].type == type) return static_cast<PaHostApiIndex>(i);
        return paHostApiNotFound;
    }
    const PaHostApiInfo* hostApiInfo(PaHostApiIndex hostApi) override {
        answer("Pa_GetHostApiInfo");
        if (hostApi < 0 || hostApi >= static_cast<int>(hostApis.size())) return nullptr;
        const HostApi& h = hostApis[hostApi];
        int count = 0;
        // The count is derived each call: devices on APIs 0, 0 and 1 give API 0 a count of 2.
        for (const Device& d : devices) count += d.hostApi == hostApi ? 1 : 0;
        hostApiRecords.resize(hostApis.size());
        // Version 1, type, name, device count, then the default input and output.
        hostApiRecords[hostApi] = {1, h.type, h.name.c_str(), count, h.defaultInput, h.defaultOutput};
        return &hostApiRecords[hostApi];
    }
    PaError openStream(PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output,
                       double sampleRate, unsigned long framesPerBuffer, PaStreamFlags flags,
                       PaStreamCallback* callback, void* userData) override {
        Open open;
        open.hasInput = input != nullptr;
        open.hasOutput = output != nullptr;
        if (input) open.input = *input;
        if (output) open.output = *output;
        open.sampleRate = sampleRate;
        open.framesPerBuffer = framesPerBuffer;
        open.flags = flags;
        open.callback = callback;
        open.userData = userData;
        // The output's MME record goes to a throwaway, so only the input's MME settings are kept.
        copyRecord(input, open.inputRecordSize, open.inputAsio, open.inputSelectors, open.inputMme);
        PaWinMmeStreamInfo unusedMme{};
        copyRecord(output, open.outputRecordSize, open.outputAsio, open.outputSelectors, unusedMme);
        open.sameRecordBothWays = input && output && input->hostApiSpecificStreamInfo &&
                                  input->hostApiSpecificStreamInfo == output->hostApiSpecificStreamInfo;
        // Pushed before the scripted answer, so a failed open still appears in opens.
        opens.push_back(open);
        const PaError error = answer("Pa_OpenStream");
        if (error != paNoError) {
            *stream = reinterpret_cast<PaStream*>(0xBAD);
            return error;
        }
        *stream = openedStream = reinterpret_cast<PaStream*>(&streamToken);
        if (streamOpened) streamOpened(open);
        return paNoError;
    }
    PaError startStream(PaStream*) override { return answer("Pa_StartStream"); }
    PaError stopStream(PaStream*) override { return answer("Pa_StopStream"); }
    PaError closeStream(PaStream*) override {
        // The hook runs before the call is logged and whether or not an error is scripted.
        if (streamClosed) streamClosed();
        return answer("Pa_CloseStream");
    }
    PaError isStreamActive(PaStream*) override {
        const PaError error = answer("Pa_IsStreamActive");
        // A scripted error wins over the scripted activity.
        return error != paNoError ? error : streamActive;
    }
    const PaStreamInfo* streamInfo(PaStream*) override {
        answer("Pa_GetStreamInfo");
        return &info;
    }
    const char* errorText(PaError error) override {
        answer("Pa_GetErrorText");
        const auto found = errorTexts.find(error);
        if (found != errorTexts.end()) return found->second.c_str();
        // Falls back to PortAudio's own text for codes without a replacement.
        return Pa_GetErrorText(error);
    }
    PaError asioAvailableLatencyValues(PaDeviceIndex device, long* minimum, long* maximum, long* preferred,
                                       long* granularity) override {
        answer("PaAsio_GetAvailableLatencyValues");
        // Fails with paHostApiNotFound for an unknown device or a negative asioPreferred.
        // Otherwise it reports fixed bounds of 64 and 2048, the device's preferred size and a
        // granularity of -1.
        if (device < 0 || device >= static_cast<int>(devices.size()) || devices[device].asioPreferred < 0)
            return paHostApiNotFound;
        *minimum = 64;
        *maximum = 2048;
        *preferred = devices[device].asioPreferred;
        *granularity = -1;
        return paNoError;
    }
    PaError asioInputChannelName(PaDeviceIndex device, int channel, const char** name) override {
        answer("PaAsio_GetInputChannelName");
        return channelName(device, channel, name, true);
    }
    PaError asioOutputChannelName(PaDeviceIndex device, int channel, const char** name) override {
        answer("PaAsio_GetOutputChannelName");
        return channelName(device, channel, name, false);
    }
    PaError asioShowControlPanel(PaDeviceIndex device, void*) override {
        // The device is stored even when an error is scripted.
        controlPanelDevice = device;
        return answer("PaAsio_ShowControlPanel");
    }

    std::map<PaError, std::string> errorTexts;  // texts that replace PortAudio's own

private:
    // Reads the record's first two fields, the size and then the host-API type, through memcpy.
    // ASIO records are then copied whole, MME records go to mme, and any other type leaves only
    // the size; parameters without a record leave every output untouched.
    void copyRecord(const PaStreamParameters* parameters, unsigned long& size, PaAsioStreamInfo& asio,
                    std::vector<int>& selectors, PaWinMmeStreamInfo& mme) {
        if (!parameters || !parameters->hostApiSpecificStreamInfo) return;
        std::memcpy(&size, parameters->hostApiSpecificStreamInfo, sizeof size);
        PaHostApiTypeId type{};
        std::memcpy(&type, static_cast<const char*>(parameters->hostApiSpecificStreamInfo) + sizeof(unsigned long),
                    sizeof type);
        if (type == paASIO) {
            asio = *static_cast<const PaAsioStreamInfo*>(parameters->hostApiSpecificStreamInfo);
            // Reads exactly two selectors, so an ASIO record with selectors must point at at least
            // two.
            if (asio.channelSelectors) selectors = {asio.channelSelectors[0], asio.channelSelectors[1]};
        } else if (type == paMME) {
            mme = *static_cast<const PaWinMmeStreamInfo*>(parameters->hostApiSpecificStreamInfo);
        }
    }
    PaError channelName(PaDeviceIndex device, int channel, const char** name, bool input) {
        // An unknown device answers paInvalidDevice and a channel beyond the scripted names
        // paInvalidChannelCount, leaving *name unchanged.
        if (device < 0 || device >= static_cast<int>(devices.size())) return paInvalidDevice;
        const auto& names = input ? devices[device].inputChannelNames : devices[device].outputChannelNames;
        if (channel < 0 || channel >= static_cast<int>(names.size())) return paInvalidChannelCount;
        *name = names[channel].c_str();
        return paNoError;
    }

    std::vector<PaDeviceInfo> deviceRecords;    // the records handed out, by device index
    std::vector<PaHostApiInfo> hostApiRecords;  // by host-API index
    int streamToken = 0;                        // its address is the stream handle
};

}  // namespace tmn::test
