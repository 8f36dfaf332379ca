/*
 * Wraps one POSIX descriptor with open, read and write loops that retry, seeking, and reading a
 * whole file. open maps each mode to flags, opens without blocking, refuses anything but a regular
 * file, then clears O_NONBLOCK and runs the process-wide open hook. Every other method checks fd
 * first and answers -1, 0 or false while closed. readAll builds on length, seek and read, and eof
 * builds on tell and length.
 */
#include "engine/files/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>

namespace {

// Atomic because setOpenHook may run on any thread while files are opening elsewhere; it is read
// once per successful open.
std::atomic<qwxFile::OpenHook> openHook{nullptr};

int openFlags(qwxFile::OpenMode mode) {
    switch (mode) {
    case qwxFile::openRead:
        return O_RDONLY;
    case qwxFile::openWrite:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case qwxFile::openReadWrite:
        return O_RDWR;
    case qwxFile::openAppend:
        return O_WRONLY | O_CREAT | O_APPEND;
    case qwxFile::openExclusive:
        return O_WRONLY | O_CREAT | O_EXCL;
    }
    // Reached only for a value outside the enum, which then opens read-only.
    return O_RDONLY;
}

}  // namespace

qwxFile::qwxFile(const std::string& path, OpenMode mode) { open(path, mode); }

qwxFile::qwxFile(const std::string& path) {
    // The write open creates or truncates the file, and the reopen is needed because openReadWrite
    // alone has no O_CREAT; if the first open fails, the object stays closed.
    if (open(path, openWrite)) {
        close();
        open(path, openReadWrite);
    }
}

qwxFile::~qwxFile() { close(); }

// Opened without blocking (a FIFO with no writer would otherwise wait for good), the type checked on the open
// descriptor, then switched back to blocking reads and writes.
bool qwxFile::open(const std::string& path, OpenMode mode) {
    // Any descriptor already held is closed first, so a reopen does not leak it.
    close();
    do {
        // An open interrupted by a signal is retried. O_CLOEXEC keeps the descriptor out of child
        // processes, and O_NOCTTY stops a terminal from becoming the controlling one.
        fd = ::open(path.c_str(), openFlags(mode) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    // The descriptor is kept only if it is a regular file and the blocking flag can be cleared;
    // any failed step closes it and reports failure, just as a missing file would.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close();
        return false;
    }
    // The hook runs only after every check has passed, so it never sees a path that was refused.
    if (OpenHook hook = openHook.load()) hook(path);
    return true;
}

void qwxFile::setOpenHook(OpenHook hook) noexcept { openHook.store(hook); }

bool qwxFile::close() {
    if (fd < 0) return true;
    // fd is set to -1 whatever close returns, so a later close or the destructor does not close it
    // again.
    bool ok = ::close(fd) == 0;
    fd = -1;
    return ok;
}

ssize_t qwxFile::read(void* buffer, std::size_t count) {
    if (fd < 0) return -1;
    std::size_t done = 0;
    // Loops until count bytes are read or the file ends, so a short read from the system does not
    // show as a short result.
    while (done < count) {
        ssize_t got = ::read(fd, static_cast<char*>(buffer) + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

std::size_t qwxFile::write(const void* buffer, std::size_t count) {
    if (fd < 0) return 0;
    std::size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(fd, static_cast<const char*>(buffer) + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        // Any error other than EINTR, or a write of zero bytes, stops the loop; the caller then
        // sees fewer than count bytes.
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    return done;
}

bool qwxFile::write(std::string_view text) { return write(text.data(), text.size()) == text.size(); }

int64_t qwxFile::seek(int64_t offset, SeekMode from) {
    if (fd < 0) return -1;
    int whence = from == fromStart ? SEEK_SET : from == fromCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(fd, offset, whence);
}

int64_t qwxFile::tell() const { return fd < 0 ? -1 : ::lseek(fd, 0, SEEK_CUR); }

int64_t qwxFile::length() const {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return -1;
    return info.st_size;
}

// A failed tell counts as the end; a failed length of -1 is also at or below any valid position.
bool qwxFile::eof() const {
    int64_t position = tell();
    return position < 0 || position >= length();
}

bool qwxFile::flush() { return fd >= 0 && ::fsync(fd) == 0; }

std::unique_ptr<uint8_t[]> qwxFile::readAll(std::size_t& size) {
    size = 0;
    int64_t total = length();
    if (total < 0 || seek(0) != 0) return nullptr;
    // Allocates total + 1 bytes, so an empty file gets a one-byte buffer with size 0; nothrow new
    // gives null instead of throwing.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<std::size_t>(total) + 1]);
    if (!buffer) return nullptr;
    // A read shorter than the length fails the whole call rather than returning part of the file.
    if (read(buffer.get(), static_cast<std::size_t>(total)) != total) return nullptr;
    size = static_cast<std::size_t>(total);
    return buffer;
}

bool qwxFile::exists(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts, while folders and devices
    // do not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
