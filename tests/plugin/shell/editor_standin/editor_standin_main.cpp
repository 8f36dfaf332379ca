// A stand-in for the editor process in the plug-in's own tests, where no GUI is built: it holds the link (descriptor 3)
// and the ring (descriptor 4) as the editor process does, reads the link until the plug-in closes its end, and exits.
// TMN_STANDIN_MODE chooses another peer:
// - stubborn: stays after the link closes, until it is killed;
// - hostile-ring: while the link is open, overwrites the ring's shared header with hostile values every millisecond,
//   and after the first hundred rounds asks the host to size its window (the test's sign that the damage is on);
// - flood-unknown: asks the host to size its window, then writes frames of 64 KiB of an unknown kind as fast as the
//   link takes them, until it closes;
// - flood-chunk: the same with the state chunk the plug-in sent it, again and again;
// - burst: asks the host to size its window a thousand times in one write, then reads the link until it closes;
// - parameters: first sends a table of hostile parameter frames (hostileParameterFrames), then reads the link;
// - ask-state: once the plug-in's first chunk came, asks for the state fifty times in one write, then asks the host to
//   size its window once for each chunk frame that follows, until the link closes;
// - unread: reads nothing and asks nothing until the link closes;
// - ask-flood-unread: asks for the state 10,000 times in one write, then once a millisecond for 3 s, reads nothing,
//   and stays until the link closes;
// - ask-flood-read: once the plug-in's first chunk came, asks as ask-flood-unread does while it reads every frame;
//   then, as soon as an answer arrives, asks once more. It writes to the file TMN_STANDIN_REPORT the answers (chunk
//   frames) in each whole second of asking, a line "second=<count>" each, then "after=<count>", the answers in the
//   1.5 s after that last ask, and stays until the link closes;
// - two-asks: once the plug-in's first chunk came, asks for the state; 50 ms after the answer it asks again (a second
//   re-show) and asks the host to size its window (the test's sign to load a state); writes "after=<count>", the chunk
//   frames in the 1.5 s after that second ask, to the file TMN_STANDIN_REPORT, and stays until the link closes;
// - answer-first-state, answer-second-state, answer-unnamed: once the plug-in's first state came, asks the host to size
//   its window (the test's sign to set a state); once the second came, sends the first state's program and chunk back
//   as its own, after an answering frame naming the first state's number, or the second's, or none (an older editor),
//   then asks the host to size its window again, and reads the link until it closes.

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "plugin/editor_audio_ring.h"
#include "plugin/editor_link_frames.h"

namespace {

constexpr int kLinkFd = 3;
constexpr int kRingFd = 4;

using RingHeader = tmn::EditorAudioRing::Header;
using tmn::editor_link::Kind;
using tmn::editor_link::ParameterEdit;

struct HostileHeader {
    std::uint32_t capacity;
    std::uint64_t written;
    std::uint64_t consumed;
};

// The first one took a host down in its copy into the ring; the others are the edges of each field.
constexpr HostileHeader kHostileHeaders[] = {
    {1u << 30, 1'072'693'248u, 1'072'693'248u},
    {0, 0, 0},
    {1, ~std::uint64_t{0}, ~std::uint64_t{0}},
    {0xffffffffu, std::uint64_t{1} << 40, 0},
    {3000, 12345, 99'999'999},
    {1u << 20, 0, std::uint64_t{1} << 63},
};

bool linkOpen() {
    pollfd waiting{kLinkFd, POLLIN, 0};
    if (poll(&waiting, 1, 1) <= 0) return true;
    char buffer[4096];
    return read(kLinkFd, buffer, sizeof buffer) > 0;
}

void askToSizeWindow() {
    const std::uint32_t frame[4] = {7, 8, 640, 480};  // sizeWindow, its length, width, height
    if (write(kLinkFd, frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) std::exit(1);
}

int damageRing() {
    struct stat status {};
    if (fstat(kRingFd, &status) != 0 || static_cast<std::size_t>(status.st_size) < sizeof(RingHeader)) return 1;
    void* memory =
        mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, kRingFd, 0);
    if (memory == MAP_FAILED) return 1;
    auto* header = static_cast<RingHeader*>(memory);
    for (std::size_t round = 0; linkOpen(); ++round) {
        const HostileHeader& hostile = kHostileHeaders[round % std::size(kHostileHeaders)];
        header->capacity = hostile.capacity;
        header->written.store(hostile.written, std::memory_order_relaxed);
        header->consumed.store(hostile.consumed, std::memory_order_relaxed);
        if (round == 100) askToSizeWindow();
    }
    return 0;
}

void writeAll(const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t done = write(kLinkFd, at, size);
        if (done <= 0) return;
        at += done;
        size -= static_cast<std::size_t>(done);
    }
}

