/*
 * Takes an exclusive flock on a fixed file in /dev/shm, blocking until it is free, and releases it
 * when the destructor closes the descriptor.
 */
#include "tests/support/jack_session_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tmn::test {

JackSessionLock::JackSessionLock() : fd(::open("/dev/shm/tmn-live-e2e.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    // When the file cannot be opened, no lock is taken.
    if (fd >= 0) ::flock(fd, LOCK_EX);
}

JackSessionLock::~JackSessionLock() {
    if (fd >= 0) ::close(fd);
}

}  // namespace tmn::test
