#pragma once

#include <string>
#include <vector>

#include "live/core/jack_system.h"

// The connections of the live host's JACK ports, taken before its stream closes and made again on the ports of the
// next stream, which PortAudio registers under new names (in_0 and in_1 become in_2 and in_3). GUI thread.

namespace tmn {

// One port of the client and the ports connected to it, in the server's order.
struct JackPortPatch {
    std::string port;
    std::vector<std::string> peers;
};

// Every port of the client with its connections, inputs and outputs each in port order.
struct JackPatch {
    std::vector<JackPortPatch> inputs;
    std::vector<JackPortPatch> outputs;

    bool empty() const { return inputs.empty() && outputs.empty(); }
};

// What a restore did: connections that are in place afterwards and connections that could not be made (a peer that
// has gone, a port the new stream does not have).
struct JackPatchRestore {
    int connected = 0;
    int failed = 0;
};

// The connections of the client's ports; empty when no server answers.
JackPatch captureJackPatch(JackSystem& jack, const std::string& client);

// Makes the patch's connections again on the client's present ports: the n-th input (output) port in port order
// takes the connections of the n-th one in the patch, in their order; a connection between two of the client's own
// ports joins their successors.
JackPatchRestore restoreJackPatch(JackSystem& jack, const std::string& client, const JackPatch& patch);

}  // namespace tmn
