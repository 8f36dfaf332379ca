/*
 * Replaces a file's contents by writing them to a new file beside it, flushing that file, then
 * renaming it over the target. Readers therefore see either the old contents or all of the new. On
 * any failure the temporary file is removed and the target is left as it was.
 */
#include "engine/files/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tmn {
namespace {

// A name beside the target that no other writer in this or another process picks at the same moment.
std::string temporaryNameBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    // The process id plus a per-process counter keeps names distinct, and O_EXCL at open fails
    // rather than reuse an existing file.
    return path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried. A zero-byte write counts as failure, so the loop cannot
        // spin.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool replaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    std::optional<FileStamp> unused;
    return replaceFileAtomically(path, bytes, unused);
}

bool replaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::optional<FileStamp>& written) {
    written.reset();
    if (path.empty()) return false;
    std::string temporary = temporaryNameBeside(path);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // Short-circuit order: no fsync after a failed write and no rename after a failed fsync.
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0 && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (ok)
        written = stampOfDescriptor(fd);
    else
        ::unlink(temporary.c_str());
    ::close(fd);
    return ok;
}

}  // namespace tmn
