#pragma once

namespace tmn::test {

// The machine-wide lock of the sessions beside a private JACK server: JACK2 names a client's socket after the client
// alone, whatever server it joins, so two sessions side by side (jack_lsp, jack_connect, jack_rec on two private
// servers, a test's own clients) take each other's sockets, and their servers refuse or lose clients. The live
// end-to-end scripts take the same lock (tests/live/e2e/live_e2e.sh). Held from construction, waiting for it as long
// as it takes, until destruction.
class JackSessionLock {
public:
    JackSessionLock();
    ~JackSessionLock();
    JackSessionLock(const JackSessionLock&) = delete;
    JackSessionLock& operator=(const JackSessionLock&) = delete;

private:
    int fd;  // the lock file, held while open; -1 when it could not be opened
};

}  // namespace tmn::test
