#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/support/jack_session_lock.h"

// A private JACK server on the dummy backend for the tests of the live host's stream, and the JACK tools around it.
// JACK2 binds every client's socket in /dev/shm under the client's name alone, whatever server it joins, so one JACK
// session runs on the machine at a time (the lock the live end-to-end scripts take too).

namespace tmn::test {

// A child process started with posix_spawnp, its output discarded; killed (SIGTERM, then waited for) by the
// destructor.
class Child {
public:
    explicit Child(std::vector<std::string> arguments);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool started() const { return pid > 0; }

private:
    pid_t pid = -1;  // the child, -1 when it could not be started
};

// Runs a command line until it succeeds or the bound has passed.
bool retryCommand(const std::string& command, std::chrono::seconds bound);

// What a command line writes to its standard output.
std::string commandOutput(const std::string& command);

// True when the JACK server and the named example clients are installed.
bool jackToolsInstalled(const std::string& clients);

// Sets JACK's environment for the test's clients (the named server, never started by a client) and takes it back
// afterwards.
class JackEnvironment {
public:
    explicit JackEnvironment(const std::string& server);
    ~JackEnvironment();
    JackEnvironment(const JackEnvironment&) = delete;
    JackEnvironment& operator=(const JackEnvironment&) = delete;
};

// The lock, the environment and a server of the given name (dummy backend, two ports each way, real-time scheduling
// where the machine grants it). ready() is true once the server answers.
class PrivateJackServer {
public:
    PrivateJackServer(const std::string& name, int rate, int period);
    bool ready() const { return answered; }

private:
    JackSessionLock lock;
    JackEnvironment environment;
    Child server;
    bool answered = false;  // jack_wait found the server
};

// The server's ports and, for each, the ports connected to it, as `jack_lsp -c` lists them.
using JackConnectionList = std::map<std::string, std::vector<std::string>>;
JackConnectionList jackConnections();
// The same as text, one port a line with its connections indented, for a test's output.
std::string jackConnectionText(const JackConnectionList& connections);

}  // namespace tmn::test
