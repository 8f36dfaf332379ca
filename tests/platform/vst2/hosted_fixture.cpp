// A VST 2 plug-in for the host tests, shaped by the environment when its entry runs:
//   TMN_HOSTED_NULL            the entry answers null
//   TMN_HOSTED_MAGIC           the magic word (decimal)
//   TMN_HOSTED_NO_DISPATCHER   no dispatcher
//   TMN_HOSTED_NO_REPLACING    no replacing audio entry
//   TMN_HOSTED_INPUTS/OUTPUTS  channel counts (2 and 2 otherwise)
//   TMN_HOSTED_MARK_FROM       outputs from this index on carry the marker 1000 + index (2 otherwise); the others
//                              carry half their input (0 without one)
//   TMN_HOSTED_EFFECT_NAME / TMN_HOSTED_PRODUCT  the names it writes ("fill" writes 300 bytes without a zero)
//   TMN_HOSTED_VENDOR          the vendor string
//   TMN_HOSTED_UID             unique id; TMN_HOSTED_PARAMS parameter count (2 otherwise)
//   TMN_HOSTED_CHUNK           what effGetChunk answers: "none" (answers 0, the default), "-1", "null:N" (N with a null
//                              pointer), "huge" (2^40 with a 16-byte buffer) or a byte count it makes and fills
//   TMN_HOSTED_MIDI            answers canDo "receiveVstMidiEvent" with 1
//   TMN_HOSTED_ASK             comma list of host questions: "time-entry", "time-open", "time-process",
//                              "cando-null", "cando-plural", "cando-singular", "cando-process", "vendor", "product"
//   TMN_HOSTED_PROGRAMS        program names by index, comma-separated ("Init,Lead,,Pad"); an index past the list
//                              answers 0 without a name; "count:N" names N programs "Program 1" to "Program N".
//                              Unset: every index answers TMN_HOSTED_PROGRAM ("Program" otherwise).
//   TMN_HOSTED_EDITOR          "<width>x<height>": an own editor of that size; effEditGetRect, effEditOpen and
//                              effEditClose are logged, effEditIdle calls are counted (hostedFixtureIdleCount)
//   TMN_HOSTED_PARAM_LABEL / TMN_HOSTED_PARAM_DISPLAY / TMN_HOSTED_PARAM_NAME  the parameter texts ("fill" writes 300
//                              bytes without a zero); by default "%", the value in per cent ("25 %") and
//                              "Param <index>"
//   TMN_HOSTED_THREADS         every log line ends in " @<thread id>"
// Every call and event it receives is appended to a log that tests read through hostedFixtureLog.

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst2_interface.h"

// The main-only build exports its entry under the symbol "main", as some plug-ins do.
#if defined(TMN_HOSTED_MAIN_ONLY)
extern "C" __attribute__((visibility("default"))) AEffect* hostedEntry(audioMasterCallback callback) __asm__("main");
#define TMN_HOSTED_ENTRY hostedEntry
#else
#define TMN_HOSTED_ENTRY VSTPluginMain
#endif

