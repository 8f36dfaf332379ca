/*
 * Drives a VST2 plug-in's editor through a scripted X session. runEditorSession arms a SIGALRM
 * deadline and opens the display, or falls back to a headless check. It loads one or two
 * instances, each with its own parent window, and parses the script into steps. EditorSession::run
 * executes the steps in order, printing key=value lines prefixed "step.<n>.<verb>". Waiting steps
 * keep sending effEditIdle to every instance between polls, and finish closes each editor, reports
 * its child windows and stops the plug-ins before the parents are destroyed.
 */
#include "tools/vst2_probe/editor_session.h"

// The plug-in interface comes before Xlib, whose macros (None, Status) would rename its enumerators.
#include "platform/process_holdings.h"
#include "plugin/editor_audio_ring.h"
#include "tools/vst2_probe/dialog_answer.h"
#include "tools/vst2_probe/probe_host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace tmn::probe {
namespace {

// Pause between effEditIdle rounds in every waiting loop, and the time each drag step idles.
constexpr auto kIdlePeriod = std::chrono::milliseconds(20);
constexpr int kDragSteps = 10;
// Block size and sample rate given to the plug-in at start and used by every process call, so one
// block spans about 5.3 ms.
constexpr int32_t kProcessBlock = 256;
constexpr float kProcessRate = 48000.0f;

int xErrors = 0;  // X errors on the probe's own connection

// Installed as the X error handler, so an error is printed and counted for the closing xerrors
// line instead of ending the probe.
int countXError(Display*, XErrorEvent* error) {
    ++xErrors;
    std::printf("xerror.code=%d\n", error->error_code);
    return 0;
}

// The watchdog: a run past its deadline ends the probe with a line saying so.
void onDeadline(int) {
    // Uses only write and _exit, as a signal handler may call only async-signal-safe functions;
    // exit code 3 sets a deadline apart from the usual 1.
    static const char line[] = "error=deadline\n";
    (void)!write(STDOUT_FILENO, line, sizeof line - 1);
    _exit(3);
}

// Plays an instance on a thread of its own, as a host's audio thread does: blocks of a 220 Hz sine paced at the
// probe's rate, counting them and those whose output came out all zero.
class PacedPlay {
public:
    // thread is declared last, so the flag and counters exist before play starts.
    explicit PacedPlay(LoadedEffect& played) : effect(played), thread([this] { play(); }) {}
    ~PacedPlay() {
        // Setting the flag before the join lets the loop end after at most one more block.
        stopping = true;
        thread.join();
    }
    PacedPlay(const PacedPlay&) = delete;
    PacedPlay& operator=(const PacedPlay&) = delete;

    void print(const char* prefix) const {
        std::printf("%s.blocks=%ld\n%s.silent=%ld\n", prefix, blocks.load(), prefix, silent.load());
    }

private:
    void play() {
        std::vector<float> in[2] = {std::vector<float>(kProcessBlock), std::vector<float>(kProcessBlock)};
        std::vector<float> out[2] = {std::vector<float>(kProcessBlock), std::vector<float>(kProcessBlock)};
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        // One block's duration: 1e9 × 256 / 48000 ≈ 5,333,333 ns.
        const auto period = std::chrono::nanoseconds(static_cast<long>(1e9 * kProcessBlock / kProcessRate));
        // Sleeping until an advancing deadline, rather than for a fixed span, keeps the average
        // rate even when a block runs late.
        auto due = std::chrono::steady_clock::now();
        for (long done = 0; !stopping; done += kProcessBlock) {
            std::this_thread::sleep_until(due);
            due += period;
            // The phase index wraps every 48000 samples. 220 Hz makes exactly 220 cycles in one
            // second, so the wrap does not break the sine.
            for (int32_t i = 0; i < kProcessBlock; ++i)
                in[0][i] = in[1][i] =
                    static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979323846 * 220.0 *
                                                      static_cast<double>((done + i) % 48000) / kProcessRate));
            effect.process(inputs, outputs, kProcessBlock);
            // Only the left output is checked for silence.
            if (std::all_of(out[0].begin(), out[0].end(), [](float v) { return v == 0.0f; })) ++silent;
            ++blocks;
        }
    }

    LoadedEffect& effect;               // the played instance
    std::atomic<bool> stopping{false};  // ends the thread
    std::atomic<long> blocks{0};        // blocks played
    std::atomic<long> silent{0};        // of them, all zero
    std::thread thread;                 // the host's audio thread; started last
};

