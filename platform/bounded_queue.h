#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace tmn {

// A bounded first-in first-out queue without locks or allocation, for handing small items between threads.
//
// Threads: push and pop may be called from any number of threads at once (multi-producer, multi-consumer); both are
// wait-free apart from retries when another thread wins the same cell, and real-time safe. Items pop in the order
// their pushes took a cell. An item pushed into a full queue is dropped and counted. empty() and droppedCount() may be
// read from any thread; both are snapshots.
//
// A queue holds no state that needs construction at run time: it can be a constinit global, ready before the first
// push from the audio thread.
template <typename Item, std::size_t Capacity>
class BoundedQueue {
public:
    static constexpr std::size_t kCapacity = Capacity;
    static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "the capacity is a power of two");

    constexpr BoundedQueue() noexcept = default;
    BoundedQueue(const BoundedQueue&) = delete;
    BoundedQueue& operator=(const BoundedQueue&) = delete;

    // False when full (the item is dropped and counted).
    bool push(const Item& item) noexcept {
        std::size_t position = pushPosition.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cellAt(position);
            const auto lag = static_cast<std::ptrdiff_t>(turnOf(cell, position) - position);
            if (lag == 0) {
                if (pushPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    cell.item = item;
                    setTurn(cell, position, position + 1);
                    return true;
                }
            } else if (lag < 0) {
                dropped.fetch_add(1, std::memory_order_relaxed);
                return false;
            } else {
                position = pushPosition.load(std::memory_order_relaxed);
            }
        }
    }

    // False when empty.
    bool pop(Item& item) noexcept {
        std::size_t position = popPosition.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cellAt(position);
            const auto lag = static_cast<std::ptrdiff_t>(turnOf(cell, position) - (position + 1));
            if (lag == 0) {
                if (popPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    item = cell.item;
                    setTurn(cell, position, position + Capacity);
                    return true;
                }
            } else if (lag < 0) {
                return false;
            } else {
                position = popPosition.load(std::memory_order_relaxed);
            }
        }
    }

    // True when no item is ready to pop; a push still in progress counts once it has returned.
    bool empty() const noexcept {
        const std::size_t position = popPosition.load(std::memory_order_relaxed);
        return turnOf(cellAt(position), position) != position + 1;
    }

    // Items dropped because the queue was full, since construction.
    std::size_t droppedCount() const noexcept { return dropped.load(std::memory_order_relaxed); }

private:
    // The turn of a cell at position p: a push may fill it when the turn is p, a pop take it when the turn is p + 1.
    // It is stored less the cell's index, so that the all-zero start state is the valid empty queue.
    struct Cell {
        std::atomic<std::size_t> storedTurn{0};  // the cell's turn less its index
        Item item{};                             // the stored item
    };

    static constexpr std::size_t indexOf(std::size_t position) noexcept { return position & (Capacity - 1); }
    Cell& cellAt(std::size_t position) noexcept { return cells[indexOf(position)]; }
    const Cell& cellAt(std::size_t position) const noexcept { return cells[indexOf(position)]; }

    static std::size_t turnOf(const Cell& cell, std::size_t position) noexcept {
        return cell.storedTurn.load(std::memory_order_acquire) + indexOf(position);
    }
    static void setTurn(Cell& cell, std::size_t position, std::size_t turn) noexcept {
        cell.storedTurn.store(turn - indexOf(position), std::memory_order_release);
    }

    std::array<Cell, Capacity> cells;                      // the ring
    alignas(64) std::atomic<std::size_t> pushPosition{0};  // next position to fill
    alignas(64) std::atomic<std::size_t> popPosition{0};   // next position to take
    std::atomic<std::size_t> dropped{0};                   // items dropped because the ring was full
};

}  // namespace tmn