namespace {

char callLog[1 << 20];                  // every call, one line each, zero-terminated
std::size_t logLength = 0;              // bytes used in callLog
std::vector<std::uint8_t> chunk;        // the chunk it answers with
std::vector<float> parameters;          // parameter values
audioMasterCallback host = nullptr;     // the host that made it
AEffect effect{};                       // the one effect
int markFrom = 2;                       // first output that carries the marker
ERect editorRect{};                     // what effEditGetRect answers
std::atomic<long> idleCalls{0};         // effEditIdle calls since the entry
std::atomic<intptr_t> editorWindow{0};  // the window effEditOpen got, 0 while closed

const char* setting(const char* name) { return std::getenv(name); }
bool asks(const char* question) {
    const char* list = setting("TMN_HOSTED_ASK");
    return list && std::strstr(list, question);
}
int number(const char* name, int fallback) {
    const char* text = setting(name);
    return text ? std::atoi(text) : fallback;
}
// Appends one line without allocating (the host calls some entries on its audio path).
__attribute__((format(printf, 1, 2))) void note(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const std::size_t room = sizeof callLog - logLength;
    const int written = std::vsnprintf(callLog + logLength, room > 1 ? room - 1 : 0, format, arguments);
    va_end(arguments);
    if (written > 0) logLength = std::min(logLength + static_cast<std::size_t>(written), sizeof callLog - 2);
    if (setting("TMN_HOSTED_THREADS")) {
        const std::size_t left = sizeof callLog - logLength;
        const int tagged = std::snprintf(callLog + logLength, left > 1 ? left - 1 : 0, " @%ld", syscall(SYS_gettid));
        if (tagged > 0) logLength = std::min(logLength + static_cast<std::size_t>(tagged), sizeof callLog - 2);
    }
    callLog[logLength++] = '\n';
    callLog[logLength] = '\0';
}

void writeName(void* ptr, const char* variable, const char* fallback) {
    const char* text = setting(variable);
    if (!text) text = fallback;
    if (std::strcmp(text, "fill") == 0) {
        std::memset(ptr, 'x', 300);
    } else {
        std::strcpy(static_cast<char*>(ptr), text);
    }
}

// The program's name by TMN_HOSTED_PROGRAMS; false for a program without one.
bool programName(int index, char* out) {
    const char* list = setting("TMN_HOSTED_PROGRAMS");
    if (!list) {
        writeName(out, "TMN_HOSTED_PROGRAM", "Program");
        return true;
    }
    if (std::strncmp(list, "count:", 6) == 0) {
        if (index < 0 || index >= std::atoi(list + 6)) return false;
        std::snprintf(out, 64, "Program %d", index + 1);
        return true;
    }
    const char* start = list;
    for (int at = 0; at < index && start; ++at) {
        start = std::strchr(start, ',');
        if (start) ++start;
    }
    if (index < 0 || !start) return false;
    const char* end = std::strchr(start, ',');
    const std::size_t length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
    std::memcpy(out, start, std::min<std::size_t>(length, 63));
    return true;
}

// The program count TMN_HOSTED_PROGRAMS describes (1 without it).
int programCount() {
    const char* list = setting("TMN_HOSTED_PROGRAMS");
    if (!list) return 1;
    if (std::strncmp(list, "count:", 6) == 0) return std::atoi(list + 6);
    return 1 + static_cast<int>(std::count(list, list + std::strlen(list), ','));
}

// A parameter text by its variable, or the default.
void parameterText(void* ptr, const char* variable, int index) {
    if (setting(variable)) {
        writeName(ptr, variable, "");
        return;
    }
    char* out = static_cast<char*>(ptr);
    if (std::strcmp(variable, "TMN_HOSTED_PARAM_LABEL") == 0) {
        std::strcpy(out, "%");
    } else if (std::strcmp(variable, "TMN_HOSTED_PARAM_NAME") == 0) {
        std::snprintf(out, 24, "Param %d", index);
    } else {
        const float value = index >= 0 && static_cast<std::size_t>(index) < parameters.size() ? parameters[index] : 0;
        std::snprintf(out, 24, "%.0f %%", static_cast<double>(value) * 100.0);
    }
}

void askTime(const char* when, AEffect* asking) {
    const auto* info = reinterpret_cast<const VstTimeInfo*>(host(asking, audioMasterGetTime, 0, 0, nullptr, 0.0f));
    if (!info) {
        note("time %s none", when);
        return;
    }
    note("time %s pos %.0f rate %.0f ppq %.6f tempo %.0f sig %d/%d flags %x", when, info->samplePos, info->sampleRate,
         info->ppqPos, info->tempo, info->timeSigNumerator, info->timeSigDenominator,
         static_cast<unsigned>(info->flags));
}

void askHost() {
    if (asks("cando-null"))
        note("cando null %ld", static_cast<long>(host(&effect, audioMasterCanDo, 0, 0, nullptr, 0)));
    char plural[] = "sendVstMidiEvents";
    char singular[] = "sendVstMidiEvent";
    if (asks("cando-plural"))
        note("cando plural %ld", static_cast<long>(host(&effect, audioMasterCanDo, 0, 0, plural, 0)));
    if (asks("cando-singular")) {
        note("cando singular %ld", static_cast<long>(host(&effect, audioMasterCanDo, 0, 0, singular, 0)));
    }
    char text[80];
    std::memset(text, '#', sizeof text);
    if (asks("vendor")) {
        host(&effect, audioMasterGetVendorString, 0, 0, text, 0);
        note("vendor %s %zu", text, std::strlen(text));
    }
    std::memset(text, '#', sizeof text);
    if (asks("product")) {
        host(&effect, audioMasterGetProductString, 0, 0, text, 0);
        note("product %s", text);
    }
}

intptr_t answerChunk(void* ptr) {
    const char* mode = setting("TMN_HOSTED_CHUNK");
    auto** out = static_cast<void**>(ptr);
    if (!mode || std::strcmp(mode, "none") == 0) return 0;
    if (std::strcmp(mode, "-1") == 0) {
        *out = chunk.data();
        return -1;
    }
    if (std::strncmp(mode, "null:", 5) == 0) {
        *out = nullptr;
        return std::atoi(mode + 5);
    }
    if (std::strcmp(mode, "huge") == 0) {
        chunk.assign(16, 0x5a);
        *out = chunk.data();
        return static_cast<intptr_t>(1) << 40;
    }
    if (chunk.empty()) {
        chunk.resize(static_cast<std::size_t>(std::atoi(mode)));
        for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    *out = chunk.data();
    return static_cast<intptr_t>(chunk.size());
}

intptr_t dispatch(AEffect* self, int32_t opcode, int32_t index, intptr_t value, void* ptr, float option) {
    switch (opcode) {
    case effOpen:
        note("open");
        if (asks("time-open")) askTime("open", self);
        askHost();
        return 0;
    case effClose:
        note("close");
        return 0;
    case effSetProgram:
        note("program %ld", static_cast<long>(value));
        return 0;
    case effSetSampleRate:
        note("rate %d", static_cast<int>(option));
        return 0;
    case effSetBlockSize:
        note("block %ld", static_cast<long>(value));
        return 0;
    case effMainsChanged:
        note("mains %ld", static_cast<long>(value));
        return 0;
    case effGetChunk:
        return answerChunk(ptr);
    case effSetChunk: {
        note("set chunk %ld index %d", static_cast<long>(value), index);
        const auto* bytes = static_cast<const std::uint8_t*>(ptr);
        chunk.assign(bytes, bytes + value);
        return 0;
    }
    case effProcessEvents: {
        const auto* list = static_cast<const VstEvents*>(ptr);
        for (int32_t i = 0; i < list->numEvents; ++i) {
            const auto* event = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
            note("event %d of %d type %d size %d flags %d bytes %02x %02x %02x %02x", i, list->numEvents, event->type,
                 event->byteSize, event->flags, static_cast<unsigned char>(event->midiData[0]),
                 static_cast<unsigned char>(event->midiData[1]), static_cast<unsigned char>(event->midiData[2]),
                 static_cast<unsigned char>(event->midiData[3]));
        }
        return 1;
    }
    case effGetProgramNameIndexed:
        return programName(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetParamLabel:
        parameterText(ptr, "TMN_HOSTED_PARAM_LABEL", index);
        return 0;
    case effGetParamDisplay:
        parameterText(ptr, "TMN_HOSTED_PARAM_DISPLAY", index);
        return 0;
    case effGetParamName:
        parameterText(ptr, "TMN_HOSTED_PARAM_NAME", index);
        return 0;
    case effEditGetRect:
        note("edit rect");
        if (!(effect.flags & effFlagsHasEditor)) return 0;
        *static_cast<ERect**>(ptr) = &editorRect;
        return 1;
    case effEditOpen:
        note("edit open %d", ptr ? 1 : 0);
        editorWindow = reinterpret_cast<intptr_t>(ptr);
        return 1;
    case effEditIdle:
        ++idleCalls;
        return 0;
    case effEditClose:
        note("edit close");
        editorWindow = 0;
        return 0;
    case effGetEffectName:
        writeName(ptr, "TMN_HOSTED_EFFECT_NAME", "Fixture effect");
        return 1;
    case effGetProductString:
        writeName(ptr, "TMN_HOSTED_PRODUCT", "Fixture product");
        return 1;
    case effGetVendorString:
        writeName(ptr, "TMN_HOSTED_VENDOR", "Fixture vendor");
        return 1;
    case effCanDo:
        return setting("TMN_HOSTED_MIDI") && ptr && std::strcmp(static_cast<char*>(ptr), "receiveVstMidiEvent") == 0;
    default:
        return 0;
    }
}

void setParameter(AEffect*, int32_t index, float value) {
    note("set param %d %g", index, static_cast<double>(value));
    if (index >= 0 && static_cast<std::size_t>(index) < parameters.size()) parameters[index] = value;
}

float getParameter(AEffect*, int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < parameters.size() ? parameters[index] : -1.0f;
}

void process(AEffect* self, float** inputs, float** outputs, int32_t frames) {
    note("process %d", frames);
    if (asks("time-process")) askTime("process", self);
    char idle[] = "supplyIdle";
    if (asks("cando-process"))
        note("cando process %ld", static_cast<long>(host(self, audioMasterCanDo, 0, 0, idle, 0)));
    for (int32_t c = self->numOutputs - 1; c >= 0; --c) {
        if (!outputs[c]) {
            note("null output %d", c);
            continue;
        }
        if (c >= 2 && c < self->numInputs && inputs[c][0] != 0.0f) note("dirty input %d", c);
        for (int32_t i = 0; i < frames; ++i) {
            const float input = c < self->numInputs && inputs[c] ? inputs[c][i] : 0.0f;
            outputs[c][i] = c >= markFrom ? 1000.0f + static_cast<float>(c) : 0.5f * input;
        }
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* hostedFixtureLog() { return callLog; }
extern "C" __attribute__((visibility("default"))) void hostedFixtureClearLog() {
    logLength = 0;
    callLog[0] = '\0';
}
extern "C" __attribute__((visibility("default"))) long hostedFixtureIdleCount() { return idleCalls.load(); }
extern "C" __attribute__((visibility("default"))) intptr_t hostedFixtureEditorWindow() { return editorWindow.load(); }

extern "C" __attribute__((visibility("default"))) AEffect* TMN_HOSTED_ENTRY(audioMasterCallback callback) {
    host = callback;
    if (asks("time-entry")) askTime("entry", nullptr);
    if (setting("TMN_HOSTED_NULL")) return nullptr;
    chunk.clear();
    effect = AEffect{};
    effect.magic = number("TMN_HOSTED_MAGIC", kEffectMagic);
    effect.dispatcher = setting("TMN_HOSTED_NO_DISPATCHER") ? nullptr : dispatch;
    effect.setParameter = setParameter;
    effect.getParameter = getParameter;
    effect.numParams = number("TMN_HOSTED_PARAMS", 2);
    effect.numInputs = number("TMN_HOSTED_INPUTS", 2);
    effect.numOutputs = number("TMN_HOSTED_OUTPUTS", 2);
    effect.uniqueID = number("TMN_HOSTED_UID", 0x466b7831);
    effect.processReplacing = setting("TMN_HOSTED_NO_REPLACING") ? nullptr : process;
    markFrom = number("TMN_HOSTED_MARK_FROM", 2);
    effect.numPrograms = programCount();
    idleCalls = 0;
    editorWindow = 0;
    if (const char* size = setting("TMN_HOSTED_EDITOR")) {
        int width = 0;
        int height = 0;
        std::sscanf(size, "%dx%d", &width, &height);
        editorRect = ERect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
        effect.flags |= effFlagsHasEditor;
    }
    const int count = effect.numParams;
    parameters.assign(count > 0 && count <= 4096 ? static_cast<std::size_t>(count) : 0, 0.25f);
    note("entry");
    return &effect;
}
