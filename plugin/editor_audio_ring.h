#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tmn {

// A single-producer, single-consumer ring of records in memory both processes map: the plug-in's audio thread writes
// what its engine plays (input blocks, MIDI), the editor process reads it so that its meters, tuners and analysers
// show the same. The mapping holds a Header and the data; each side keeps its own copy of the capacity and checks
// every head it reads from the header against it, so that whatever the other process writes there, neither side
// copies outside the mapping. The writer uses atomics and copies only: no system call, no allocation, no lock; a
// record that does not fit is dropped and counted. The reader checks every record's length against what was written.
class EditorAudioRing {
public:
    enum class RecordKind : std::uint32_t { audio = 1, midi = 2 };
    // An audio record's payload begins with this; the channels follow one after the other.
    struct AudioHead {
        float sampleRate;
        std::int32_t channels;
        std::int32_t frames;
    };
    // A MIDI record's payload.
    struct MidiEvent {
        std::int32_t deltaFrames;
        std::uint8_t bytes[4];
    };
    struct Record {
        RecordKind kind;
        std::span<const std::uint8_t> payload;  // valid until the next read
    };
    enum class ReadStatus { record, empty, fault };

    // The start of the mapping, what both processes see; the data follows it.
    struct Header {
        std::uint32_t magic;                              // kMagic once laid out
        std::uint32_t capacity;                           // data bytes, a power of two
        alignas(64) std::atomic<std::uint64_t> written;   // bytes ever written; the writer's
        alignas(64) std::atomic<std::uint64_t> consumed;  // bytes ever read; the reader's
    };

    static constexpr std::uint32_t kMagic = 0x544d5252;  // identifies a ring laid out as this class does
    static constexpr int kMaxChannels = 2;
    static constexpr int kMaxFramesPerRecord = 4096;  // longer blocks are written as several records

    // The bytes to map for a ring of the given data capacity (a power of two).
    static std::size_t mappedBytes(std::uint32_t capacity);

    // The plug-in's end, in its own memory: the capacity, the write position and the dropped records are its own, and
    // of the header it reads only the reader's head, as a hint of the room left.
    class Writer {
    public:
        // Lays a new ring out in memory of mappedBytes(capacity) bytes; false when the capacity is not a power of two
        // of at least a record's head. The side that creates the memory, before any write.
        bool create(void* memory, std::uint32_t capacity);
        bool isLaidOut() const { return header != nullptr; }

        // The plug-in's audio thread. Each answers false when the record was dropped.
        bool writeAudio(const float* const* channels, int channelCount, int frames, float sampleRate) noexcept;
        bool writeMidi(const MidiEvent& event) noexcept;
        std::uint64_t droppedRecords() const noexcept { return dropped.load(std::memory_order_relaxed); }

        // Forgets what is written and not read and lays the header out again: the next reader starts at the writer's
        // place. Only while no reader runs and nothing is written.
        void skipUnread() noexcept;

    private:
        bool write(RecordKind kind, std::span<const std::span<const std::uint8_t>> parts) noexcept;
        void copyIn(std::uint64_t at, const std::uint8_t* bytes, std::size_t count) noexcept;

        Header* header = nullptr;                // in the shared memory
        std::uint8_t* data = nullptr;            // capacity bytes after the header
        std::uint32_t capacity = 0;              // the data's size as laid out
        std::atomic<std::uint64_t> position{0};  // bytes ever written
        std::atomic<std::uint64_t> dropped{0};   // records that did not fit
    };

    // The editor process's end: the capacity is read once, when it attaches, and checked against the mapping.
    class Reader {
    public:
        // A ring another process laid out, checked against the mapped size; false when it does not fit.
        bool attach(void* memory, std::size_t bytes);
        // The next record; the payload is copied into the reader's buffer. A head outside the capacity is a fault.
        ReadStatus read(Record& record, std::vector<std::uint8_t>& buffer);
        // Forgets every record written and not read: the next read starts at the writer's place. False, nothing
        // skipped, when the written head is outside the capacity.
        bool skipUnread() noexcept;

    private:
        void copyOut(std::uint64_t at, std::uint8_t* bytes, std::size_t count) const noexcept;

        Header* header = nullptr;            // in the shared memory
        const std::uint8_t* data = nullptr;  // capacity bytes after the header
        std::uint32_t capacity = 0;          // as it was when attached
    };
};

}  // namespace tmn
