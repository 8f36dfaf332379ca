// A stand-in between the plug-in and its editor process, for the tests of the editor process: started by the plug-in
// in the editor process's place (the same arguments, the link on descriptor 3 and the ring on 4), it starts the real
// editor process named by TMN_PROXY_EDITOR with a link of its own and the same ring, and relays the frames both ways.
// Each frame relayed is logged on the standard error as
//   link proxy: <plug-in|editor> -> <editor|plug-in>: kind <k>, <n> bytes, at <ms> ms
// with milliseconds since the proxy started. Environment:
// - TMN_PROXY_OLDER_PLUGIN=1: the plug-in's answersStateWanted and stateNumber, the editor's stateWanted and
//   answering and the banks both ways are dropped, logged as
//     link proxy: <direction>: dropped kind <k> at <ms> ms
//   (a plug-in older than those frames: it does not send the ones and skips the others);
// - TMN_PROXY_OLDER_PLUGIN=2: only answersStateWanted, the state numbers and the banks are dropped (a plug-in that
//   answers asks but does not say so, and keeps the bank it read);
// - TMN_PROXY_HOLD_STATE_MS=<ms>: after the editor asks for the state (stateWanted), what the plug-in sends is held
//   that long before it is passed on (a plug-in slow to answer);
// - TMN_PROXY_PLUGIN_BYTES_PER_S=<n>: what the plug-in sends is passed on at about n bytes a second, in twentieths of
//   that every 50 ms (a slow link); the editor's frames wait meanwhile.
// - TMN_PROXY_LATE_EDITOR_BANK=<width>,<height>: a bank that arrives after the plug-in read a newer file. The editor's
//   first bank (with its basis) and every frame of the editor's after it are held, and once that bank is whole nothing
//   more is read from the editor (its queue fills as behind a slow link). Each state number the plug-in sends after its
//   first (a choice of the host's or MIDI's) passes on what is held, in order, once a bank begun is whole, then a
//   window size of width x height of the proxy's own, which the plug-in asks of its host once it has handled all
//   before it. The editor's later banks are dropped (banks the link left out).
// It ends when either side closes, closing the other, and answers the editor process's exit status.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "plugin/editor_link_frames.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using tmn::editor_link::Kind;

constexpr int kPluginFd = 3;
const Clock::time_point started = Clock::now();

long sinceStart() {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
}

long numberFrom(const char* name, long otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : otherwise;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t done = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (done <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(done));
    }
    return true;
}

// One direction of the link: bytes read from one socket, cut into frames, passed to the other.
struct Direction {
    const char* name;                 // "plug-in -> editor" or the other way
    int from;                         // read here
    int to;                           // written here
    std::vector<std::uint8_t> bytes;  // read, not yet a whole frame
};

