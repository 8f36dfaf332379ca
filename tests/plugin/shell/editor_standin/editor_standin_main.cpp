// A stand-in for the editor process in the plug-in's own tests, where no GUI is built: it holds the link (descriptor 3)
// and the ring (descriptor 4) as the editor process does, reads the link until the plug-in closes its end, and exits.
// TMN_STANDIN_MODE chooses another peer:
// - stubborn: stays after the link closes, until it is killed;
// - hostile-ring: while the link is open, overwrites the ring's shared header with hostile values every millisecond,
//   and after the first hundred rounds asks the host to size its window (the test's sign that the damage is on);
// - parameters: first sends a table of hostile parameter frames (hostileParameterFrames), then reads the link.

#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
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

}  // namespace

int main() {
    const char* mode = std::getenv("TMN_STANDIN_MODE");
    if (mode && std::strcmp(mode, "hostile-ring") == 0) return damageRing();
    if (mode && std::strcmp(mode, "parameters") == 0) sendHostileParameters();
    char buffer[4096];
    while (read(kLinkFd, buffer, sizeof buffer) > 0) {}
    if (mode && std::strcmp(mode, "stubborn") == 0)
        for (;;) pause();
    return 0;
}