void sendFrame(Kind kind, const void* payload, std::uint32_t length) {
    const std::uint32_t head[2] = {static_cast<std::uint32_t>(kind), length};
    writeAll(head, sizeof head);
    writeAll(payload, length);
}

// The frames a hostile peer sends to a chain of two modules: values far outside every range and non-finite ones, at
// every id of both modules and of the engine, positions outside the chain, an unknown type and a record of the wrong
// length. The last frame sets module 0's level (id 28) to 5.5 dB and marks the end of the table.
std::vector<ParameterEdit> hostileParameterFrames() {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
    std::vector<ParameterEdit> frames{
        {0, 28, ParameterEdit::real, 1e6f, 0},
        {-1, 28, ParameterEdit::real, 1e6f, 0},
        {-1, 28, ParameterEdit::real, kNotANumber, 0},
        {-1, 202, ParameterEdit::real, kInfinity, 0},
        {-1, 202, ParameterEdit::real, -1e30f, 0},
        {2, 28, ParameterEdit::real, 1.0f, 0},
        {-2, 28, ParameterEdit::real, 1.0f, 0},
        {INT_MAX, 28, ParameterEdit::real, 1.0f, 0},
        {0, -1, ParameterEdit::real, 1.0f, 0},
        {0, 512, ParameterEdit::real, 1.0f, 0},
        {0, 28, 77, 1e6f, INT_MAX},
    };
    for (int position : {-1, 0, 1}) {
        for (int id = 0; id < 512; ++id) {
            for (float value : {1e30f, -1e30f, 3.4028235e38f, kNotANumber, kInfinity, -kInfinity})
                frames.push_back({position, id, ParameterEdit::real, value, 0});
            for (std::int32_t value : {INT_MIN, INT_MAX})
                frames.push_back({position, id, ParameterEdit::integer, 0.0f, value});
        }
    }
    return frames;
}

void sendHostileParameters() {
    for (const ParameterEdit& edit : hostileParameterFrames()) sendFrame(Kind::parameter, &edit, sizeof edit);
    const std::uint8_t shortRecord[sizeof(ParameterEdit) - 1] = {};
    sendFrame(Kind::parameter, shortRecord, sizeof shortRecord);
    const ParameterEdit last{0, 28, ParameterEdit::real, 5.5f, 0};
    sendFrame(Kind::parameter, &last, sizeof last);
}

std::vector<std::uint8_t> frame(std::uint32_t kind, const std::vector<std::uint8_t>& payload) {
    const std::uint32_t head[2] = {kind, static_cast<std::uint32_t>(payload.size())};
    std::vector<std::uint8_t> out(sizeof head + payload.size());
    std::memcpy(out.data(), head, sizeof head);
    std::memcpy(out.data() + sizeof head, payload.data(), payload.size());
    return out;
}

// Reads the plug-in's frames until the link closes (false) or take answers true for one (true). take gets each whole
// frame's kind and bytes, head included.
template <typename Take>
bool readFrames(Take take) {
    std::vector<std::uint8_t> received;
    std::uint8_t buffer[65536];
    for (;;) {
        std::size_t at = 0;
        std::uint32_t head[2];
        while (received.size() - at >= sizeof head) {
            std::memcpy(head, received.data() + at, sizeof head);
            if (received.size() - at - sizeof head < head[1]) break;
            const std::span<const std::uint8_t> frame(received.data() + at, sizeof head + head[1]);
            if (take(head[0], frame)) return true;
            at += frame.size();
        }
        received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(at));
        const ssize_t count = read(kLinkFd, buffer, sizeof buffer);
        if (count <= 0) return false;
        received.insert(received.end(), buffer, buffer + count);
    }
}

// The first chunk frame the plug-in sends, whole; empty when the link closes before.
std::vector<std::uint8_t> firstChunkFrame() {
    std::vector<std::uint8_t> chunkFrame;
    readFrames([&chunkFrame](std::uint32_t kind, std::span<const std::uint8_t> frame) {
        if (kind != static_cast<std::uint32_t>(Kind::chunk)) return false;
        chunkFrame.assign(frame.begin(), frame.end());
        return true;
    });
    return chunkFrame;
}

int flood(const std::vector<std::uint8_t>& frameBytes) {
    if (frameBytes.empty()) return 1;
    askToSizeWindow();
    for (;;)
        for (std::size_t sent = 0; sent < frameBytes.size();) {
            const ssize_t count = write(kLinkFd, frameBytes.data() + sent, frameBytes.size() - sent);
            if (count <= 0) return 0;
            sent += static_cast<std::size_t>(count);
        }
}