// The whole frames at the start of the direction's bytes, taken out of them.
std::vector<std::vector<std::uint8_t>> wholeFrames(Direction& direction) {
    std::vector<std::vector<std::uint8_t>> frames;
    std::size_t at = 0;
    for (;;) {
        std::uint32_t head[2];
        if (direction.bytes.size() - at < sizeof head) break;
        std::memcpy(head, direction.bytes.data() + at, sizeof head);
        if (direction.bytes.size() - at - sizeof head < head[1]) break;
        const auto* start = direction.bytes.data() + at;
        frames.emplace_back(start, start + sizeof head + head[1]);
        at += sizeof head + head[1];
    }
    direction.bytes.erase(direction.bytes.begin(), direction.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return frames;
}

std::uint32_t kindOf(const std::vector<std::uint8_t>& frame) {
    std::uint32_t kind = 0;
    std::memcpy(&kind, frame.data(), sizeof kind);
    return kind;
}

// Writes the bytes in pieces of bytesPerSecond / 20, one every 50 ms; at once when bytesPerSecond is 0.
bool writePaced(int fd, std::span<const std::uint8_t> bytes, long bytesPerSecond) {
    if (bytesPerSecond <= 0) return writeAll(fd, bytes);
    const auto piece = static_cast<std::size_t>(std::max(1L, bytesPerSecond / 20));
    while (!bytes.empty()) {
        const std::size_t size = std::min(piece, bytes.size());
        if (!writeAll(fd, bytes.first(size))) return false;
        bytes = bytes.subspan(size);
        if (!bytes.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool pass(const Direction& direction, const std::vector<std::uint8_t>& frame, long bytesPerSecond = 0) {
    std::fprintf(stderr, "link proxy: %s: kind %u, %zu bytes, at %ld ms\n", direction.name, kindOf(frame),
                 frame.size() - tmn::editor_link::kHeadBytes, sinceStart());
    return writePaced(direction.to, frame, bytesPerSecond);
}

class Relay {
public:
    explicit Relay(int editorFd)
        : toEditor{"plug-in -> editor", kPluginFd, editorFd, {}},
          toPlugin{"editor -> plug-in", editorFd, kPluginFd, {}},
          olderPlugin(numberFrom("TMN_PROXY_OLDER_PLUGIN", 0)),
          hold(std::chrono::milliseconds(numberFrom("TMN_PROXY_HOLD_STATE_MS", 0))),
          pluginPace(numberFrom("TMN_PROXY_PLUGIN_BYTES_PER_S", 0)),
          lateBankMark(markFrom(std::getenv("TMN_PROXY_LATE_EDITOR_BANK"))) {}

    // Relays until a side closes.
    void run() {
        for (;;) {
            pollfd sockets[2] = {{toEditor.from, POLLIN, 0},
                                 {toPlugin.from, lateBankHeld ? short{0} : short{POLLIN}, 0}};
            poll(sockets, 2, held.empty() ? -1 : 5);
            if (!releaseHeld()) return;
            for (int k = 0; k < 2; ++k)
                if (sockets[k].revents && !take(k == 0 ? toEditor : toPlugin)) return;
        }
    }

private:
    bool take(Direction& direction) {
        std::uint8_t buffer[65536];
        const ssize_t count = recv(direction.from, buffer, sizeof buffer, 0);
        if (count <= 0) return false;
        direction.bytes.insert(direction.bytes.end(), buffer, buffer + count);
        for (const auto& frame : wholeFrames(direction))
            if (!route(direction, frame)) return false;
        return true;
    }

    bool route(const Direction& direction, const std::vector<std::uint8_t>& frame) {
        const std::uint32_t kind = kindOf(frame);
        if (olderPlugin != 0 && newerThanThePlugin(kind)) {
            std::fprintf(stderr, "link proxy: %s: dropped kind %u at %ld ms\n", direction.name, kind, sinceStart());
            return true;
        }
        if (&direction == &toPlugin) {
            if (kind == static_cast<std::uint32_t>(Kind::stateWanted) && hold.count() > 0)
                holdUntil = Clock::now() + hold;
            return lateBankMark ? holdLate(frame) : pass(direction, frame);
        }
        if (kind == static_cast<std::uint32_t>(Kind::stateNumber) && lateBankMark && statesSeen++ > 0) {
            lateDue = true;
            if (!bankArriving() && !releaseLate()) return false;
        }
        if (Clock::now() < holdUntil || !held.empty()) {
            held.push_back(frame);
            return true;
        }
        return pass(direction, frame, pluginPace);
    }

    bool newerThanThePlugin(std::uint32_t kind) const {
        switch (static_cast<Kind>(kind)) {
        case Kind::answersStateWanted:
        case Kind::bank:
        case Kind::bankBasis:
        case Kind::stateNumber:
        case Kind::answering:
            return true;
        case Kind::stateWanted:
            return olderPlugin == 1;
        default:
            return false;
        }
    }

    static std::optional<tmn::editor_link::WindowSize> markFrom(const char* text) {
        tmn::editor_link::WindowSize size{};
        if (!text || std::sscanf(text, "%d,%d", &size.width, &size.height) != 2) return std::nullopt;
        return size;
    }

    // The editor's frames from its first bank on wait for the plug-in's next state; its later banks are dropped.
    bool holdLate(const std::vector<std::uint8_t>& frame) {
        const std::uint32_t kind = kindOf(frame);
        const bool bank = kind == static_cast<std::uint32_t>(Kind::bank);
        const bool ofBank = bank || kind == static_cast<std::uint32_t>(Kind::bankBasis);
        if (ofBank && lateBankTaken) {
            std::fprintf(stderr, "link proxy: %s: dropped kind %u at %ld ms\n", toPlugin.name, kind, sinceStart());
            return true;
        }
        if (!ofBank && lateFrames.empty()) return pass(toPlugin, frame);
        lateFrames.push_back(frame);
        lateBankTaken = lateBankTaken || bank;
        lateBankHeld = lateBankHeld || bank;
        return !(lateDue && bank) || releaseLate();
    }

    // The editor's first bank has begun to cross (its basis is held) and is not whole yet.
    bool bankArriving() const { return !lateFrames.empty() && !lateBankHeld; }

    bool releaseLate() {
        lateDue = false;
        lateBankHeld = false;
        for (const auto& frame : lateFrames)
            if (!pass(toPlugin, frame)) return false;
        lateFrames.clear();
        std::vector<std::uint8_t> mark;
        tmn::editor_link::appendFrame(mark, Kind::sizeWindow, tmn::editor_link::bytesOf(*lateBankMark));
        return pass(toPlugin, mark);
    }

    bool releaseHeld() {
        if (held.empty() || Clock::now() < holdUntil) return true;
        for (const auto& frame : held)
            if (!pass(toEditor, frame, pluginPace)) return false;
        held.clear();
        return true;
    }

    Direction toEditor;                           // the plug-in's frames
    Direction toPlugin;                           // the editor process's frames
    long olderPlugin;                             // which older plug-in: the frames it does not know are dropped
    Clock::duration hold;                         // how long the plug-in's answer to an ask is held
    long pluginPace;                              // the plug-in's bytes passed on each second; 0: at once
    Clock::time_point holdUntil;                  // the plug-in's frames wait until then
    std::vector<std::vector<std::uint8_t>> held;  // the plug-in's frames waiting, in order
    std::optional<tmn::editor_link::WindowSize> lateBankMark;  // the size sent after the late bank; none: no late bank
    std::vector<std::vector<std::uint8_t>> lateFrames;         // the editor's frames held from its first bank on
    bool lateBankTaken = false;                                // the editor's first bank came: later ones are dropped
    bool lateBankHeld = false;                                 // it waits for the plug-in's next state
    bool lateDue = false;  // the plug-in's state came: what is held goes once the bank is whole
    int statesSeen = 0;    // the plug-in's state numbers so far
};

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    const char* editor = std::getenv("TMN_PROXY_EDITOR");
    int ends[2];
    if (!editor || argc < 1 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], kPluginFd);
    std::vector<char*> arguments(argv, argv + argc);
    arguments[0] = const_cast<char*>(editor);
    arguments.push_back(nullptr);
    pid_t child = -1;
    const int error = posix_spawn(&child, editor, &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (error != 0) return 2;
    Relay(ends[0]).run();
    shutdown(kPluginFd, SHUT_RDWR);
    shutdown(ends[0], SHUT_RDWR);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
