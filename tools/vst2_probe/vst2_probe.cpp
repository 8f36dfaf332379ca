// vst2_probe: loads a VST 2 plug-in and prints what it answers as key=value lines on the standard output.
//
//   vst2_probe [info] <plugin.so>
//   vst2_probe process <plugin.so> [rate=48000] [signal=sine|silence] [frequency=220] [blocks=64,7,256]
//                      [frames=24000] [announce=<block size told>]
//   vst2_probe chunk <plugin.so> [save=<file>]
//   vst2_probe midi <plugin.so> [byte-size=24] [rate=48000] [frames=9600]
//   vst2_probe editor <plugin.so> [script=<steps>] [instances=1|2] [deadline=<ms>]   (see editor_session.h)
//
// The host's own notes go to the standard error. Exit status 0 on success, 1 when the plug-in cannot be used.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/vst2_probe/editor_session.h"
#include "tools/vst2_probe/probe_host.h"
#include "tools/vst2_probe/probe_options.h"

namespace {

using tmn::checkVst2Effect;
using tmn::Vst2EffectFault;
using tmn::vst2EffectFaultText;
using tmn::probe::kProbeMaxChannels;
using tmn::probe::LoadedEffect;
using tmn::probe::numberOption;
using tmn::probe::option;
using tmn::probe::Options;
using tmn::probe::parseOptions;

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kNameBufferBytes = 256;

// Parses the blocks option as a comma list of sizes that runProcess cycles through; pieces that
// are not positive numbers are dropped, so "64,,x,0,7" gives 64 and 7, and a list left empty falls
// back to a single size of 256.
std::vector<int32_t> blockSizes(const Options& options) {
    std::vector<int32_t> sizes;
    std::string list = option(options, "blocks", "64,7,256");
    // The <= bound gives the text after the last comma, or an empty list, one pass; a trailing
    // comma makes an empty piece that atoi reads as 0, which is then skipped.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const int value = std::atoi(list.substr(start, end - start).c_str());
        if (value > 0) sizes.push_back(value);
        start = end + 1;
    }
    if (sizes.empty()) sizes.push_back(256);
    return sizes;
}

std::string textAnswer(LoadedEffect& plugin, int32_t opcode, int32_t index = 0) {
    // Zeroed so a plug-in that writes nothing yields an empty string.
    char buffer[kNameBufferBytes] = {};
    plugin.dispatch(opcode, index, 0, buffer);
    // Forces a terminator in case the plug-in fills all 256 bytes.
    buffer[kNameBufferBytes - 1] = '\0';
    return buffer;
}

void printRecord(const AEffect& effect) {
    std::printf("magic=0x%08x\n", static_cast<unsigned>(effect.magic));
    std::printf("numPrograms=%d\nnumParams=%d\nnumInputs=%d\nnumOutputs=%d\n", effect.numPrograms, effect.numParams,
                effect.numInputs, effect.numOutputs);
    std::printf("flags=0x%x\ninitialDelay=%d\nuniqueID=%d\nversion=%d\n", static_cast<unsigned>(effect.flags),
                effect.initialDelay, effect.uniqueID, effect.version);
    std::printf("processReplacing=%d\nprocessDoubleReplacing=%d\n", effect.processReplacing != nullptr,
                effect.processDoubleReplacing != nullptr);
}

