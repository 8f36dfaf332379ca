// A stand-in for the editor process in the plug-in's own tests, where no GUI is built: it holds the link (descriptor 3)
// and the ring (descriptor 4) as the editor process does, reads the link until the plug-in closes its end, and exits.
// TMN_STANDIN_MODE chooses another peer:
// - stubborn: stays after the link closes, until it is killed;
// - hostile-ring: while the link is open, overwrites the ring's shared header with hostile values every millisecond,
//   and after the first hundred rounds asks the host to size its window (the test's sign that the damage is on).

#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plugin/editor_audio_ring.h"

namespace {

constexpr int kLinkFd = 3;
constexpr int kRingFd = 4;

using RingHeader = tmn::EditorAudioRing::Header;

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

}  // namespace

int main() {
    const char* mode = std::getenv("TMN_STANDIN_MODE");
    if (mode && std::strcmp(mode, "hostile-ring") == 0) return damageRing();
    char buffer[4096];
    while (read(kLinkFd, buffer, sizeof buffer) > 0) {}
    if (mode && std::strcmp(mode, "stubborn") == 0)
        for (;;) pause();
    return 0;
}
