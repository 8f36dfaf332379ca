#pragma once

#include "live/core/jack_system.h"

struct _jack_client;

namespace tmn {

// The JACK calls on the installed JACK client library.
class JackClientSystem : public JackSystem {
public:
    JackClientSystem() = default;
    ~JackClientSystem() override { close(); }
    JackClientSystem(const JackClientSystem&) = delete;
    JackClientSystem& operator=(const JackClientSystem&) = delete;

    bool open() override;
    void close() override;
    std::vector<std::string> clientPorts(const std::string& client, bool inputs) override;
    std::vector<std::string> connections(const std::string& port) override;
    bool connect(const std::string& source, const std::string& destination) override;

private:
    _jack_client* client = nullptr;  // the open client, null when none
};

}  // namespace tmn
