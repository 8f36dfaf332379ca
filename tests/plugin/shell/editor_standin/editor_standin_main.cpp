// A stand-in for the editor process in the plug-in's own tests, where no GUI is built: it holds the link (descriptor 3)
// and the ring (descriptor 4) as the editor process does, reads the link until the plug-in closes its end, and exits.
// With TMN_STANDIN_MODE=stubborn it stays after the link closes, until it is killed. With
// TMN_STANDIN_MODE=parameters it first sends a table of hostile parameter frames (hostileParameterFrames).

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin/editor_link_frames.h"

namespace {

using tmn::editor_link::Kind;
using tmn::editor_link::ParameterEdit;

void writeAll(const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t done = write(3, at, size);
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
    if (mode && std::strcmp(mode, "parameters") == 0) sendHostileParameters();
    char buffer[4096];
    while (read(3, buffer, sizeof buffer) > 0) {}
    if (mode && std::strcmp(mode, "stubborn") == 0)
        for (;;) pause();
    return 0;
}
