/*
 * Helpers for tests that run real JACK tools. Child spawns a process and stops it when destroyed.
 * retryCommand polls a shell command until it succeeds. commandOutput reads a command's standard
 * output. PrivateJackServer holds the session lock, sets the JACK environment and starts jackd on
 * the dummy backend, then waits for the server to answer. jackConnections parses `jack_lsp -c`
 * into a map.
 */
#include "tests/live/core/jack_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

// The process environment, passed on to the spawned child.
extern char** environ;

namespace tmn::test {

using namespace std::chrono_literals;

Child::Child(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    // The arguments are taken by value, so these pointers into them stay valid until posix_spawnp
    // has run.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // On failure pid becomes -1, so started() is false and the destructor does nothing.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Child::~Child() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

bool retryCommand(const std::string& command, std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The command is run once before the deadline is checked, so a zero bound still makes one
    // attempt. Failed attempts are retried every 200 ms.
    while (std::system((command + " > /dev/null 2>&1").c_str()) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(200ms);
    }
    return true;
}

std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    // Reading continues until fread returns 0, at end of output or on error.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    ::pclose(pipe);
    return output;
}

bool jackToolsInstalled(const std::string& clients) {
    // The shell's `command -v` exits nonzero when a listed name is not found.
    return std::system(("command -v jackd " + clients + " > /dev/null 2>&1").c_str()) == 0;
}

JackEnvironment::JackEnvironment(const std::string& server) {
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
}

JackEnvironment::~JackEnvironment() {
    for (const char* name : {"JACK_NO_AUDIO_RESERVATION", "JACK_DEFAULT_SERVER", "JACK_NO_START_SERVER"})
        ::unsetenv(name);
}

namespace {

// Running `true` under SCHED_FIFO priority 1 succeeds only where the user may use real-time
// scheduling. This chooses jackd's -R or -r flag.
bool realTimeGranted() { return std::system("chrt -f 1 true > /dev/null 2>&1") == 0; }

}  // namespace

PrivateJackServer::PrivateJackServer(const std::string& name, int rate, int period)
    : environment(name),
      server({"jackd", realTimeGranted() ? "-R" : "-r", "-n", name, "-d", "dummy", "-r", std::to_string(rate), "-p",
              std::to_string(period), "-C", "2", "-P", "2"}) {
    // A server counts as ready only if it was spawned and jack_wait found it within 60 seconds.
    answered = server.started() && retryCommand("jack_wait -w -s " + name + " -t 60", 60s);
}

JackConnectionList jackConnections() {
    JackConnectionList connections;
    std::istringstream lines(commandOutput("jack_lsp -c"));
    std::string port;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        // Ports start at column 0 and their connections are indented. Indexing creates an empty
        // entry, so unconnected ports are listed too.
        if (line[0] != ' ') {
            port = line;
            connections[port];
        } else if (!port.empty()) {
            connections[port].push_back(line.substr(line.find_first_not_of(' ')));
        }
    }
    return connections;
}

std::string jackConnectionText(const JackConnectionList& connections) {
    std::string text;
    for (const auto& [port, peers] : connections) {
        text += port + "\n";
        // Connections are indented by three spaces under their port.
        for (const std::string& peer : peers) text += "   " + peer + "\n";
    }
    return text;
}

}  // namespace tmn::test
