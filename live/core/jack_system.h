#pragma once

#include <string>
#include <vector>

// The JACK client calls the live host makes to keep its ports' connections while it reopens its stream, behind one
// interface so that tests can script a server. It is used only while JACK is the chosen technology, through a client
// of its own on the server PortAudio's JACK host API joined. GUI thread.

namespace tmn {

class JackSystem {
public:
    virtual ~JackSystem() = default;

    // Opens the client on the default server, never starting one: false when no server answers.
    virtual bool open() = 0;
    // Closes the client; nothing happens when none is open.
    virtual void close() = 0;
    // The full names ("client:port") of the named client's input ports (inputs true) or output ports, in the
    // server's order; none without an open client.
    virtual std::vector<std::string> clientPorts(const std::string& client, bool inputs) = 0;
    // The full names of the ports connected to a port, in the order the server keeps them.
    virtual std::vector<std::string> connections(const std::string& port) = 0;
    // Connects an output port to an input port: true when they are connected afterwards (also when they already
    // were).
    virtual bool connect(const std::string& source, const std::string& destination) = 0;
};

}  // namespace tmn