// One plug-in instance with the parent window the probe made for its editor.
struct EditorHost {
    LoadedEffect plugin;  // the effect, until effclose
    Window parent = 0;    // the probe's window handed to effEditOpen
    int left = 0;         // the parent's place on the screen
    int top = 0;
    int width = 0;  // the editor's rectangle
    int height = 0;
    bool closed = false;                // effclose ran
    std::unique_ptr<PacedPlay> player;  // the audio thread while playstart runs it
};

// One script step, parsed from "verb:argument@instance"; the instance defaults to 0.
struct Step {
    std::string verb;
    std::string argument;
    int instance = 0;
};

// Steps are separated by ';' and empty ones are skipped. Text after the last '@' is always read as
// the instance, and the first ':' before it divides verb from argument, so an argument may contain
// ':'. For example, "waitname:-1,500,Init@1" gives verb waitname, argument "-1,500,Init" and
// instance 1. atoi turns a non-numeric instance into 0.
std::vector<Step> parseScript(const std::string& script) {
    std::vector<Step> steps;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find(';', start);
        if (end == std::string::npos) end = script.size();
        std::string text = script.substr(start, end - start);
        start = end + 1;
        if (text.empty()) continue;
        Step step;
        if (const std::size_t at = text.rfind('@'); at != std::string::npos) {
            step.instance = std::atoi(text.c_str() + at + 1);
            text.resize(at);
        }
        const std::size_t colon = text.find(':');
        step.verb = text.substr(0, colon);
        if (colon != std::string::npos) step.argument = text.substr(colon + 1);
        steps.push_back(step);
    }
    return steps;
}

// Reads "a,b"; a number that is missing or does not parse stays 0, so "12" gives (12, 0).
std::pair<int, int> pairOf(const std::string& text) {
    int first = 0;
    int second = 0;
    std::sscanf(text.c_str(), "%d,%d", &first, &second);
    return {first, second};
}

class EditorSession {
public:
    EditorSession(Display* display, std::vector<std::unique_ptr<EditorHost>>& hosts) : x(display), hosts(hosts) {}

    bool run(const Step& step, int number);
    void finish();

private:
    // Does no bounds check; run checks the instance before any step reaches here.
    EditorHost& host(int instance) { return *hosts[static_cast<std::size_t>(instance)]; }
    intptr_t dispatch(EditorHost& target, int32_t opcode, intptr_t value = 0, void* ptr = nullptr) {
        // After effclose every dispatch answers 0 without calling the plug-in.
        return target.closed ? 0 : target.plugin.dispatch(opcode, 0, value, ptr);
    }
    void idleAll() {
        for (auto& target : hosts) dispatch(*target, effEditIdle);
        // Syncs the probe's own connection after each round of idle calls.
        XSync(x, False);
    }
    void waitIdling(std::chrono::milliseconds span);
    void waitForChild(EditorHost& target, std::chrono::milliseconds most, const char* prefix);
    bool idleUntil(const std::function<bool()>& done, std::chrono::milliseconds most);
    void runCycles(EditorHost& target, const std::string& argument, const char* prefix);
    void waitForName(EditorHost& target, const std::string& argument, const char* prefix);
    void waitForSize(const std::string& argument, const char* prefix);
    unsigned childWindows(EditorHost& target);
    intptr_t openEditor(EditorHost& target, void* window) { return dispatch(target, effEditOpen, 0, window); }
    void printTree(const char* prefix, EditorHost& target);
    void movePointer(EditorHost& target, int editorX, int editorY);
    void process(EditorHost& target, int frames, const char* prefix);
    void grab(EditorHost& target, const std::string& file, const char* prefix);
    void setChunk(EditorHost& target, const std::string& file, const char* prefix);
    void getChunk(EditorHost& target, const std::string& file, const char* prefix);
    std::vector<char> chunkOf(EditorHost& target);
    void waitForChunk(EditorHost& target, const std::string& argument, const char* prefix);
    void waitForProcesses(const std::string& argument, const char* prefix);
    void waitReporting(const std::function<bool()>& done, std::chrono::milliseconds most, const char* prefix);
    void sendMidi(EditorHost& target, const std::string& bytes);
    Window staleWindow();

    Display* x;                                       // the probe's display connection
    std::vector<std::unique_ptr<EditorHost>>& hosts;  // every instance
    int pointerX = 0;                                 // where the pointer is, in screen coordinates
    int pointerY = 0;
    // Set by a dialog step and cleared by dialogdone.
    std::unique_ptr<DialogAnswer> dialog;  // the thread answering the next dialog, from `dialog` on
};