int runInfo(LoadedEffect& plugin) {
    // effOpen comes before the name queries; effClose comes later from the destructor's stop, with
    // no effMainsChanged because start was never called.
    plugin.dispatch(effOpen);
    printRecord(*plugin.effect());
    std::printf("effectName=%s\n", textAnswer(plugin, effGetEffectName).c_str());
    std::printf("vendor=%s\n", textAnswer(plugin, effGetVendorString).c_str());
    std::printf("product=%s\n", textAnswer(plugin, effGetProductString).c_str());
    std::printf("programName=%s\n", textAnswer(plugin, effGetProgramName).c_str());
    std::printf("programNameIndexed.0=%s\n", textAnswer(plugin, effGetProgramNameIndexed, 0).c_str());
    for (const char* capability :
         {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents", "sendVstMidiEvent", "offline", "bypass"}) {
        char text[64];
        // Copied into a writable buffer because dispatch takes a non-const pointer.
        std::snprintf(text, sizeof text, "%s", capability);
        std::printf("canDo.%s=%ld\n", capability, static_cast<long>(plugin.dispatch(effCanDo, 0, 0, text)));
    }
    std::printf("vstVersion=%ld\n", static_cast<long>(plugin.dispatch(effGetVstVersion)));
    std::printf("plugCategory=%ld\n", static_cast<long>(plugin.dispatch(effGetPlugCategory)));
    std::printf("vendorVersion=%ld\n", static_cast<long>(plugin.dispatch(effGetVendorVersion)));
    return 0;
}

// Per-channel buffers of one run, with the input signal and the output statistics.
struct Channels {
    std::vector<std::vector<float>> inputs;   // one array per plug-in input
    std::vector<std::vector<float>> outputs;  // one array per plug-in output
    std::vector<float*> inputPointers;        // what the plug-in gets
    std::vector<float*> outputPointers;       // what the plug-in gets
    std::vector<double> sumSquares;           // per output channel
    std::vector<float> peaks;                 // per output channel
    std::vector<bool> finite;                 // per output channel
    long frames = 0;                          // frames measured

    // capacity is the largest block the run will use; a negative channel count from the effect
    // becomes zero channels.
    Channels(int inputCount, int outputCount, int capacity)
        : inputs(std::max(inputCount, 0), std::vector<float>(capacity)),
          outputs(std::max(outputCount, 0), std::vector<float>(capacity)),
          sumSquares(outputs.size()),
          peaks(outputs.size()),
          finite(outputs.size(), true) {
        for (auto& channel : inputs) inputPointers.push_back(channel.data());
        for (auto& channel : outputs) outputPointers.push_back(channel.data());
        // Each pointer array ends with a null entry after its last channel.
        inputPointers.push_back(nullptr);
        outputPointers.push_back(nullptr);
    }

    void resetStatistics() {
        std::fill(sumSquares.begin(), sumSquares.end(), 0.0);
        std::fill(peaks.begin(), peaks.end(), 0.0f);
        std::fill(finite.begin(), finite.end(), true);
        frames = 0;
    }

    // count must not exceed the capacity given to the constructor.
    void measure(int32_t count) {
        for (std::size_t c = 0; c < outputs.size(); ++c)
            for (int32_t i = 0; i < count; ++i) {
                const float value = outputs[c][i];
                if (!std::isfinite(value)) {
                    finite[c] = false;
                    // A non-finite sample marks its channel and adds nothing to peak or sum of
                    // squares, yet still counts in frames and so in the rms divisor.
                    continue;
                }
                peaks[c] = std::max(peaks[c], std::fabs(value));
                sumSquares[c] += static_cast<double>(value) * value;
            }
        frames += count;
    }

    // Root of the mean square over every measured frame; a steady 0.5-amplitude sine gives about
    // 0.354.
    double rms(std::size_t c) const { return frames > 0 ? std::sqrt(sumSquares[c] / frames) : 0.0; }

    float loudestPeak() const {
        float peak = 0.0f;
        for (float value : peaks) peak = std::max(peak, value);
        return peak;
    }

    void print(const char* prefix) const {
        bool allFinite = true;
        for (std::size_t c = 0; c < outputs.size(); ++c) {
            std::printf("%schannel.%zu.finite=%d\n", prefix, c, finite[c] ? 1 : 0);
            std::printf("%schannel.%zu.peak=%.9g\n", prefix, c, peaks[c]);
            std::printf("%schannel.%zu.rms=%.9g\n", prefix, c, rms(c));
            allFinite = allFinite && finite[c];
        }
        // The summary is finite only when every output channel stayed finite, and its peak is the
        // largest over all channels.
        std::printf("%sfinite=%d\n%speak=%.9g\n", prefix, allFinite ? 1 : 0, prefix, loudestPeak());
    }
};

// Whether the probe can run the plug-in's audio: a replacing entry and channel counts it can make buffers for. Prints
// the error otherwise.
bool audioUsable(const AEffect& effect) {
    // Unlike load, any fault is rejected here, including a missing replacing entry and channel
    // counts beyond kProbeMaxChannels.
    const Vst2EffectFault fault = checkVst2Effect(&effect, kProbeMaxChannels);
    if (fault != Vst2EffectFault::None) {
        std::printf("error=%s\n", vst2EffectFaultText(fault));
        return false;
    }
    return true;
}

// Fills the inputs with the signal from the given frame on and runs one block.
void runBlock(LoadedEffect& plugin, Channels& channels, long position, int32_t frames, double frequency, float rate) {
    for (auto& channel : channels.inputs)
        for (int32_t i = 0; i < frames; ++i)
            channel[i] = frequency > 0.0 ? static_cast<float>(0.5 * std::sin(2.0 * kPi * frequency *
                                                                             static_cast<double>(position + i) / rate))
                                         : 0.0f;
    // Only this block's frames are cleared, so output the plug-in leaves untouched measures as
    // zero.
    for (auto& channel : channels.outputs) std::fill(channel.begin(), channel.begin() + frames, 0.0f);
    plugin.process(channels.inputPointers.data(), channels.outputPointers.data(), frames);
    channels.measure(frames);
}

int runProcess(LoadedEffect& plugin, const Options& options) {
    const float rate = static_cast<float>(numberOption(options, "rate", 48000.0));
    const std::vector<int32_t> sizes = blockSizes(options);
    // sizes is never empty, so max_element always points at a value; it sets the buffer capacity
    // and the default block size told to the plug-in.
    const int32_t largest = *std::max_element(sizes.begin(), sizes.end());
    // Defaults to half a second of frames, 24000 at 48000 Hz.
    const long total = static_cast<long>(numberOption(options, "frames", rate / 2.0));
    const bool sine = option(options, "signal", "sine") == "sine";
    const double frequency = sine ? numberOption(options, "frequency", 220.0) : 0.0;
    // announce lets the plug-in be told a block size smaller or larger than the blocks it then
    // receives.
    plugin.start(rate, static_cast<int32_t>(numberOption(options, "announce", largest)));
    // On this failure the effect is left running; the destructor's stop sends effMainsChanged(0)
    // and effClose.
    if (!audioUsable(*plugin.effect())) return 1;

    Channels channels(plugin.effect()->numInputs, plugin.effect()->numOutputs, largest);
    long position = 0;
    for (std::size_t block = 0; position < total; ++block) {
        // Sizes cycle and the last block is clipped to what remains: with 64,7,256 and 24000
        // frames, 73 cycles cover 23871 frames, 64 and 7 bring it to 23942, and the final block is
        // 58.
        const int32_t frames = static_cast<int32_t>(std::min<long>(sizes[block % sizes.size()], total - position));
        runBlock(plugin, channels, position, frames, frequency, rate);
        position += frames;
    }
    std::printf("frames=%ld\nrate=%g\n", channels.frames, rate);
    channels.print("");
    plugin.stop();
    return 0;
}

std::vector<char> takeChunk(LoadedEffect& plugin) {
    void* data = nullptr;
    // The effect writes a pointer to its own chunk memory into data and returns the byte count; a
    // non-positive size or a null pointer yields an empty result.
    const intptr_t size = plugin.dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) return {};
    const char* bytes = static_cast<const char*>(data);
    // The bytes are copied so the result does not depend on the effect's memory after stop.
    return std::vector<char>(bytes, bytes + size);
}