int burst() {
    for (int k = 0; k < 1000; ++k) askToSizeWindow();
    char buffer[4096];
    while (read(kLinkFd, buffer, sizeof buffer) > 0) {}
    return 0;
}

int askState() {
    if (firstChunkFrame().empty()) return 1;
    std::uint32_t asks[50][2];  // stateWanted frames: a kind and an empty payload's length each
    for (auto& ask : asks) {
        ask[0] = static_cast<std::uint32_t>(Kind::stateWanted);
        ask[1] = 0;
    }
    writeAll(asks, sizeof asks);
    // Each chunk that answers is told back as a size request, which the test counts.
    readFrames([](std::uint32_t kind, std::span<const std::uint8_t>) {
        if (kind == static_cast<std::uint32_t>(Kind::chunk)) askToSizeWindow();
        return false;
    });
    return 0;
}

using Clock = std::chrono::steady_clock;

// How long an answer the host owes may take: long enough for a busy machine, so that it only ends a hung run.
constexpr std::chrono::seconds kHungRun{60};
// How long after an answer a second one, which must not come, is looked for.
constexpr std::chrono::milliseconds kSecondAnswerTime{1500};

// Waits without reading until the plug-in closes its end of the link.
int stayUnread() {
    for (;;) {
        pollfd waiting{kLinkFd, POLLRDHUP, 0};
        if (poll(&waiting, 1, -1) < 0 && errno != EINTR) return 1;
        if (waiting.revents & (POLLHUP | POLLRDHUP | POLLERR)) return 0;
    }
}

void askForTheState(int times) {
    std::vector<std::uint32_t> asks(2 * static_cast<std::size_t>(times), 0);  // kind and empty length each
    for (std::size_t k = 0; k < asks.size(); k += 2) asks[k] = static_cast<std::uint32_t>(Kind::stateWanted);
    writeAll(asks.data(), asks.size() * sizeof(std::uint32_t));
}