void EditorSession::waitIdling(std::chrono::milliseconds span) {
    // A do-while, so even a zero span idles once.
    const auto end = std::chrono::steady_clock::now() + span;
    do {
        idleAll();
        std::this_thread::sleep_for(kIdlePeriod);
    } while (std::chrono::steady_clock::now() < end);
}

unsigned EditorSession::childWindows(EditorHost& target) {
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // A parent of 0 (after destroy-parent) or a failed query counts as having no children.
    if (!target.parent || !XQueryTree(x, target.parent, &root, &parentOfParent, &children, &count)) return 0;
    if (children) XFree(children);
    return count;
}

void EditorSession::waitForChild(EditorHost& target, std::chrono::milliseconds most, const char* prefix) {
    const auto start = std::chrono::steady_clock::now();
    unsigned count = 0;
    // Counts children again on each pass, and idles while there are none, until the time runs out.
    while ((count = childWindows(target)) == 0 && std::chrono::steady_clock::now() - start < most) {
        idleAll();
        std::this_thread::sleep_for(kIdlePeriod);
    }
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%s.children=%u\n%s.ms=%ld\n", prefix, count, prefix, static_cast<long>(taken.count()));
}

bool EditorSession::idleUntil(const std::function<bool()>& done, std::chrono::milliseconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        idleAll();
        std::this_thread::sleep_for(kIdlePeriod);
    }
    return true;
}

void EditorSession::waitForName(EditorHost& target, const std::string& argument, const char* prefix) {
    int id = 0;
    int most = 0;
    int consumed = 0;
    // The argument is "<id>,<ms>,<name>". %n records how far the two numbers reach, so the rest,
    // commas included, is the wanted name. An id below 0 asks for the current program's name
    // instead of an indexed one.
    std::sscanf(argument.c_str(), "%d,%d,%n", &id, &most, &consumed);
    const std::string wanted = consumed > 0 ? argument.substr(static_cast<std::size_t>(consumed)) : std::string();
    char name[kVstMaxProgNameLen + 1] = {};
    waitReporting(
        [&] {
            // Cleared on each poll, so a shorter answer does not keep the tail of an earlier name.
            std::fill(std::begin(name), std::end(name), '\0');
            if (!target.closed && id < 0) target.plugin.dispatch(effGetProgramName, 0, 0, name);
            if (!target.closed && id >= 0) target.plugin.dispatch(effGetProgramNameIndexed, id, 0, name);
            // A closed instance leaves the name empty, which matches only an empty wanted name.
            return wanted == name;
        },
        std::chrono::milliseconds(most), prefix);
    std::printf("%s.name=%s\n", prefix, name);
}

void EditorSession::waitForSize(const std::string& argument, const char* prefix) {
    int width = 0;
    int height = 0;
    int most = 0;
    // The argument is "<width>,<height>,<ms>"; the wait succeeds once any size in sizesAsked
    // matches both exactly.
    std::sscanf(argument.c_str(), "%d,%d,%d", &width, &height, &most);
    waitReporting(
        [&] {
            const std::vector<AskedSize>& sizes = sizesAsked();
            return std::any_of(sizes.begin(), sizes.end(),
                               [&](const AskedSize& size) { return size.width == width && size.height == height; });
        },
        std::chrono::milliseconds(most), prefix);
}

void EditorSession::runCycles(EditorHost& target, const std::string& argument, const char* prefix) {
    // The argument is "<rounds>,<every>". Every every-th round waits for the editor processes to
    // end, opens the editor, then waits for a child window under the parent; the other rounds open
    // and close straight away. An every of 0 or less means 10, so "25,0" waits on rounds 10 and
    // 20.
    const auto [rounds, every] = pairOf(argument);
    const int waitEvery = every > 0 ? every : 10;
    void* parentId = reinterpret_cast<void*>(static_cast<uintptr_t>(target.parent));
    const auto noChild = [] { return childProcesses().empty(); };
    const auto start = std::chrono::steady_clock::now();
    int opened = 0;
    int waited = 0;
    int framed = 0;
    for (int round = 1; round <= rounds; ++round) {
        const bool waits = round % waitEvery == 0;
        // A frame left by an editor process still ending would count for this round's.
        if (waits) idleUntil(noChild, std::chrono::seconds(5));
        // opened counts only answers of exactly 1.
        if (openEditor(target, parentId) == 1) ++opened;
        idleAll();
        if (waits) {
            ++waited;
            if (idleUntil([&] { return childWindows(target) > 0; }, std::chrono::seconds(20))) ++framed;
        }
        // Closes in every round, whether or not the frame appeared.
        dispatch(target, effEditClose);
    }
    // Lets the editor processes of the last rounds end before children are counted for the report.
    idleUntil(noChild, std::chrono::seconds(5));
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%s.opened=%d\n%s.waited=%d\n%s.framed=%d\n%s.children=%zu\n%s.ms=%ld\n", prefix, opened, prefix,
                waited, prefix, framed, prefix, childProcesses().size(), prefix, static_cast<long>(taken.count()));
}