int runChunk(const std::string& path, const Options& options) {
    std::string reason;
    LoadedEffect first;
    if (!first.load(path, reason)) {
        std::printf("error=%s\n", reason.c_str());
        return 1;
    }
    first.start(48000.0f, 256);
    const std::vector<char> original = takeChunk(first);
    first.stop();
    std::printf("chunk.size=%zu\n", original.size());
    if (const std::string file = option(options, "save", ""); !file.empty()) {
        std::ofstream out(file, std::ios::binary);
        out.write(original.data(), static_cast<std::streamsize>(original.size()));
        std::printf("chunk.saved=%d\n", out.good() ? 1 : 0);
    }

    // A second, fresh effect receives the chunk, so the comparison shows whether the state
    // survives a round trip into a new instance.
    LoadedEffect second;
    if (!second.load(path, reason)) {
        std::printf("error=%s\n", reason.c_str());
        return 1;
    }
    second.start(48000.0f, 256);
    // A writable copy because effSetChunk takes a non-const pointer; original stays untouched for
    // the comparison.
    std::vector<char> copy = original;
    const intptr_t answer =
        copy.empty() ? 0 : second.dispatch(effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data());
    const std::vector<char> again = takeChunk(second);
    second.stop();
    std::printf("setChunk.answer=%ld\nchunk.againSize=%zu\nchunk.identical=%d\n", static_cast<long>(answer),
                again.size(), again == original ? 1 : 0);
    return 0;
}