// 10,000 asks in one write, then one a millisecond for 3 s.
void floodWithAsks() {
    askForTheState(10000);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < end) {
        askForTheState(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The times the plug-in's chunk frames arrived, read on a thread of its own until the link closes.
class AnswerLog {
public:
    AnswerLog()
        : reader([this] {
              readFrames([this](std::uint32_t kind, std::span<const std::uint8_t>) {
                  if (kind != static_cast<std::uint32_t>(Kind::chunk)) return false;
                  const std::lock_guard<std::mutex> hold(guard);
                  times.push_back(Clock::now());
                  return false;
              });
          }) {}
    ~AnswerLog() { reader.detach(); }
    AnswerLog(const AnswerLog&) = delete;
    AnswerLog& operator=(const AnswerLog&) = delete;

    std::size_t count() {
        const std::lock_guard<std::mutex> hold(guard);
        return times.size();
    }
    // Answers that arrived in [from, until).
    int between(Clock::time_point from, Clock::time_point until) {
        const std::lock_guard<std::mutex> hold(guard);
        int counted = 0;
        for (Clock::time_point time : times) counted += time >= from && time < until ? 1 : 0;
        return counted;
    }
    // Waits for answers beyond the count given; false when none came within the time.
    bool waitBeyond(std::size_t known, Clock::duration longest) {
        const Clock::time_point end = Clock::now() + longest;
        while (count() <= known && Clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return count() > known;
    }

private:
    std::mutex guard;
    std::vector<Clock::time_point> times;  // one per chunk frame, in order
    std::thread reader;                    // reads the link
};

// Writes the report to the file TMN_STANDIN_REPORT, beside it first and renamed, so that the file appears whole.
void writeReport(const std::string& text) {
    const char* reportFile = std::getenv("TMN_STANDIN_REPORT");
    if (!reportFile) return;
    const std::string written = std::string(reportFile) + ".part";
    if (FILE* report = std::fopen(written.c_str(), "w")) {
        std::fputs(text.c_str(), report);
        if (std::fclose(report) == 0) std::rename(written.c_str(), reportFile);
    }
}

int floodReadingEverything() {
    AnswerLog answers;
    if (!answers.waitBeyond(0, kHungRun)) return 1;
    const Clock::time_point start = Clock::now();
    floodWithAsks();
    const Clock::time_point asked = Clock::now();
    // The next answer leaves the plug-in's queue empty and its next answer kAskSpacing away: the last ask follows it.
    if (!answers.waitBeyond(answers.count(), kHungRun)) return 1;
    const std::size_t beforeLastAsk = answers.count();
    askForTheState(1);
    const Clock::time_point lastAsk = Clock::now();
    // The answer to it, however long a busy host takes; then time for a second answer, which must not come.
    answers.waitBeyond(beforeLastAsk, kHungRun);
    std::this_thread::sleep_for(kSecondAnswerTime);
    std::string report;
    for (Clock::time_point second = start; second + std::chrono::seconds(1) <= asked; second += std::chrono::seconds(1))
        report += "second=" + std::to_string(answers.between(second, second + std::chrono::seconds(1))) + "\n";
    report += "after=" + std::to_string(answers.between(lastAsk, Clock::time_point::max())) + "\n";
    writeReport(report);
    return stayUnread();
}

int askTwiceApart() {
    AnswerLog answers;
    if (!answers.waitBeyond(0, kHungRun)) return 1;
    askForTheState(1);
    if (!answers.waitBeyond(1, kHungRun)) return 1;
    // Early in the 250 ms spacing, so that the host's load comes before the ask is due even on a busy machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::size_t beforeSecondAsk = answers.count();
    askForTheState(1);
    const Clock::time_point secondAsk = Clock::now();
    askToSizeWindow();
    answers.waitBeyond(beforeSecondAsk, kHungRun);
    std::this_thread::sleep_for(kSecondAnswerTime);
    writeReport("after=" + std::to_string(answers.between(secondAsk, Clock::time_point::max())) + "\n");
    return stayUnread();
}

// The plug-in's program, chunk and number of one state, in the order they came.
struct PluginState {
    std::vector<std::uint8_t> program;  // payload of the program frame
    std::vector<std::uint8_t> chunk;    // payload of the chunk frame
    std::uint32_t number = 0;           // payload of the stateNumber frame before them
};

// The next state the plug-in sends, whole once its chunk came; false when the link closes before.
bool nextState(PluginState& state) {
    return readFrames([&state](std::uint32_t kind, std::span<const std::uint8_t> frame) {
        const std::span<const std::uint8_t> payload = frame.subspan(tmn::editor_link::kHeadBytes);
        if (kind == static_cast<std::uint32_t>(Kind::stateNumber) && payload.size() == sizeof state.number)
            std::memcpy(&state.number, payload.data(), sizeof state.number);
        if (kind == static_cast<std::uint32_t>(Kind::program)) state.program.assign(payload.begin(), payload.end());
        if (kind != static_cast<std::uint32_t>(Kind::chunk)) return false;
        state.chunk.assign(payload.begin(), payload.end());
        return true;
    });
}

// The first state sent back after the second came: made, as far as the plug-in can tell, on the state named.
int answerLate(const char* naming) {
    PluginState first;
    PluginState second;
    if (!nextState(first)) return 1;
    askToSizeWindow();
    if (!nextState(second)) return 1;
    if (std::strcmp(naming, "unnamed") != 0) {
        const std::uint32_t named = std::strcmp(naming, "first") == 0 ? first.number : second.number;
        sendFrame(Kind::answering, &named, sizeof named);
    }
    sendFrame(Kind::program, first.program.data(), static_cast<std::uint32_t>(first.program.size()));
    sendFrame(Kind::chunk, first.chunk.data(), static_cast<std::uint32_t>(first.chunk.size()));
    askToSizeWindow();
    char buffer[4096];
    while (read(kLinkFd, buffer, sizeof buffer) > 0) {}
    return 0;
}

bool is(const char* mode, const char* name) { return mode && std::strcmp(mode, name) == 0; }

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    const char* mode = std::getenv("TMN_STANDIN_MODE");
    if (is(mode, "hostile-ring")) return damageRing();
    if (is(mode, "flood-unknown")) return flood(frame(99, std::vector<std::uint8_t>(65536)));
    if (is(mode, "flood-chunk")) return flood(firstChunkFrame());
    if (is(mode, "burst")) return burst();
    if (is(mode, "ask-state")) return askState();
    if (is(mode, "unread")) return stayUnread();
    if (is(mode, "ask-flood-unread")) {
        floodWithAsks();
        return stayUnread();
    }
    if (is(mode, "ask-flood-read")) return floodReadingEverything();
    if (is(mode, "two-asks")) return askTwiceApart();
    if (is(mode, "answer-first-state")) return answerLate("first");
    if (is(mode, "answer-second-state")) return answerLate("second");
    if (is(mode, "answer-unnamed")) return answerLate("unnamed");
    if (is(mode, "parameters")) sendHostileParameters();
    char buffer[4096];
    while (read(kLinkFd, buffer, sizeof buffer) > 0) {}
    if (is(mode, "stubborn"))
        for (;;) pause();
    return 0;
}