void EditorSession::printTree(const char* prefix, EditorHost& target) {
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Flushes the probe's own requests and waits on them before querying the tree.
    XSync(x, False);
    if (!XQueryTree(x, target.parent, &root, &parentOfParent, &children, &count)) {
        // -1 tells a failed query, such as one on a parent that no longer exists, apart from a
        // parent with no children.
        std::printf("%s.children=-1\n", prefix);
        return;
    }
    std::printf("%s.children=%u\n", prefix, count);
    for (unsigned k = 0; k < count; ++k) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(x, children[k], &attributes);
        std::printf("%s.child.%u=%d,%d,%d,%d,%s\n", prefix, k, attributes.x, attributes.y, attributes.width,
                    attributes.height, attributes.map_state == IsViewable ? "viewable" : "hidden");
    }
    if (children) XFree(children);
}

void EditorSession::movePointer(EditorHost& target, int editorX, int editorY) {
    // Turns editor coordinates into screen ones through the parent's place, which startHost set.
    pointerX = target.left + editorX;
    pointerY = target.top + editorY;
    XTestFakeMotionEvent(x, DefaultScreen(x), pointerX, pointerY, CurrentTime);
    XSync(x, False);
}

void EditorSession::process(EditorHost& target, int frames, const char* prefix) {
    std::vector<float> in(kProcessBlock);
    std::vector<float> out[2] = {std::vector<float>(kProcessBlock), std::vector<float>(kProcessBlock)};
    std::vector<float> inCopy(kProcessBlock);
    // Both inputs get the same 0.9-amplitude 220 Hz sine, held in two separate buffers.
    float* inputs[2] = {in.data(), inCopy.data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    long firstSound = -1;
    float peak = 0.0f;
    // Runs whole blocks, so the frame count is rounded up: 300 frames runs two blocks, 512 frames
    // in all.
    for (long done = 0; done < frames; done += kProcessBlock) {
        for (int32_t i = 0; i < kProcessBlock; ++i)
            in[i] = inCopy[i] = static_cast<float>(
                0.9 * std::sin(2.0 * 3.14159265358979323846 * 220.0 * static_cast<double>(done + i) / kProcessRate));
        // A closed instance is skipped; its output then stays zero, and firstSound stays -1.
        if (!target.closed) target.plugin.process(inputs, outputs, kProcessBlock);
        for (int32_t i = 0; i < kProcessBlock; ++i) {
            const float value = std::fabs(out[0][i]);
            // firstSound is the frame index counted across blocks: a first non-zero left sample at
            // index 10 of the third block gives 2 × 256 + 10 = 522.
            if (value > 0.0f && firstSound < 0) firstSound = done + i;
            peak = std::max(peak, value);
        }
    }
    std::printf("%s.firstSound=%ld\n%s.peak=%.6g\n", prefix, firstSound, prefix, peak);
}

void EditorSession::grab(EditorHost& target, const std::string& file, const char* prefix) {
    XSync(x, False);
    // Captures the parent window, named by its hex id, with the external import command; shot is 1
    // only when the command exits with 0.
    const std::string command = "import -screen -window 0x" + [&] {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(target.parent));
        return std::string(hex);
    }() + " 'png:" + file + "' 2>/dev/null";
    std::printf("%s.shot=%d\n", prefix, std::system(command.c_str()) == 0 ? 1 : 0);
}

void EditorSession::setChunk(EditorHost& target, const std::string& file, const char* prefix) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const intptr_t answer =
        bytes.empty() ? -1 : dispatch(target, effSetChunk, static_cast<intptr_t>(bytes.size()), bytes.data());
    std::printf("%s.bytes=%zu\n%s.answer=%ld\n", prefix, bytes.size(), prefix, static_cast<long>(answer));
}

void EditorSession::getChunk(EditorHost& target, const std::string& file, const char* prefix) {
    const std::vector<char> bytes = chunkOf(target);
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // saved is 1 only when the stream is still good after the write.
    std::printf("%s.size=%zu\n%s.saved=%d\n", prefix, bytes.size(), prefix, out.good() ? 1 : 0);
}

