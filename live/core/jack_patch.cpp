/*
 * Keeps a client's JACK connections across a stream reopen. captureJackPatch opens the JackSystem
 * client, reads the client's input and output ports in a number-aware order along with each port's
 * peers, and closes the client. restoreJackPatch opens it again and pairs each old port with the
 * present port at the same place in that order. It then connects every old peer to the new port,
 * and maps peers that are the client's own ports through the same pairing. When open succeeds,
 * both functions close the client before they return.
 */
#include "live/core/jack_patch.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace tmn {

namespace {

// A port name split into the text before its trailing number and that number (-1 without one).
struct PortNameOrder {
    std::string stem;
    long long number = -1;
};

PortNameOrder portNameOrder(const std::string& name) {
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    const std::size_t length = name.size() - digits;
    // A name without trailing digits has number -1 and sorts by its whole name. So does one with
    // more than 15 digits, since at most 15 digits always fit a long long.
    if (length == 0 || length > 15) return {name, -1};
    // Example: "in_10" gives stem "in_" and number 10, and "in_007" gives "in_" and 7.
    return {name.substr(0, digits), std::stoll(name.substr(digits))};
}

// Port order: by the text before the trailing number, then by that number, so in_10 follows in_9.
bool beforeInPortOrder(const std::string& left, const std::string& right) {
    const PortNameOrder a = portNameOrder(left);
    const PortNameOrder b = portNameOrder(right);
    // Example: in_9 sorts before in_10, which plain text order would reverse. A name with no
    // number (-1) sorts before the numbered names of the same stem.
    if (a.stem != b.stem) return a.stem < b.stem;
    return a.number < b.number;
}

std::vector<std::string> portsInOrder(JackSystem& jack, const std::string& client, bool inputs) {
    std::vector<std::string> ports = jack.clientPorts(client, inputs);
    // A stable sort keeps the server's order for names that compare equal, such as in_01 and in_1.
    std::stable_sort(ports.begin(), ports.end(), beforeInPortOrder);
    return ports;
}

std::vector<JackPortPatch> portPatches(JackSystem& jack, const std::string& client, bool inputs) {
    std::vector<JackPortPatch> patches;
    for (std::string& port : portsInOrder(jack, client, inputs)) {
        std::vector<std::string> peers = jack.connections(port);
        patches.push_back({std::move(port), std::move(peers)});
    }
    return patches;
}

// The old port names of the client mapped to the present ones at the same place.
void mapSuccessors(const std::vector<JackPortPatch>& old, const std::vector<std::string>& present,
                   std::map<std::string, std::string>& successors) {
    // Only the places both lists share are mapped, so surplus old ports get no successor.
    for (std::size_t i = 0; i < old.size() && i < present.size(); ++i) successors[old[i].port] = present[i];
}

int connectionCount(const JackPatch& patch) {
    int count = 0;
    // Counts every kept connection on both sides. This total becomes the failure count when no
    // server answers.
    for (const auto* ports : {&patch.inputs, &patch.outputs})
        for (const JackPortPatch& port : *ports) count += static_cast<int>(port.peers.size());
    return count;
}

}  // namespace

JackPatch captureJackPatch(JackSystem& jack, const std::string& client) {
    JackPatch patch;
    // When open fails, the patch stays empty and close is not called.
    if (!jack.open()) return patch;
    patch.inputs = portPatches(jack, client, true);
    patch.outputs = portPatches(jack, client, false);
    jack.close();
    return patch;
}

JackPatchRestore restoreJackPatch(JackSystem& jack, const std::string& client, const JackPatch& patch) {
    JackPatchRestore result;
    // An empty patch answers zero counts without opening a client.
    if (patch.empty()) return result;
    if (!jack.open()) {
        result.failed = connectionCount(patch);
        return result;
    }
    const std::vector<std::string> inputs = portsInOrder(jack, client, true);
    const std::vector<std::string> outputs = portsInOrder(jack, client, false);
    std::map<std::string, std::string> successors;
    mapSuccessors(patch.inputs, inputs, successors);
    mapSuccessors(patch.outputs, outputs, successors);
    const auto successor = [&successors, &client](const std::string& peer) -> std::string {
        // A peer outside the client is used as it is. An own port goes through successors, and one
        // with no successor yields empty text, so its connection fails.
        if (peer.compare(0, client.size() + 1, client + ":") != 0) return peer;
        const auto found = successors.find(peer);
        return found == successors.end() ? std::string() : found->second;
    };
    const auto remake = [&](const std::vector<JackPortPatch>& old, const std::vector<std::string>& present,
                            bool inputSide) {
        for (std::size_t i = 0; i < old.size(); ++i)
            for (const std::string& peer : old[i].peers) {
                const std::string other = successor(peer);
                // On the input side the peer is the source and the new input the destination. On
                // the output side the new output is the source, because connect takes the output
                // first.
                const bool made = i < present.size() && !other.empty() &&
                                  (inputSide ? jack.connect(other, present[i]) : jack.connect(present[i], other));
                // Each kept peer counts once, as made or failed. A connection between two of the
                // client's own ports appears under both of its ports, so it is counted once on
                // each side.
                ++(made ? result.connected : result.failed);
            }
    };
    remake(patch.inputs, inputs, true);
    remake(patch.outputs, outputs, false);
    jack.close();
    return result;
}

}  // namespace tmn
