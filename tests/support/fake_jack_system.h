#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "live/core/jack_system.h"

namespace tmn::test {

// A scripted JACK server: ports in registration order, connections in the order they were made, a client that
// registers its stream's ports as PortAudio does (in_<n> and out_<n>, numbered on from the last stream, joined to
// system's ports), a server that does not answer, and a log of every call. One thread.
class FakeJackSystem : public JackSystem {
public:
    struct Port {
        std::string name;  // "client:port"
        bool input;        // receives (a JACK input port)
    };
    struct Connection {
        std::string source;       // an output port
        std::string destination;  // an input port
    };

    std::vector<Port> ports = {{"system:capture_1", false},
                               {"system:capture_2", false},
                               {"system:playback_1", true},
                               {"system:playback_2", true}};
    std::vector<Connection> links;
    bool answers = true;             // false: open fails
    std::vector<std::string> calls;  // "open", "close", "ports <client>", "connections <port>", "connect <a> <b>"
    bool isOpen = false;

    bool open() override {
        calls.emplace_back("open");
        isOpen = answers;
        return isOpen;
    }
    void close() override {
        calls.emplace_back("close");
        isOpen = false;
    }
    std::vector<std::string> clientPorts(const std::string& client, bool inputs) override {
        calls.push_back("ports " + client);
        std::vector<std::string> found;
        if (!isOpen) return found;
        for (const Port& port : ports)
            if (port.input == inputs && port.name.rfind(client + ":", 0) == 0) found.push_back(port.name);
        return found;
    }
    std::vector<std::string> connections(const std::string& port) override {
        calls.push_back("connections " + port);
        return peersOf(port);
    }
    bool connect(const std::string& source, const std::string& destination) override {
        calls.push_back("connect " + source + " " + destination);
        if (!isOpen || !has(source, false) || !has(destination, true)) return false;
        if (!linked(source, destination)) links.push_back({source, destination});
        return true;
    }

    // The ports connected to a port, in the order the connections were made.
    std::vector<std::string> peersOf(const std::string& port) const {
        std::vector<std::string> peers;
        for (const Connection& link : links) {
            if (link.source == port) peers.push_back(link.destination);
            if (link.destination == port) peers.push_back(link.source);
        }
        return peers;
    }
    bool linked(const std::string& source, const std::string& destination) const {
        return std::any_of(links.begin(), links.end(), [&](const Connection& link) {
            return link.source == source && link.destination == destination;
        });
    }
    void addClient(const std::string& client, const std::vector<std::string>& inputs,
                   const std::vector<std::string>& outputs) {
        for (const std::string& port : inputs) ports.push_back({client + ":" + port, true});
        for (const std::string& port : outputs) ports.push_back({client + ":" + port, false});
    }
    // Takes away a port and its connections.
    void removePort(const std::string& name) {
        std::erase_if(ports, [&](const Port& port) { return port.name == name; });
        std::erase_if(links, [&](const Connection& link) { return link.source == name || link.destination == name; });
    }
    // A stream of the client opens: its ports, then the links to system's ports, as PortAudio makes them.
    void registerStreamPorts(const std::string& client, int channels) {
        for (int i = 0; i < channels; ++i) ports.push_back({client + ":in_" + std::to_string(nextPort + i), true});
        for (int i = 0; i < channels; ++i) ports.push_back({client + ":out_" + std::to_string(nextPort + i), false});
        for (int i = 0; i < channels; ++i) {
            links.push_back(
                {"system:capture_" + std::to_string(i + 1), client + ":in_" + std::to_string(nextPort + i)});
            links.push_back(
                {client + ":out_" + std::to_string(nextPort + i), "system:playback_" + std::to_string(i + 1)});
        }
        nextPort += channels;
    }
    // The stream closes: its ports go with their connections.
    void unregisterStreamPorts(const std::string& client) {
        std::vector<std::string> gone;
        for (const Port& port : ports)
            if (port.name.rfind(client + ":", 0) == 0) gone.push_back(port.name);
        for (const std::string& name : gone) removePort(name);
    }

private:
    bool has(const std::string& name, bool input) const {
        return std::any_of(ports.begin(), ports.end(),
                           [&](const Port& port) { return port.name == name && port.input == input; });
    }

    int nextPort = 0;  // the number of the next stream port
};

}  // namespace tmn::test
