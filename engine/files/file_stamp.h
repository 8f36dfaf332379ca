#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tmn {

// What tells one state of a file on disk from another: the file (device and inode), its size, and its modification
// and change times in nanoseconds. A file replaced by rename, or written in place, gets another stamp.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of an open descriptor (fstat), or of the file at a path (stat); none when it cannot be taken. Any thread
// but the audio thread.
std::optional<FileStamp> stampOfDescriptor(int fd);
std::optional<FileStamp> stampOfPath(const std::string& path);

}  // namespace tmn