// Silence, then one note-on as a MIDI event of the given byte size, then more silence on the inputs.
int runMidi(LoadedEffect& plugin, const Options& options) {
    const float rate = static_cast<float>(numberOption(options, "rate", 48000.0));
    // Each of the two silent runs defaults to a fifth of a second, 9600 frames at 48000 Hz, split
    // into 37 full blocks and one of 128.
    const long part = static_cast<long>(numberOption(options, "frames", rate / 5.0));
    constexpr int32_t kBlock = 256;
    plugin.start(rate, kBlock);
    if (!audioUsable(*plugin.effect())) return 1;
    Channels channels(plugin.effect()->numInputs, plugin.effect()->numOutputs, kBlock);

    auto run = [&](long frames) {
        // Statistics are reset at the start of each run, so the after. values cover only the
        // frames following the note.
        channels.resetStatistics();
        for (long done = 0; done < frames; done += kBlock)
            runBlock(plugin, channels, done, static_cast<int32_t>(std::min<long>(kBlock, frames - done)), 0.0, rate);
    };
    run(part);
    std::printf("before.peak=%.9g\n", channels.loudestPeak());

    VstMidiEvent noteOn{};
    noteOn.type = kVstMidiType;
    // The byte size comes from the command line, so the plug-in can be handed event sizes other
    // than the default 24.
    noteOn.byteSize = static_cast<int32_t>(numberOption(options, "byte-size", 24));
    // Note-on on the first MIDI channel, note 60, velocity 100.
    noteOn.midiData[0] = static_cast<char>(0x90);
    noteOn.midiData[1] = 60;
    noteOn.midiData[2] = 100;
    VstEvents list{};
    list.numEvents = 1;
    // The list holds only this event, in its first slot.
    list.events[0] = reinterpret_cast<VstEvent*>(&noteOn);
    // Sent between the two runs, so the note arrives before the first block of the second run.
    const intptr_t answer = plugin.dispatch(effProcessEvents, 0, 0, &list);
    run(part);
    std::printf("processEvents.answer=%ld\n", static_cast<long>(answer));
    channels.print("after.");
    plugin.stop();
    return 0;
}

bool isCommand(const std::string& word) {
    return word == "info" || word == "process" || word == "chunk" || word == "midi" || word == "editor";
}

// A name without a folder is a file in the current folder; dlopen would search the library path for it instead.
std::string loadablePath(const std::string& given) {
    // For example plug.so becomes ./plug.so while lib/plug.so is kept as given.
    return given.find('/') == std::string::npos ? "./" + given : given;
}

}  // namespace

int main(int argc, char** argv) {
    // A lone argument that is not a command is a plug-in path run as info, so "vst2_probe plug.so"
    // works, while "vst2_probe info" alone falls through to the usage message.
    const bool pathAlone = argc == 2 && !isCommand(argv[1]);
    if (argc < 3 && !pathAlone) {
        std::fprintf(stderr, "usage: %s [info|process|chunk|midi|editor] <plugin.so> [key=value ...]\n", argv[0]);
        return 2;
    }
    const std::string command = pathAlone ? "info" : argv[1];
    const std::string path = loadablePath(pathAlone ? argv[1] : argv[2]);
    // key=value words start after the path: index 2 in the short form, 3 otherwise.
    const Options options = parseOptions(argc, argv, pathAlone ? 2 : 3);
    // chunk and editor load the plug-in themselves; chunk needs two separate effects.
    if (command == "chunk") return runChunk(path, options);
    if (command == "editor") return tmn::probe::runEditorSession(path, options);

    LoadedEffect plugin;
    std::string reason;
    if (!plugin.load(path, reason)) {
        std::printf("error=%s\n", reason.c_str());
        return 1;
    }
    if (command == "info") return runInfo(plugin);
    if (command == "process") return runProcess(plugin, options);
    if (command == "midi") return runMidi(plugin, options);
    // An unrecognised command is only reported here, after the plug-in has already been loaded.
    std::fprintf(stderr, "unknown command %s\n", command.c_str());
    return 2;
}
