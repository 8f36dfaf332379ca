#pragma once

#include <cstddef>
#include <cstdint>

// Logging from the audio thread: pbLogDeferred queues the row's parts in a fixed-capacity lock-free queue (no
// allocation, no lock, no system call); drainDeferredLog, called on a non-audio thread (the engine's GUI service
// and tests), writes the queued rows in order. When the queue is full the entry is dropped and counted.

namespace tmn {

// Queues one entry; false when the queue was full and the entry was dropped. Any thread, real-time safe.
bool pushDeferredLog(uint32_t level, const char* file, int line, const char* format, int value) noexcept
    __attribute__((format(printf, 4, 0)));

// Entries dropped because the queue was full, since process start. Any thread.
std::size_t droppedDeferredLogEntries() noexcept;

// How many entries the queue holds at most.
inline constexpr std::size_t kDeferredLogCapacity = 1024;

}  // namespace tmn

// Writes every queued entry through pbLog, in the order queued. Any non-audio thread.
void drainDeferredLog();

// The format must be a string literal (it is kept by address until the drain).
#define pbLogDeferred(level, format, value) ::tmn::pushDeferredLog((level), __FILE__, __LINE__, "" format, (value))
