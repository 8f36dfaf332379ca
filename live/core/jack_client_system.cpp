/*
 * Implements JackSystem on the JACK client library, through one client opened under a fixed name
 * that never starts a server. Each query first checks for an open client and answers empty or
 * false without one. The name lists the library returns go through takeNames, which copies them
 * and frees the library's array.
 */
#include "live/core/jack_client_system.h"

#include <jack/jack.h>

#include <cerrno>

namespace tmn {

namespace {

constexpr const char* kJackPatchClientName = "TormalinII_Live_patch";

// The names of a list the JACK library allocated, which is then freed.
std::vector<std::string> takeNames(const char** names) {
    std::vector<std::string> list;
    if (!names) return list;
    // The library's list ends with a null pointer.
    for (const char** name = names; *name; ++name) list.emplace_back(*name);
    jack_free(names);
    return list;
}

}  // namespace

bool JackClientSystem::open() {
    // Opening while a client is already open keeps that client.
    if (client) return true;
    jack_status_t status{};
    client = jack_client_open(kJackPatchClientName, JackNoStartServer, &status);
    return client != nullptr;
}

void JackClientSystem::close() {
    if (!client) return;
    jack_client_close(client);
    client = nullptr;
}

std::vector<std::string> JackClientSystem::clientPorts(const std::string& clientName, bool inputs) {
    if (!client) return {};
    // With no name or type pattern, jack_get_ports lists every port of that direction on the
    // server. The named client's ports are then picked out by their prefix.
    const unsigned long direction = inputs ? JackPortIsInput : JackPortIsOutput;
    const std::string prefix = clientName + ":";
    std::vector<std::string> ports;
    for (std::string& port : takeNames(jack_get_ports(client, nullptr, nullptr, direction)))
        if (port.compare(0, prefix.size(), prefix) == 0) ports.push_back(std::move(port));
    return ports;
}

std::vector<std::string> JackClientSystem::connections(const std::string& port) {
    if (!client) return {};
    const jack_port_t* handle = jack_port_by_name(client, port.c_str());
    if (!handle) return {};
    return takeNames(jack_port_get_all_connections(client, handle));
}

bool JackClientSystem::connect(const std::string& source, const std::string& destination) {
    if (!client) return false;
    const int result = jack_connect(client, source.c_str(), destination.c_str());
    // EEXIST means the ports were already connected, which the interface counts as connected.
    return result == 0 || result == EEXIST;
}

}  // namespace tmn
