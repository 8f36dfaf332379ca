/*
 * Builds a FileStamp from the stat data that fstat fills for a descriptor, or that stat fills for
 * a path; both helpers return none for a negative descriptor, an empty path or a failed call.
 */
#include "engine/files/file_stamp.h"

#include <sys/stat.h>

namespace tmn {
namespace {

// Scales seconds to nanoseconds and adds the fraction: 2 s and 5 ns give 2000000005.
int64_t nanoseconds(const timespec& time) { return int64_t{time.tv_sec} * 1000000000 + time.tv_nsec; }

FileStamp stampOfStat(const struct stat& info) {
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_size),
            nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

}  // namespace

std::optional<FileStamp> stampOfDescriptor(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
    return stampOfStat(info);
}

std::optional<FileStamp> stampOfPath(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    return stampOfStat(info);
}

}  // namespace tmn
