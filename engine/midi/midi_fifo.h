#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tmn {

// One raw MIDI channel message.
struct MidiMessage {
    int status = 0;  // status byte, channel bits included
    int data1 = 0;   // first data byte
    int data2 = 0;   // second data byte
};

// The MIDI messages that arrive off the GUI thread while the audio is skipped, kept in arrival order until they can
// be dispatched. Fixed capacity: a message that finds it full is dropped and counted. Bounded multi-producer,
// multi-consumer queue without locks or allocation; any thread, real-time safe.
class MidiFifo {
public:
    static constexpr std::size_t kCapacity = 256;

    MidiFifo() noexcept;

    // False when full (the message is dropped and counted).
    bool push(const MidiMessage& message) noexcept;
    // False when empty.
    bool pop(MidiMessage& message) noexcept;
    // True when no message is ready to pop; a push still in progress counts once it has returned.
    bool empty() const noexcept;
    std::size_t droppedCount() const noexcept { return dropped.load(std::memory_order_relaxed); }

private:
    struct Cell {
        std::atomic<std::size_t> sequence{0};  // the turn of this cell: a push may fill it at position, a pop take it
                                               // at position + 1
        MidiMessage message;                   // the stored message
    };
    static_assert((kCapacity & (kCapacity - 1)) == 0, "the capacity is a power of two");

    std::array<Cell, kCapacity> cells;     // the ring
    alignas(64) std::atomic<std::size_t> pushPosition{0};  // next position to fill
    alignas(64) std::atomic<std::size_t> popPosition{0};   // next position to take
    std::atomic<std::size_t> dropped{0};   // messages dropped because the ring was full
};

}  // namespace tmn
