#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A file over a POSIX descriptor (-1 while closed), closed when the object goes. Banks, programs, presets, speaker
// models, preferences and the audio-file layer read and write through it. Only regular files open: a FIFO, a device
// or a folder is refused at once, like a missing file, so a path taken from a preset can never block. Not shared
// between threads.
class qwxFile {
public:
    enum OpenMode { openRead, openWrite, openReadWrite, openAppend, openExclusive };
    enum SeekMode { fromStart, fromCurrent, fromEnd };

    qwxFile() = default;
    // Opens the file in the given mode; new files get access mode 0666 less the umask.
    qwxFile(const std::string& path, OpenMode mode);
    // Creates the file (or truncates it) for writing; when that succeeds, reopens it for reading and writing.
    explicit qwxFile(const std::string& path);
    virtual ~qwxFile();
    qwxFile(const qwxFile&) = delete;
    qwxFile& operator=(const qwxFile&) = delete;

    bool open(const std::string& path, OpenMode mode);
    bool close();
    bool isOpened() const { return fd >= 0; }
    int descriptor() const { return fd; }

    // Bytes read (0 at the end), or -1 on failure.
    ssize_t read(void* buffer, std::size_t count);
    // Bytes written; fewer than count means failure.
    std::size_t write(const void* buffer, std::size_t count);
    bool write(std::string_view text);
    // The new position, or -1 on failure.
    int64_t seek(int64_t offset, SeekMode from = fromStart);
    int64_t tell() const;
    // The file's length in bytes, or -1 on failure.
    int64_t length() const;
    bool eof() const;
    // Flushes written data to the disk.
    bool flush();

    // Reads the whole file from its start into a buffer the caller owns; null and size 0 on a short read or when
    // the buffer cannot be allocated.
    std::unique_ptr<uint8_t[]> readAll(std::size_t& size);

    static bool exists(const std::string& path);

    // Test seam: a function run with the path after every successful open, before the caller reads a byte (a test
    // parks a load there). Null removes it. Any thread; the hook runs on the opening thread.
    using OpenHook = void (*)(const std::string& path);
    static void setOpenHook(OpenHook hook) noexcept;

private:
    int fd = -1;  // the descriptor, -1 while closed
};