// The plug-in's chunk as effGetChunk answers it; empty when it answers none.
std::vector<char> EditorSession::chunkOf(EditorHost& target) {
    void* data = nullptr;
    // effGetChunk hands back a pointer into the plug-in's memory, so the bytes are copied out at
    // once.
    const intptr_t size = dispatch(target, effGetChunk, 0, &data);
    if (size <= 0 || !data) return {};
    const char* bytes = static_cast<const char*>(data);
    return {bytes, bytes + size};
}

// "same,<ms>,<file>" or "moved,<ms>,<file>": idles until the plug-in's chunk holds the file's bytes, or other bytes.
void EditorSession::waitForChunk(EditorHost& target, const std::string& argument, const char* prefix) {
    char how[8] = {};
    int most = 0;
    int consumed = 0;
    // %7[a-z] keeps at most 7 letters, which fits the 8-byte buffer. Any word other than "same"
    // means moved: the wait then ends once the chunk differs from the file.
    std::sscanf(argument.c_str(), "%7[a-z],%d,%n", how, &most, &consumed);
    const bool same = std::string(how) == "same";
    std::ifstream in(consumed > 0 ? argument.substr(static_cast<std::size_t>(consumed)) : std::string(),
                     std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    waitReporting([&] { return (chunkOf(target) == file) == same; }, std::chrono::milliseconds(most), prefix);
}

// "<n>,<ms>": idles until the probe has n child processes, zombies included.
void EditorSession::waitForProcesses(const std::string& argument, const char* prefix) {
    const auto [count, most] = pairOf(argument);
    const auto wanted = static_cast<std::size_t>(count);
    // childProcesses includes zombies, so exited children that have not yet been reaped still
    // count towards n.
    waitReporting([&] { return childProcesses().size() == wanted; }, std::chrono::milliseconds(most), prefix);
}

// Idles until the condition holds, at most that long; prints whether it did and the milliseconds taken.
void EditorSession::waitReporting(const std::function<bool()>& done, std::chrono::milliseconds most,
                                  const char* prefix) {
    const auto start = std::chrono::steady_clock::now();
    // Both the success flag and the elapsed time are printed, including on timeout, when the time
    // is about the limit.
    const bool found = idleUntil(done, most);
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%s.found=%d\n%s.ms=%ld\n", prefix, found ? 1 : 0, prefix, static_cast<long>(taken.count()));
}

// One event, then a block of silence, in which the plug-in takes it.
void EditorSession::sendMidi(EditorHost& target, const std::string& bytes) {
    // The argument is "status,data1,data2" in decimal; missing values stay 0.
    int status = 0, first = 0, second = 0;
    std::sscanf(bytes.c_str(), "%d,%d,%d", &status, &first, &second);
    VstMidiEvent event{};
    event.type = kVstMidiType;
    // byteSize holds the size of the whole VstMidiEvent struct.
    event.byteSize = sizeof event;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(first);
    event.midiData[2] = static_cast<char>(second);
    VstEvents events{};
    events.numEvents = 1;
    // The event lives in this stack frame; the block processed below lets the plug-in take it
    // before the function returns.
    events.events[0] = reinterpret_cast<VstEvent*>(&event);
    dispatch(target, effProcessEvents, 0, &events);
    std::vector<float> silence[2] = {std::vector<float>(kProcessBlock), std::vector<float>(kProcessBlock)};
    std::vector<float> out[2] = {std::vector<float>(kProcessBlock), std::vector<float>(kProcessBlock)};
    float* inputs[2] = {silence[0].data(), silence[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    // Runs one block of silence so that the event is handled now and not at the next process call.
    if (!target.closed) target.plugin.process(inputs, outputs, kProcessBlock);
}

// The heads of the editor's ring, read from the plug-in's ring file as the editor process maps it.
void printRingHeads(const char* prefix) {
    long long written = -1;
    long long consumed = -1;
    std::error_code error;
    // Scans the probe's open descriptors through their /proc/self/fd links for the ring's memfd,
    // recognised by its name. Only the header is mapped, read-only and shared, so the heads read
    // are the current ones.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (error || target.rfind("/memfd:TormalinII_editor_ring", 0) != 0) continue;
        const int file = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) continue;
        void* memory = mmap(nullptr, sizeof(EditorAudioRing::Header), PROT_READ, MAP_SHARED, file, 0);
        // The mapping stays valid after the descriptor is closed.
        close(file);
        if (memory == MAP_FAILED) continue;
        const auto* header = static_cast<const EditorAudioRing::Header*>(memory);
        written = static_cast<long long>(header->written.load());
        consumed = static_cast<long long>(header->consumed.load());
        munmap(memory, sizeof(EditorAudioRing::Header));
        break;
    }
    // Both stay -1 when no matching descriptor is found, or when mapping fails for every match.
    std::printf("%s.written=%lld\n%s.read=%lld\n", prefix, written, prefix, consumed);
}

// The id of a window that existed and is gone: it names no window on the server.
Window EditorSession::staleWindow() {
    // Creating and destroying a real window gives an id the server issued, which no longer names a
    // window after the sync.
    const Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x, gone);
    XSync(x, False);
    return gone;
}

