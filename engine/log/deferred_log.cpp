#include "engine/log/deferred_log.h"

#include <mutex>

#include "engine/log/trace_log.h"
#include "platform/bounded_queue.h"

namespace tmn {
namespace {

// One queued row.
struct DeferredEntry {
    uint32_t level = 0;            // log level word
    const char* file = nullptr;    // source file (a literal)
    int line = 0;                  // source line
    const char* format = nullptr;  // printf format taking one int (a literal)
    int value = 0;                 // the int it formats
};

// Zero-initialised at load time: the first push on the audio thread neither allocates nor waits for a guard.
constinit BoundedQueue<DeferredEntry, kDeferredLogCapacity> deferredQueue;

// One drain at a time, so that rows are written in the order queued.
constinit std::mutex drainLock;

}  // namespace

bool pushDeferredLog(uint32_t level, const char* file, int line, const char* format, int value) noexcept {
    return deferredQueue.push({level, file, line, format, value});
}

std::size_t droppedDeferredLogEntries() noexcept { return deferredQueue.droppedCount(); }

}  // namespace tmn

void drainDeferredLog() {
    std::lock_guard guard(tmn::drainLock);
    tmn::DeferredEntry entry;
    while (tmn::deferredQueue.pop(entry)) {
        if (tmn::traceLogActive()) (pbLog)(entry.level, entry.file, entry.line, entry.format, entry.value);
    }
}
