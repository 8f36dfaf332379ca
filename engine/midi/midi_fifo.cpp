/*
 * A bounded lock-free ring that many threads may push to and pop from at once. Each cell's
 * sequence number records which lap of the ring the cell is on and whether it holds a message, so
 * producers and consumers claim positions with a compare-exchange and never wait on a lock.
 */
#include "engine/midi/midi_fifo.h"

namespace tmn {

// Cell i starts at sequence i, which marks it free for the push at position i.
MidiFifo::MidiFifo() noexcept {
    for (std::size_t i = 0; i < kCapacity; ++i) cells[i].sequence.store(i, std::memory_order_relaxed);
}

bool MidiFifo::push(const MidiMessage& message) noexcept {
    std::size_t position = pushPosition.load(std::memory_order_relaxed);
    for (;;) {
        // The mask wraps the position into the ring and needs kCapacity to be a power of two.
        Cell& cell = cells[position & (kCapacity - 1)];
        const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
        // The difference is taken in size_t and cast back so it keeps its sign when the counters
        // wrap.
        const auto lag = static_cast<std::ptrdiff_t>(sequence - position);
        if (lag == 0) {
            // A failed exchange reloads position and retries; a successful one owns the cell.
            if (pushPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                cell.message = message;
                // The release store publishes the message; the value position + 1 marks the cell
                // as filled.
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        } else if (lag < 0) {
            dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        } else {
            // Another producer took this position, so retry from the current one.
            position = pushPosition.load(std::memory_order_relaxed);
        }
    }
}

bool MidiFifo::pop(MidiMessage& message) noexcept {
    std::size_t position = popPosition.load(std::memory_order_relaxed);
    for (;;) {
        Cell& cell = cells[position & (kCapacity - 1)];
        const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
        const auto lag = static_cast<std::ptrdiff_t>(sequence - (position + 1));
        if (lag == 0) {
            if (popPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                message = cell.message;
                // Advancing by kCapacity frees the cell for the push one lap later: after the pop
                // at 0, cell 0 reads 256.
                cell.sequence.store(position + kCapacity, std::memory_order_release);
                return true;
            }
        } else if (lag < 0) {
            // The cell is not filled yet, so the queue is empty.
            return false;
        } else {
            position = popPosition.load(std::memory_order_relaxed);
        }
    }
}

bool MidiFifo::empty() const noexcept {
    const std::size_t position = popPosition.load(std::memory_order_relaxed);
    // Reads without claiming, so the answer may be stale by the time the caller acts.
    return cells[position & (kCapacity - 1)].sequence.load(std::memory_order_acquire) != position + 1;
}

}  // namespace tmn