bool EditorSession::run(const Step& step, int number) {
    // The instance is checked here, so host() can index without checks.
    if (step.instance < 0 || step.instance >= static_cast<int>(hosts.size())) {
        std::printf("error=step %d names instance %d\n", number, step.instance);
        return false;
    }
    EditorHost& target = host(step.instance);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "step.%d.%s", number, step.verb.c_str());
    // Prints a dispatch result under the step's prefix, such as "step.2.open.answer=1".
    const auto answer = [&](intptr_t value) { std::printf("%s.answer=%ld\n", prefix, static_cast<long>(value)); };
    void* parentId = reinterpret_cast<void*>(static_cast<uintptr_t>(target.parent));
    if (step.verb == "wait") {
        waitIdling(std::chrono::milliseconds(std::atoi(step.argument.c_str())));
    } else if (step.verb == "idle") {
        // Runs at least one idle round; the argument is the count.
        for (int k = 0; k < std::max(1, std::atoi(step.argument.c_str())); ++k) idleAll();
    } else if (step.verb == "open") {
        answer(openEditor(target, parentId));
    } else if (step.verb == "close") {
        answer(dispatch(target, effEditClose));
    } else if (step.verb == "reopen") {
        // The close answer is discarded; only the answer of the new open is printed.
        dispatch(target, effEditClose);
        answer(openEditor(target, parentId));
    } else if (step.verb == "open-null") {
        answer(openEditor(target, nullptr));
    } else if (step.verb == "open-stale") {
        // Hands the editor a window id that no longer names a window.
        answer(openEditor(target, reinterpret_cast<void*>(static_cast<uintptr_t>(staleWindow()))));
    } else if (step.verb == "open-thread" || step.verb == "idle-thread") {
        intptr_t value = -1;
        const bool opening = step.verb == "open-thread";
        // Makes the call from a thread other than the one running the script and joins at once, so
        // only the calling thread differs; value is captured by reference and read only after the
        // join.
        std::thread other([&] { value = opening ? openEditor(target, parentId) : dispatch(target, effEditIdle); });
        other.join();
        answer(value);
    } else if (step.verb == "effclose") {
        // Stops the audio thread before the plug-in is stopped, so process is not called on a
        // stopped instance; closed then turns later dispatches into no-ops.
        target.player.reset();
        target.plugin.stop();
        target.closed = true;
    } else if (step.verb == "move") {
        const auto [editorX, editorY] = pairOf(step.argument);
        movePointer(target, editorX, editorY);
    } else if (step.verb == "press" || step.verb == "release") {
        // Presses or releases button 1 at the place of the last move or drag.
        XTestFakeButtonEvent(x, 1, step.verb == "press" ? True : False, CurrentTime);
        XSync(x, False);
    } else if (step.verb == "drag") {
        const auto [dx, dy] = pairOf(step.argument);
        // Starts from the last pointer place in editor coordinates and reaches dx,dy in 10 steps,
        // idling between them; a dx of 50 moves by 5, 10, …, 50 pixels.
        const int startX = pointerX - target.left;
        const int startY = pointerY - target.top;
        for (int k = 1; k <= kDragSteps; ++k) {
            movePointer(target, startX + dx * k / kDragSteps, startY + dy * k / kDragSteps);
            waitIdling(kIdlePeriod);
        }
    } else if (step.verb == "setchunk") {
        setChunk(target, step.argument, prefix);
    } else if (step.verb == "setprogram") {
        answer(dispatch(target, effSetProgram, std::atoi(step.argument.c_str())));
    } else if (step.verb == "getchunk") {
        getChunk(target, step.argument, prefix);
    } else if (step.verb == "programname") {
        char name[kVstMaxProgNameLen + 1] = {};
        dispatch(target, effGetProgramName, 0, name);
        std::printf("%s.name=%s\n", prefix, name);
    } else if (step.verb == "programnameindexed") {
        char name[kVstMaxProgNameLen + 1] = {};
        const int32_t id = std::atoi(step.argument.c_str());
        // Calls the plug-in directly because the index goes in the index argument, which dispatch
        // always passes as 0.
        answer(target.closed ? 0 : target.plugin.dispatch(effGetProgramNameIndexed, id, 0, name));
        std::printf("%s.name=%s\n", prefix, name);
    } else if (step.verb == "waitname") {
        waitForName(target, step.argument, prefix);
    } else if (step.verb == "waitsize") {
        waitForSize(step.argument, prefix);
    } else if (step.verb == "process") {
        process(target, std::atoi(step.argument.c_str()), prefix);
    } else if (step.verb == "playstart") {
        // Starts at most one player per instance, and none after effclose.
        if (!target.closed && !target.player) target.player = std::make_unique<PacedPlay>(target.plugin);
    } else if (step.verb == "playcount" || step.verb == "playstop") {
        if (target.player) target.player->print(prefix);
        // playcount prints and keeps the player running; playstop prints and then stops the audio
        // thread.
        if (step.verb == "playstop") target.player.reset();
    } else if (step.verb == "shot") {
        grab(target, step.argument, prefix);
    } else if (step.verb == "tree") {
        printTree(prefix, target);
    } else if (step.verb == "waitchild") {
        waitForChild(target, std::chrono::milliseconds(std::atoi(step.argument.c_str())), prefix);
    } else if (step.verb == "waitchunk") {
        waitForChunk(target, step.argument, prefix);
    } else if (step.verb == "waitprocesses") {
        waitForProcesses(step.argument, prefix);
    } else if (step.verb == "processes") {
        const auto children = childProcesses();
        // State 'Z' marks a zombie, a child that has exited but not been reaped.
        const auto zombies = std::count_if(children.begin(), children.end(), [](auto& c) { return c.second == 'Z'; });
        std::printf("%s.count=%zu\n%s.zombies=%ld\n", prefix, children.size(), prefix, static_cast<long>(zombies));
    } else if (step.verb == "resources") {
        std::printf("%s.threads=%d\n%s.fds=%d\n%s.children=%zu\n", prefix, ownProcEntries("task"), prefix,
                    ownProcEntries("fd"), prefix, childProcesses().size());
    } else if (step.verb == "cycles") {
        runCycles(target, step.argument, prefix);
    } else if (step.verb == "kill-processes") {
        int killed = 0;
        for (const auto& [pid, state] : childProcesses())
            if (state != 'Z' && kill(pid, SIGKILL) == 0) ++killed;
        std::printf("%s.killed=%d\n", prefix, killed);
    } else if (step.verb == "hide-parent" || step.verb == "show-parent") {
        if (step.verb == "hide-parent")
            XUnmapWindow(x, target.parent);
        else
            XMapWindow(x, target.parent);
        XSync(x, False);
    } else if (step.verb == "ring") {
        printRingHeads(prefix);
    } else if (step.verb == "midi") {
        sendMidi(target, step.argument);
    } else if (step.verb == "dialog") {
        // The new thread starts before any earlier answerer is destroyed; that answerer's
        // destructor then joins its thread.
        dialog = std::make_unique<DialogAnswer>(step.argument);
    } else if (step.verb == "dialogdone") {
        if (dialog) dialog->finish(prefix);
        // Without a dialog step beforehand nothing is printed.
        dialog.reset();
    } else if (step.verb == "destroy-parent") {
        XDestroyWindow(x, target.parent);
        XSync(x, False);
        // Zero marks the parent as gone, so childWindows, finish and the final cleanup skip it.
        target.parent = 0;
    } else {
        std::printf("error=unknown step %s\n", step.verb.c_str());
        return false;
    }
    // Flushed after each step because onDeadline's _exit discards anything still buffered in
    // stdio.
    std::fflush(stdout);
    return true;
}

