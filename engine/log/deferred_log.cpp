#include "engine/log/deferred_log.h"

#include <array>
#include <atomic>
#include <mutex>

#include "engine/log/trace_log.h"

namespace tmn {
namespace {

// One queued row. The turn counter tells producers and the consumer whose turn a cell is (bounded MPMC queue); it is
// kept less the cell's index, so that the all-zero start state is valid and the queue needs no construction.
struct DeferredEntry {
    std::atomic<std::size_t> turn{0};      // turn counter of the cell, less the cell's index
    uint32_t level = 0;                    // log level word
    const char* file = nullptr;            // source file (a literal)
    int line = 0;                          // source line
    const char* format = nullptr;          // printf format taking one int (a literal)
    int value = 0;                         // the int it formats
};

struct DeferredQueue {
    std::array<DeferredEntry, kDeferredLogCapacity> cells;
    alignas(64) std::atomic<std::size_t> enqueuePosition{0};  // next cell a producer claims
    alignas(64) std::atomic<std::size_t> dequeuePosition{0};  // next cell the drain reads
    std::atomic<std::size_t> dropped{0};                      // entries lost to a full queue
    std::mutex drainLock;                                      // one drain at a time
};

// Zero-initialised at load time: the first push on the audio thread neither allocates nor waits for a guard.
constinit DeferredQueue deferredQueue;

DeferredQueue& queue() { return deferredQueue; }

std::size_t turnOf(const DeferredEntry& cell, std::size_t index) {
    return cell.turn.load(std::memory_order_acquire) + index;
}

void setTurn(DeferredEntry& cell, std::size_t index, std::size_t turn) {
    cell.turn.store(turn - index, std::memory_order_release);
}

}  // namespace

bool pushDeferredLog(uint32_t level, const char* file, int line, const char* format, int value) noexcept {
    DeferredQueue& q = queue();
    std::size_t position = q.enqueuePosition.load(std::memory_order_relaxed);
    for (;;) {
        std::size_t index = position % kDeferredLogCapacity;
        DeferredEntry& cell = q.cells[index];
        std::size_t sequence = turnOf(cell, index);
        auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
        if (difference == 0) {
            if (q.enqueuePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                cell.level = level;
                cell.file = file;
                cell.line = line;
                cell.format = format;
                cell.value = value;
                setTurn(cell, index, position + 1);
                return true;
            }
        } else if (difference < 0) {
            q.dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        } else {
            position = q.enqueuePosition.load(std::memory_order_relaxed);
        }
    }
}

std::size_t droppedDeferredLogEntries() noexcept { return queue().dropped.load(std::memory_order_relaxed); }

}  // namespace tmn

void drainDeferredLog() {
    tmn::DeferredQueue& q = tmn::queue();
    std::lock_guard guard(q.drainLock);
    for (;;) {
        std::size_t position = q.dequeuePosition.load(std::memory_order_relaxed);
        std::size_t index = position % tmn::kDeferredLogCapacity;
        tmn::DeferredEntry& cell = q.cells[index];
        if (tmn::turnOf(cell, index) != position + 1) return;
        uint32_t level = cell.level;
        const char* file = cell.file;
        int line = cell.line;
        const char* format = cell.format;
        int value = cell.value;
        q.dequeuePosition.store(position + 1, std::memory_order_relaxed);
        tmn::setTurn(cell, index, position + tmn::kDeferredLogCapacity);
        if (tmn::traceLogActive()) (pbLog)(level, file, line, format, value);
    }
}