void EditorSession::finish() {
    for (std::size_t k = 0; k < hosts.size(); ++k) {
        EditorHost& target = *hosts[k];
        // Runs before the tree is printed, so the final count shows what the editor left in the
        // parent after closing.
        dispatch(target, effEditClose);
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "final.%zu", k);
        if (target.parent)
            printTree(prefix, target);
        else
            std::printf("%s.children=0\n", prefix);
        // The audio thread is stopped before the plug-in, as in effclose.
        target.player.reset();
        target.plugin.stop();
        target.closed = true;
    }
}

// Loads and starts the plug-in, asks for its editor rectangle, and makes a black parent window of
// that size. Instance k is placed at x 0 and y k × (height + 4), so two editors do not overlap.
// Returns false when loading fails or no rectangle comes back.
bool startHost(Display* display, EditorHost& host, const std::string& path, int instance) {
    std::string reason;
    if (!host.plugin.load(path, reason)) {
        std::printf("error=%s\n", reason.c_str());
        return false;
    }
    host.plugin.start(kProcessRate, kProcessBlock);
    ERect* rect = nullptr;
    const intptr_t answered = host.plugin.dispatch(effEditGetRect, 0, 0, &rect);
    std::printf("instance.%d.flags=0x%x\n", instance, static_cast<unsigned>(host.plugin.effect()->flags));
    std::printf("instance.%d.rect.answer=%ld\n", instance, static_cast<long>(answered));
    if (!answered || !rect) return false;
    std::printf("instance.%d.rect=%d,%d,%d,%d\n", instance, rect->top, rect->left, rect->bottom, rect->right);
    host.width = rect->right - rect->left;
    host.height = rect->bottom - rect->top;
    host.left = 0;
    host.top = instance * (host.height + 4);
    host.parent = XCreateSimpleWindow(display, DefaultRootWindow(display), host.left, host.top, host.width, host.height,
                                      0, 0, BlackPixel(display, DefaultScreen(display)));
    XSizeHints hints{};
    // The position and size hints ask any window manager to keep the place and size given.
    hints.flags = PPosition | PSize;
    hints.x = host.left;
    hints.y = host.top;
    XSetWMNormalHints(display, host.parent, &hints);
    XMapWindow(display, host.parent);
    XSync(display, False);
    std::printf("instance.%d.parent=0x%lx\n", instance, static_cast<unsigned long>(host.parent));
    return true;
}

// Without a display: the editor's answers with a made-up window id.
int runHeadless(const std::string& path) {
    EditorHost host;
    std::string reason;
    if (!host.plugin.load(path, reason)) {
        std::printf("error=%s\n", reason.c_str());
        return 1;
    }
    host.plugin.start(kProcessRate, kProcessBlock);
    std::printf("instance.0.flags=0x%x\n", static_cast<unsigned>(host.plugin.effect()->flags));
    // Passes 1 as a window id, which names no window, to see what the open answers without a
    // display.
    std::printf("headless.open.answer=%ld\n",
                static_cast<long>(host.plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{1}))));
    host.plugin.dispatch(effEditClose);
    host.plugin.stop();
    std::printf("done=1\n");
    return 0;
}

}  // namespace

int runEditorSession(const std::string& pluginPath, const Options& options) {
    signal(SIGALRM, onDeadline);
    // The deadline option is in milliseconds, cut to whole seconds for alarm and at least 1: the
    // default 60000 gives 60 s, and 500 gives 1 s.
    alarm(static_cast<unsigned>(std::max(1, std::atoi(option(options, "deadline", "60000").c_str()) / 1000)));
    Display* display = XOpenDisplay(nullptr);
    // The headless fallback is used only when the display cannot be opened and the headless option
    // is "1".
    if (!display && option(options, "headless", "0") == "1") return runHeadless(pluginPath);
    if (!display) {
        std::printf("error=no display\n");
        return 1;
    }
    XSetErrorHandler(countXError);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // A missing XTest extension is only reported, and the run goes on.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) std::printf("xtest=0\n");

    std::vector<std::unique_ptr<EditorHost>> hosts;
    // Clamps the instance count to one or two, so 5 gives 2 and 0 gives 1.
    const int count = std::clamp(std::atoi(option(options, "instances", "1").c_str()), 1, 2);
    for (int k = 0; k < count; ++k) {
        hosts.push_back(std::make_unique<EditorHost>());
        if (!startHost(display, *hosts.back(), pluginPath, k)) return 1;
    }
    EditorSession session(display, hosts);
    // The default script opens the editor and idles for 200 ms.
    const std::vector<Step> steps = parseScript(option(options, "script", "open;wait:200"));
    int number = 0;
    for (const Step& step : steps)
        if (!session.run(step, number++)) return 1;
    session.finish();
    XSync(display, False);
    // Syncs first, so that errors from the last requests are counted before xerrors is printed.
    std::printf("xerrors=%d\ndone=1\n", xErrors);
    for (auto& host : hosts)
        if (host->parent) XDestroyWindow(display, host->parent);
    XCloseDisplay(display);
    return 0;
}

}  // namespace tmn::probe
